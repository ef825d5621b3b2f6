// QvHuex3V63's live-data loop against the simulated colour sensor:
//  - over a pseudo-terminal with the simulator pacing the line at 19200 baud, as frames per second
//    and as a ratio to the line's limit: one 36-byte request and one 36-byte reply (10 bits a byte)
//    plus the loop's 10 ms pause, 47.5 ms a frame;
//  - over TCP without pacing, as frames per second and the share of each frame's time spent
//    showing it (displays, big displays, calibration displays, graphs).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "colour-scope/qvhuex.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "platform/util/utility.h"
#include "sim/sensor_sim.h"
#include "tests/support/testsupport.h"

namespace {

constexpr double kLineFrameSeconds = 2 * 36 * 10 / 19200.0 + 0.010;

struct Rig {
    testsupport::ProgramDir dir{colourscope::kPanelFile};
    sim::SensorSim sensor;
    plat::test::PopupLog popups;
    bool ok = false;
    explicit Rig(bool pty) {
        plat::test::InstallPopupLog(&popups);
        sensor.setDataBlock({1600, 2400, 800, 1400, 1700, 3000, 7, 1700, 2500, 900, 35, 2, 1, 0, 0, 0});
        if (pty) {
            if (sensor.openPty(dir.path(), 1).empty()) return;
            testsupport::WriteFile(dir.file("ComSettings.cfg"), "0\n1\nlocalhost\n5000\n");
        } else {
            const int port = sensor.listenTcp();
            if (port <= 0) return;
            testsupport::WriteFile(dir.file("ComSettings.cfg"),
                                   "1\n1\n127.0.0.1\n" + std::to_string(port) + "\n");
        }
        ok = colourscope::StartUp() == 0;
    }
    ~Rig() {
        plat::test::ClearQueuedActions();
        if (ok) colourscope::ShutDown();
        sensor.stop();
        plat::test::InstallPopupLog(nullptr);
    }
    // GO until `frames` data frames were asked for, then STOP; the seconds it took.
    double Run(int frames, int& shown) {
        sensor.clearLog();
        plat::test::When([this, frames] { return static_cast<int>(sensor.requests().size()) >= frames; },
                         [] { plat::test::Click(colourscope::S.mainpanel, colourscope::MAINP_STOP); });
        const double t0 = plat::Timer();
        plat::test::Click(colourscope::S.mainpanel, colourscope::MAINP_GO);
        const double t = plat::Timer() - t0;
        shown = static_cast<int>(sensor.requests().size());
        return t;
    }
};

void LiveLoopPaced19200(benchmark::State& state) {
    Rig rig(true);
    if (!rig.ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    rig.sensor.setPacing(true, 0);  // the 19200 baud the program set on the line
    double seconds = 0;
    int frames = 0;
    for (auto _ : state) {
        int shown = 0;
        seconds += rig.Run(200, shown);
        frames += shown;
        if (colourscope::S.poll != 0 || rig.popups.count("message") != 0) state.SkipWithError("loop failed");
    }
    const double fps = frames / seconds;
    state.counters["frames_per_s"] = fps;
    state.counters["line_limit_per_s"] = 1.0 / kLineFrameSeconds;
    state.counters["ratio_to_line"] = fps * kLineFrameSeconds;
}
BENCHMARK(LiveLoopPaced19200)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void LiveLoopTcpUnpaced(benchmark::State& state) {
    Rig rig(false);
    if (!rig.ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    double seconds = 0;
    int frames = 0;
    for (auto _ : state) {
        int shown = 0;
        seconds += rig.Run(300, shown);
        frames += shown;
    }
    // What showing one frame costs, on the same panels with the same frame.
    const int paints = 300;
    const double t0 = plat::Timer();
    for (int i = 0; i < paints; ++i) {
        colourscope::SetPanelCalibData();
        colourscope::SetPanelData();
        colourscope::ShowGraph();
        plat::ProcessSystemEvents();  // the repaint happens here
    }
    const double paint = (plat::Timer() - t0) / paints;
    const double perFrame = seconds / frames;
    state.counters["frames_per_s"] = frames / seconds;
    state.counters["paint_ms"] = paint * 1000.0;
    state.counters["paint_share"] = paint / perFrame;
}
BENCHMARK(LiveLoopTcpUnpaced)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    plat::InitCVIRTE();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
