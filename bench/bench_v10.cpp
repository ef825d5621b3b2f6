// VarodyneV10's six-channel upload (type 400: two erase frames, then 48 write frames) through a
// pseudo-terminal, the simulator pacing the line at 19200 baud, compared with the line's own time
// plus the 0.2 s pause after each erase frame.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "compensation-scope-10/core/upload_layout.h"
#include "compensation/upload.h"
#include "link/link.h"
#include "platform/util/utility.h"
#include "sim/sensor_sim.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSixChannelPanel = 3;
constexpr double kErasePause = 0.2;

void SixChannelUpload(benchmark::State& state) {
    sim::SensorSim sensor;
    const fs::path dir = fs::temp_directory_path() / ("bench-v10-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    plat::SetProjectDir(dir.string());
    sensorlink::LinkConfig cfg;
    sensorlink::ResetLink(cfg);
    sensor.openPty(dir.string(), 5);
    sensor.setPacing(true, 19200);
    auto& g = sensorlink::g;
    g.comprotocol = 0;
    g.comport = 5;
    sensorlink::InitRS232();

    v10::WorkingData w;
    for (auto& t : w.cf)
        for (std::size_t x = 0; x < t.size(); ++x)
            t[x] = static_cast<std::uint16_t>(1000 + x);
    const comp::UploadPlan plan = v10::BuildUploadPlan(kSixChannelPanel, w);
    int erases = 0;
    for (const auto& f : plan.frames)
        if (f.order == comp::EraseBlockOrder) ++erases;
    // request and reply of every frame, 10 bits a byte, one after the other, and the pauses
    const double lineSeconds =
        static_cast<double>(plan.frames.size()) * 2 * 36 * 10 / 19200.0 + erases * kErasePause;
    comp::UploadOptions options;
    options.erasePause = kErasePause;
    double total = 0;
    for (auto _ : state) {
        const double t0 = plat::Timer();
        if (!comp::SendUpload(plan, options)) state.SkipWithError("upload failed");
        total += plat::Timer() - t0;
    }
    state.counters["frames"] = static_cast<double>(plan.frames.size());
    state.counters["line_seconds"] = lineSeconds;
    state.counters["ratio_to_line"] = total / static_cast<double>(state.iterations()) / lineSeconds;

    sensorlink::CloseLink();
    plat::SetProjectDir("");
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(SixChannelUpload)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
