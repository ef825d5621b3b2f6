// Test main for tests that use the real panels: an offscreen application lives for the whole run.
#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>

#include "platform/ui/ui.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    plat::InitCVIRTE();
    return RUN_ALL_TESTS();
}
