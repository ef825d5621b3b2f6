// QvHuex3V63's recorder and graph panel:
//  - triggered recording over a pseudo-terminal with the simulated sensor sending frames back to
//    back at 115200 baud (paced): frames recorded as a ratio to the frames sent (goal 1.00);
//  - a 100 000-line recording on the graph panel: the time to add and paint one line over the first
//    1000 lines, at 25 000, 50 000 and 100 000 lines, and the last as a ratio to the first (goal: at
//    most 1.5); the resident memory at 0, 50 000 and 100 000 lines;
//  - a triggered recording at 19200 baud (paced) with the graph panel shown: the share of a core the
//    program uses over its first 1000 lines and over 1000 lines after 10 000 (goal: under 0.10).
//    That run takes about four minutes; QVHUEX_BENCH_LINES=<n> measures after n lines instead.
#include <benchmark/benchmark.h>

#include <time.h>

#include <QApplication>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "colour-scope/qvhuex.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "platform/util/events.h"
#include "platform/util/utility.h"
#include "sim/sensor_sim.h"
#include "tests/support/testsupport.h"

namespace {

using namespace colourscope;

struct Rig {
    testsupport::ProgramDir dir{kPanelFile};
    sim::SensorSim sensor;
    plat::test::PopupLog popups;
    bool ok = false;
    Rig() {
        plat::test::InstallPopupLog(&popups);
        if (sensor.openPty(dir.path(), 1).empty()) return;
        testsupport::WriteFile(dir.file("ComSettings.cfg"), "0\n1\nlocalhost\n5000\n");
        ok = StartUp() == 0;
    }
    ~Rig() {
        plat::test::ClearQueuedActions();
        if (ok) ShutDown();
        sensor.stop();
        plat::test::InstallPopupLog(nullptr);
    }
};

double Frames() {
    double v = 0;
    plat::GetCtrlVal(S.recpanel, RECP_FRAMES, v);
    return v;
}

// The recorder in triggered mode with its record file chosen (and the graph panel shown when asked),
// and a sensor on a line paced at `baud` that sends one fixed data block.
void PrepareTriggeredRecording(Rig& rig, int baud, bool showGraph = false) {
    plat::test::Click(S.mainpanel, MAINP_RECORDER);
    plat::test::CommitValue(S.recpanel, RECP_MODE, 3);
    rig.popups.files = {rig.dir.file("record.dat")};
    plat::test::Click(S.recpanel, RECP_SELFILE);
    if (showGraph) plat::test::Click(S.recpanel, RECP_SHOWGRAPH);
    rig.sensor.setPacing(true, baud);
    rig.sensor.setDataBlock({1600, 2400, 800, 1400, 1700, 3000, 7, 1700, 2500, 900, 35, 2, 1, 0, 0, 0});
}

void TriggeredPaced115200(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    PrepareTriggeredRecording(rig, 115200);
    constexpr std::uint64_t kFrames = 2000;
    double seconds = 0;
    std::uint64_t sent = 0;
    for (auto _ : state) {
        rig.sensor.setAutoSendInterval(0.0005);  // faster than the line: frames go back to back
        const double t0 = plat::Timer();
        // The simulator makes the frames faster than the line carries them and sends them at the
        // line's pace: wait for the last one, at most twice its time on the line.
        plat::test::When([&] { return rig.sensor.autoFrameCount() >= kFrames; },
                         [&] {
                             rig.sensor.setAutoSendInterval(0);  // no more frames
                             sent = rig.sensor.autoFrameCount();
                             const double until = plat::Timer() + 2.0 * double(sent) * 360.0 / 115200.0 + 2.0;
                             plat::test::When(
                                 [&, until] { return Frames() >= double(sent) || plat::Timer() > until; },
                                 [&] {
                                     seconds = plat::Timer() - t0;
                                     plat::test::Click(S.recpanel, RECP_STOPTRIG);
                                 });
                         });
        plat::test::Click(S.recpanel, RECP_STARTTRIG);
    }
    state.counters["frames_sent"] = double(sent);
    state.counters["frames_recorded"] = Frames();
    state.counters["ratio"] = sent ? Frames() / double(sent) : 0.0;
    state.counters["line_frames_per_s"] = 115200.0 / 360.0;
    state.counters["recorded_per_s"] = seconds > 0 ? Frames() / seconds : 0.0;
}
BENCHMARK(TriggeredPaced115200)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

long ResidentKiB() {
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return resident * 4;
}

// CPU time of the calling thread: the program's own. The simulated sensor runs on a thread of its
// own and stands for a device, so its time is not the program's.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The lines before the CPU share is measured: QVHUEX_BENCH_LINES, or 10 000 (over three minutes at
// 19200 baud).
int LinesBeforeMeasuring() {
    const char* v = std::getenv("QVHUEX_BENCH_LINES");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 10000;
}

// A triggered recording with the sensor sending frames back to back at 19200 baud (paced) and the
// graph panel shown in the data panel's place: the share of a core the program uses over its first
// 1000 lines and over the 1000 lines after QVHUEX_BENCH_LINES (default 10 000) lines.
void TriggeredPaced19200GraphShown(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    PrepareTriggeredRecording(rig, 19200, true);
    constexpr int kWindow = 1000;
    const int lines = std::max(LinesBeforeMeasuring(), kWindow + 1);
    struct Mark {
        double wall = 0, cpu = 0;
        long rss = 0;
    };
    std::array<Mark, 4> m{};
    auto mark = [] { return Mark{plat::Timer(), ThreadCpuSeconds(), ResidentKiB()}; };
    // marks at these counts of recorded lines; the last one ends the run
    const std::array<double, 4> at = {1, 1 + kWindow, double(lines), double(lines + kWindow)};
    for (auto _ : state) {
        rig.sensor.setAutoSendInterval(0.0005);  // faster than the line: frames go back to back
        std::function<void(std::size_t)> next = [&](std::size_t i) {
            plat::test::When([&, i] { return Frames() >= at[i]; },
                             [&, i] {
                                 m[i] = mark();
                                 if (i + 1 < at.size()) {
                                     next(i + 1);
                                     return;
                                 }
                                 rig.sensor.setAutoSendInterval(0);
                                 plat::test::Click(S.recpanel, RECP_STOPTRIG);
                             });
        };
        next(0);
        plat::test::Click(S.recpanel, RECP_STARTTRIG);
    }
    auto share = [&m](std::size_t a) { return (m[a + 1].cpu - m[a].cpu) / (m[a + 1].wall - m[a].wall); };
    auto rate = [&m](std::size_t a) { return kWindow / (m[a + 1].wall - m[a].wall); };
    state.counters["lines"] = double(lines);
    state.counters["cpu_share_first_1k"] = share(0);
    state.counters["cpu_share_after"] = share(2);
    state.counters["lines_per_s_first_1k"] = rate(0);
    state.counters["lines_per_s_after"] = rate(2);
    state.counters["line_frames_per_s"] = 19200.0 / 360.0;
    state.counters["rss_kib_first"] = double(m[0].rss);
    state.counters["rss_kib_after"] = double(m[3].rss);
}
BENCHMARK(TriggeredPaced19200GraphShown)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Adds `n` lines with the graph panel shown, painting after each; seconds per line.
double AddLines(int n, int& k) {
    const double t0 = plat::Timer();
    for (int i = 0; i < n; ++i, ++k) {
        S.dataR = static_cast<std::uint16_t>(1000 + (k * 37) % 2000);
        S.dataTemp = static_cast<std::uint16_t>(20 + k % 30);
        SetPanelGraphData();
        plat::test::PaintNow();  // the repaint waiting for it
    }
    return (plat::Timer() - t0) / n;
}

void GraphPanel100kLines(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    plat::DisplayPanel(S.graphpanel);
    plat::HidePanel(S.datapanel);
    InitPanelGraph();
    int k = 0;
    double first = 0, at25k = 0, at50k = 0, at100k = 0;
    long mem0 = 0, mem50k = 0, mem100k = 0;
    // the bulk without painting each line (a recording paints when it waits)
    auto bulk = [&k](int lines) {
        for (int i = 0; i < lines; ++i, ++k) {
            S.dataR = static_cast<std::uint16_t>(1000 + (k * 37) % 2000);
            SetPanelGraphData();
            if (i % 1000 == 0) plat::ProcessSystemEvents();
        }
    };
    for (auto _ : state) {
        plat::test::PaintNow();
        mem0 = ResidentKiB();
        first = AddLines(1000, k);
        bulk(23500);
        at25k = AddLines(500, k);
        bulk(24500);
        at50k = AddLines(500, k);
        mem50k = ResidentKiB();
        bulk(49500);
        at100k = AddLines(500, k);
        mem100k = ResidentKiB();
    }
    // The data swing over the whole range with every line: once the graph is that wide, every
    // pixel column holds a full-height stroke, which is as much as painting can cost. After 65 536
    // lines the line number wraps round and a second piece of line lies over the first.
    state.counters["line_ms_first_1k"] = first * 1000.0;
    state.counters["line_ms_25k"] = at25k * 1000.0;
    state.counters["line_ms_50k"] = at50k * 1000.0;
    state.counters["line_ms_100k"] = at100k * 1000.0;
    state.counters["ratio_100k_to_first_1k"] = first > 0 ? at100k / first : 0.0;  // goal: at most 1.5
    state.counters["rss_kib_0"] = double(mem0);
    state.counters["rss_kib_50k"] = double(mem50k);
    state.counters["rss_kib_100k"] = double(mem100k);
    state.counters["plots_per_graph"] = double(plat::GetGraphPlots(S.graphpanel, GRAPHP_GRAPHRED).size());
}
BENCHMARK(GraphPanel100kLines)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
