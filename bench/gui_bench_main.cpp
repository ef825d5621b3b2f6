// The main of the benchmarks that drive a program's panels: offscreen unless a display is asked
// for, with the panel layer started.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "platform/ui/ui.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    plat::InitCVIRTE();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
