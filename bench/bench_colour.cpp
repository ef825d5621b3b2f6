// QvHuex3V63's live-data loop against the simulated colour sensor:
//  - over a pseudo-terminal with the simulator pacing the line at 19200 baud, as frames per second
//    and as a ratio to the line's limit: one 36-byte request and one 36-byte reply (10 bits a byte)
//    plus the loop's 10 ms pause, 47.5 ms a frame;
//  - over TCP without pacing, as frames per second and the share of each frame's time spent
//    showing it (displays, big displays, calibration displays, graphs);
//  - one frame's whole painting for each SOURCE (all displays, the buffers, the graph shown, the
//    repaint), with the teach table's rings drawn;
//  - an hour at the line's rate (75 000 frames, unpaced) of painting: resident memory before and
//    after.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <cstdlib>
#include <fstream>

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

// SOURCE as a technician picks it.
void PickSource(int source) {
    plat::test::PickListItem(colourscope::S.datapanel, colourscope::DATAP_SOURCE, source);
}

void LiveLoopPaced19200(benchmark::State& state) {
    Rig rig(true);
    if (!rig.ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    PickSource(static_cast<int>(state.range(0)));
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
BENCHMARK(LiveLoopPaced19200)
    ->DenseRange(0, 3)
    ->ArgName("source")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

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
        plat::test::PaintNow();  // the repaint, which otherwise waits a few milliseconds
    }
    const double paint = (plat::Timer() - t0) / paints;
    const double perFrame = seconds / frames;
    state.counters["frames_per_s"] = frames / seconds;
    state.counters["paint_ms"] = paint * 1000.0;
    state.counters["paint_share"] = paint / perFrame;
}
BENCHMARK(LiveLoopTcpUnpaced)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The next frame of a colour wandering over the whole range, so every strip-chart value changes.
void NextFrame(int k) {
    auto& S = colourscope::S;
    const auto w = [k](int phase) { return static_cast<std::uint16_t>((k * 37 + phase) % 4096); };
    S.dataR = w(0);
    S.dataG = w(1000);
    S.dataB = w(2000);
    S.dataX = w(300);
    S.dataY = static_cast<std::uint16_t>(4095 - S.dataX);
    S.dataINT = w(3000);
    S.dataCOL = static_cast<std::uint16_t>(k % 16);
    S.dataGroup = static_cast<std::uint16_t>(k % 4);
    S.dataTemp = 30;
}

void PaintFrame(int k) {
    NextFrame(k);
    colourscope::SetPanelData();
    colourscope::ShowGraph();
    plat::test::PaintNow();  // the repaint, which otherwise waits a few milliseconds
}

// Five taught rows and their rings in the graphs, as after teaching and APPLY FROM ALL.
void TaughtRows() {
    auto& S = colourscope::S;
    for (int r = 0; r < 5; ++r) {
        NextFrame(r * 500);
        plat::SetCtrlVal(S.ttpanel, colourscope::TTP_NO, r);
        colourscope::SetPanelData();
        colourscope::TeachDataTo();
    }
    colourscope::ApplyFromAll();
}

void FramePaint(benchmark::State& state) {
    Rig rig(false);
    if (!rig.ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    TaughtRows();
    PickSource(static_cast<int>(state.range(0)));
    int k = 0;
    for (auto _ : state)  // the real time per iteration is one frame's painting
        PaintFrame(k++);
}
BENCHMARK(FramePaint)->DenseRange(0, 3)->ArgName("source")->UseRealTime()->Unit(benchmark::kMicrosecond);

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// 75 000 frames, the last SOURCE changing every 5 000 so every view takes its share.
void HourOfFrames(benchmark::State& state) {
    Rig rig(false);
    if (!rig.ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    TaughtRows();
    for (int k = 0; k < 2000; ++k)  // warm-up: every buffer and chart filled once
        PaintFrame(k);
    const long start = ResidentKiB();
    for (auto _ : state)
        for (int k = 0; k < 75000; ++k) {
            if (k % 5000 == 0) PickSource((k / 5000) % 4);
            PaintFrame(k);
            if ((k + 1) % 25000 == 0)  // the shape of the curve: growth that levels off, or a leak
                state.counters["rss_" + std::to_string((k + 1) / 1000) + "k_kib"] =
                    static_cast<double>(ResidentKiB());
        }
    state.counters["rss_start_kib"] = static_cast<double>(start);
}
BENCHMARK(HourOfFrames)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
