// The sensor link end to end: VarodyneV16 started in a temporary program directory against the
// simulated sensor, over a real pseudo-terminal or TCP on 127.0.0.1, with its real panels offscreen.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "compensation-scope-16/varodyne16.h"
#include "link/link.h"
#include "platform/ui/combobox.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "platform/util/utility.h"
#include "sim/sensor_sim.h"
#include "tests/support/panel_reads.h"
#include "tests/support/sensor_clock.h"
#include "tests/support/sensor_wire.h"
#include "tests/support/testsupport.h"

namespace linktest {

inline const std::string kVersion = "QV-HUEX3 V6.2 TEMP-COMP 2026-11 #017";  // 36 bytes

using testsupport::Dimmed;
using testsupport::Int;
using testsupport::Text;
using testsupport::Wire;
using testsupport::WireName;

class ProgramTest : public ::testing::Test {
  protected:
    testsupport::ProgramDir dir{v16::kPanelFile};
    sim::SensorSim sensor;
    plat::test::PopupLog popups;
    bool started = false;
    int tcpPort = 0;
    static constexpr int kCom = 3;

    void SetUp() override {
        plat::test::InstallPopupLog(&popups);
        sensor.setVersion(kVersion);
    }

    void TearDown() override {
        plat::test::ClearQueuedActions();
        if (started) v16::ShutDown();
        plat::test::InstallPopupLog(nullptr);
    }

    void WriteSettings(const std::string& content) {
        testsupport::WriteFile(dir.file(sensorlink::kConnectionSettingsFile), content);
    }

    // The settings file that reaches the simulator over the given wire.
    void SettingsFor(Wire w) {
        tcpPort = testsupport::ReachSensor(sensor, w, dir, kCom, true);
        ASSERT_GE(tcpPort, 0);
    }

    void Start() {
        ASSERT_EQ(v16::StartUp(), 0);
        started = true;
    }

    int mainp() const { return v16::S.mainpanel; }
    int ifp() const { return v16::S.interfacepanel; }

    std::string MainStatus() const { return Text(mainp(), v16::MAINP_STATUS); }
    std::string IfStatus() const { return Text(ifp(), v16::INTERFACEP_STATUS); }
    bool InterfaceShown() const { return plat::PanelVisible(ifp()); }

    // Both status fields say "TIMEOUT", the echo flag is down and the interface panel is open.
    void ExpectTimeoutReport() const {
        EXPECT_EQ(MainStatus(), "TIMEOUT");
        EXPECT_EQ(IfStatus(), "TIMEOUT");
        EXPECT_EQ(sensorlink::g.comecho, 0);
        EXPECT_TRUE(InterfaceShown());
    }
};

}  // namespace linktest
