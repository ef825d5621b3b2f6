// The sensor link against the simulated sensor: request round trips over a pseudo-terminal and over
// TCP on 127.0.0.1, what a reply wait that gets no answer costs the processor, and a full
// correction-table upload on a paced line compared with the line's own time, beside what a bare
// client without any program around it gets from the same paced line (the floor of simulator and
// system on this machine).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "compensation-scope-16/varodyne16.h"
#include "link/link.h"
#include "platform/util/events.h"
#include "platform/util/utility.h"
#include "sim/sensor_sim.h"

namespace {

namespace fs = std::filesystem;

struct Wire {
    sim::SensorSim sensor;
    fs::path dir;

    explicit Wire(bool tcp) {
        dir = fs::temp_directory_path() / ("bench-link-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        plat::SetProjectDir(dir.string());
        sensorlink::LinkConfig cfg;
        sensorlink::ResetLink(cfg);
        auto& g = sensorlink::g;
        if (tcp) {
            const int port = sensor.listenTcp();
            g.comprotocol = 1;
            std::snprintf(g.ipBuf, sizeof g.ipBuf, "127.0.0.1");
            g.portNum = port;
            sensorlink::InitTCP_IP();
        } else {
            sensor.openPty(dir.string(), 5);
            g.comprotocol = 0;
            g.comport = 5;
            sensorlink::InitRS232();
        }
    }
    ~Wire() {
        sensorlink::CloseLink();
        plat::SetProjectDir("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// One erase order and its echo: the frame written, the reply awaited and compared.
void EchoRoundTrip(benchmark::State& state) {
    Wire wire(state.range(0) == 1);
    for (auto _ : state) {
        sensorlink::FillTxBuf(sensorlink::EraseBlockOrder, 0, 0x1400, 0);
        sensorlink::WriteFrame();
        sensorlink::CheckEcho(2);
        if (sensorlink::g.comecho != 1) state.SkipWithError("echo failed");
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(EchoRoundTrip)->Arg(0)->Arg(1)->ArgName("tcp")->UseRealTime()->MinTime(2.0);

// The whole version request as a connect runs it, with its 0.1 s settling pause.
void VersionRequest(benchmark::State& state) {
    Wire wire(state.range(0) == 1);
    for (auto _ : state) {
        sensorlink::CheckComLine();
        if (sensorlink::g.bytesToRead != 0) state.SkipWithError("no version");
    }
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(VersionRequest)->Arg(0)->Arg(1)->ArgName("tcp")->UseRealTime()->Iterations(20);

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A silent sensor: the echo wait runs its full limit of 3 s. Goal: under 2 % of one core.
void SilentEchoWait(benchmark::State& state) {
    Wire wire(state.range(0) == 1);
    sensorlink::g.cfg.echoLimit = 3.0;
    double cpu = 0, wall = 0;
    long long wakeups = 0;
    for (auto _ : state) {
        wire.sensor.pushFault(sim::Fault::silence());
        sensorlink::FillTxBuf(sensorlink::EraseBlockOrder, 0, 0x1400, 0);
        sensorlink::WriteFrame();
        const long long n0 = plat::ProcessSystemEventsCount();
        const double c0 = ThreadCpuSeconds(), w0 = plat::Timer();
        sensorlink::CheckEcho(2);
        cpu += ThreadCpuSeconds() - c0;
        wall += plat::Timer() - w0;
        wakeups += plat::ProcessSystemEventsCount() - n0;
    }
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
    state.counters["wakeups"] = static_cast<double>(wakeups) / static_cast<double>(state.iterations());
}
BENCHMARK(SilentEchoWait)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("tcp")
    ->UseRealTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A full type-100 upload through a pseudo-terminal, the simulator pacing the line at 19200 baud.
void FullUploadType100(benchmark::State& state) {
    Wire wire(false);
    wire.sensor.setPacing(true, 19200);
    v16::SensorProfile profile;
    v16::ShowChildPanel(profile, 100);
    v16::CfTables tables{};
    for (auto& t : tables)
        for (std::size_t x = 0; x < t.size(); ++x)
            t[x] = static_cast<std::uint16_t>(1000 + x);
    const auto planned = v16::BuildUploadPlan(profile, tables);
    // request and reply of every frame, 10 bits a byte, one after the other
    const double lineSeconds = static_cast<double>(planned.plan->frames.size()) * 2 * 36 * 10 / 19200.0;
    double total = 0;
    for (auto _ : state) {
        const double t0 = plat::Timer();
        if (!v16::SendParaData(*planned.plan)) state.SkipWithError("upload failed");
        total += plat::Timer() - t0;
    }
    state.counters["line_seconds"] = lineSeconds;
    state.counters["ratio_to_line"] = total / static_cast<double>(state.iterations()) / lineSeconds;
}
BENCHMARK(FullUploadType100)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: 200 read orders and their replies through the same paced pseudo-terminal at 19200 baud,
// by a bare client that writes and then blocks in poll() until the reply is in. What the programs
// take above this ratio is theirs; up to it, it is the simulator's and the system's.
void PacedLineFloor(benchmark::State& state) {
    sim::SensorSim sensor;
    const fs::path dir = fs::temp_directory_path() / ("bench-floor-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    if (sensor.openPty(dir.string(), 1).empty()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    sensor.setPacing(true, 19200);
    const int fd = ::open((dir / "COM1").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B19200);
    ::tcsetattr(fd, TCSANOW, &tio);
    const unsigned char request[36] = {0x00, 0x55, 0x00, 184, 0x14, 0x00, 0x00, 0x08};
    constexpr int kFrames = 200;
    const double lineSeconds = kFrames * 2 * 36 * 10 / 19200.0;
    double total = 0;
    for (auto _ : state) {
        const double t0 = plat::Timer();
        for (int i = 0; i < kFrames; ++i) {
            if (::write(fd, request, sizeof request) != static_cast<ssize_t>(sizeof request)) break;
            int got = 0;
            while (got < 36) {
                pollfd pfd{fd, POLLIN, 0};
                if (::poll(&pfd, 1, 3000) <= 0) break;
                unsigned char buf[64];
                const ssize_t r = ::read(fd, buf, sizeof buf);
                if (r > 0) got += static_cast<int>(r);
            }
            if (got < 36) state.SkipWithError("no reply");
        }
        total += plat::Timer() - t0;
    }
    ::close(fd);
    sensor.stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
    state.counters["line_seconds"] = lineSeconds;
    state.counters["ratio_to_line"] = total / static_cast<double>(state.iterations()) / lineSeconds;
}
BENCHMARK(PacedLineFloor)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
