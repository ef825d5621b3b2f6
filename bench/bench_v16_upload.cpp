// A full type-100 correction-table upload through a pseudo-terminal, with the simulated sensor pacing
// the line at 19200 baud, compared with the time the line itself needs for the same bytes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>

#include "compensation-scope-16/varodyne16.h"
#include "link/link.h"
#include "platform/util/utility.h"
#include "sim/sensor_sim.h"

namespace {

namespace fs = std::filesystem;

void FullUploadType100(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("bench-v16-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    plat::SetProjectDir(dir.string());
    sim::SensorSim sensor;
    sensor.openPty(dir.string(), 4);
    sensor.setPacing(true, 19200);
    sensorlink::ResetLink(sensorlink::LinkConfig{});
    auto& g = sensorlink::g;
    g.comprotocol = 0;
    g.comport = 4;
    g.combaudrate = 1;
    sensorlink::InitRS232();

    v16::SensorProfile profile;
    v16::ShowChildPanel(profile, 100);
    v16::CfTables tables{};
    for (auto& t : tables)
        for (std::size_t x = 0; x < t.size(); ++x) t[x] = static_cast<std::uint16_t>(1000 + x);
    const auto planned = v16::BuildUploadPlan(profile, tables);
    const double frames = static_cast<double>(planned.plan->frames.size());
    // request and reply of every frame, 10 bits a byte, one after the other
    const double lineSeconds = frames * 2 * 36 * 10 / 19200.0;

    double total = 0;
    for (auto _ : state) {
        const double t0 = plat::Timer();
        if (!v16::SendParaData(*planned.plan)) state.SkipWithError("upload failed");
        total += plat::Timer() - t0;
    }
    state.counters["line_seconds"] = lineSeconds;
    state.counters["ratio_to_line"] = total / static_cast<double>(state.iterations()) / lineSeconds;
    sensorlink::CloseLink();
    plat::SetProjectDir("");
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(FullUploadType100)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
