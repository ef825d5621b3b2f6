// QvHuex3V63's SEND CF against the simulated colour sensor on a pseudo-terminal paced at 19200
// baud: the factors (order 30), the erase of the cube-root table's block (order 180) and its 19
// write frames (order 182), each a 36-byte request and a 36-byte echo (10 bits a byte), plus the
// 0.2 s pause after the erase. Reported as seconds and as a ratio to that line time.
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

constexpr int kExchanges = 1 + 1 + 19;
constexpr double kLineSeconds = kExchanges * 2 * 36 * 10 / 19200.0 + 0.2;

void SendCfPaced19200(benchmark::State& state) {
    testsupport::ProgramDir dir{colourscope::kPanelFile};
    sim::SensorSim sensor;
    plat::test::PopupLog popups;
    plat::test::InstallPopupLog(&popups);
    bool ok = !sensor.openPty(dir.path(), 1).empty();
    if (ok) {
        testsupport::WriteFile(dir.file("ComSettings.cfg"), "0\n1\nlocalhost\n5000\n");
        ok = colourscope::StartUp() == 0;
    }
    if (!ok) {
        state.SkipWithError("start-up failed");
        plat::test::InstallPopupLog(nullptr);
        return;
    }
    colourscope::ShowChildPanel(6);
    sensor.setPacing(true, 0);  // the 19200 baud the program set on the line
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        sensor.clearLog();
        popups.popups.clear();
        const double t0 = plat::Timer();
        plat::test::Click(colourscope::S.calibpanel, colourscope::CALIBP_SENDCF);
        seconds += plat::Timer() - t0;
        ++runs;
        if (static_cast<int>(sensor.requests().size()) != kExchanges || !popups.popups.empty())
            state.SkipWithError("SEND CF failed");
    }
    state.counters["seconds"] = seconds / runs;
    state.counters["line_seconds"] = kLineSeconds;
    state.counters["ratio_to_line"] = seconds / runs / kLineSeconds;
    colourscope::ShutDown();
    sensor.stop();
    plat::test::InstallPopupLog(nullptr);
}
BENCHMARK(SendCfPaced19200)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
