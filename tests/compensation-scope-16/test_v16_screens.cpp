// Screenshots of the program as a user sees it, connected to the simulated sensor (written to the
// build's screenshots folder for a person to look at).
#include <gtest/gtest.h>

#include "compensation-scope-16/varodyne16.h"
#include "link/link.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "sim/sensor_sim.h"
#include "tests/support/testsupport.h"

TEST(V16Screens, MainAndInterfacePanels) {
    testsupport::ProgramDir dir(v16::kPanelFile);
    sim::SensorSim sensor;
    const int port = sensor.listenTcp();
    testsupport::WriteFile(dir.file("ComSettings.cfg"), "1\n1\n1\n127.0.0.1\n" + std::to_string(port) + "\n");
    plat::test::PopupLog popups;
    plat::test::InstallPopupLog(&popups);
    ASSERT_EQ(v16::StartUp(), 0);
    plat::DisplayPanel(v16::S.interfacepanel);
    const std::string out = testsupport::ScreenshotDir();
    EXPECT_TRUE(plat::test::GrabPanel(v16::S.mainpanel, out + "/VarodyneV16-main.png"));
    EXPECT_TRUE(plat::test::GrabPanel(v16::S.interfacepanel, out + "/VarodyneV16-interface.png"));
    v16::ShutDown();
    plat::test::InstallPopupLog(nullptr);
}
