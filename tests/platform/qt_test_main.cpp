// Test entry point: the Qt application object must exist before any test touches sockets, serial
// ports or widgets, and must outlive them all.
#include <gtest/gtest.h>

#ifdef PLATFORM_TEST_GUI
#include <QApplication>
#include <cstdlib>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
#ifdef PLATFORM_TEST_GUI
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // real widgets, no display needed
#endif
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
