// VarodyneV10 end to end: the program started in a temporary program directory against the
// simulated sensor, over a real pseudo-terminal or TCP on 127.0.0.1, with its real panels offscreen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compensation-scope-10/varodyne10.h"
#include "link/link.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "platform/util/utility.h"
#include "sim/sensor_sim.h"
#include "tests/support/panel_reads.h"
#include "tests/support/sensor_clock.h"
#include "tests/support/sensor_wire.h"
#include "tests/support/testsupport.h"

namespace v10test {

using testsupport::Dimmed;
using testsupport::Int;
using testsupport::Real;
using testsupport::Text;
using testsupport::Visible;
using testsupport::Wire;
using testsupport::WireName;

// A version text of 36 bytes.
inline std::string Version(std::string text) {
    text.resize(36, ' ');
    return text;
}

struct TypeCase {
    const char* version;
    int code;
    int panel;
};
inline const TypeCase kTypes[] = {
    {"QV-HUEX3 V6.3 TEMP-COMP", 100, 1},
    {"QV-HUEX4 V6.3 TEMP-COMP", 200, 1},
    {"PRISMAT3 V3.0 rev B", 300, 2},
    {"QV-HUEX-MR V1.1 6CH", 400, 3},
    {"DMQ-MR V4.4", 500, 4},
    {"QV-NOZ2 V3.1", 600, 5},
};
inline void PrintTo(const TypeCase& t, std::ostream* os) {
    *os << "type " << t.code;
}

class V10Test : public ::testing::Test {
  protected:
    testsupport::ProgramDir dir{v10::kPanelFile};
    sim::SensorSim sensor;
    plat::test::PopupLog popups;
    bool started = false;
    int tcpPort = 0;
    static constexpr int kCom = 3;

    void SetUp() override { plat::test::InstallPopupLog(&popups); }

    void TearDown() override {
        plat::test::ClearQueuedActions();
        if (started) v10::ShutDown();
        plat::test::InstallPopupLog(nullptr);
    }

    void WriteSettings(const std::string& content) {
        testsupport::WriteFile(dir.file(sensorlink::kConnectionSettingsFile), content);
    }
    void CopyLogo() { std::filesystem::copy_file(LOGO_BMP, dir.file("Qv.bmp")); }

    // The settings file that reaches the simulator over the given wire.
    void SettingsFor(Wire w) {
        tcpPort = testsupport::ReachSensor(sensor, w, dir, kCom, false);
        ASSERT_GE(tcpPort, 0);
    }

    void Start() {
        ASSERT_EQ(v10::StartUp(), 0);
        started = true;
    }
    void StartWith(Wire w, const std::string& version) {
        sensor.setVersion(Version(version));
        SettingsFor(w);
        Start();
    }

    int mainp() const { return v10::S.mainpanel; }
    int ifp() const { return v10::S.interfacepanel; }
    int dp(int n) const { return v10::S.datapanel[static_cast<std::size_t>(n)]; }

    std::string MainStatus() const { return Text(mainp(), v10::MAINP_STATUS); }
    std::string IfStatus() const { return Text(ifp(), v10::INTERFACEP_STATUS); }
    bool InterfaceShown() const { return plat::PanelVisible(ifp()); }
    // The data panels on screen, by number.
    std::vector<int> ShownDataPanels() const {
        std::vector<int> shown;
        for (int n = 1; n <= 5; ++n)
            if (plat::PanelVisible(dp(n))) shown.push_back(n);
        return shown;
    }

    void ExpectTimeoutReport() const {
        EXPECT_EQ(MainStatus(), "TIMEOUT");
        EXPECT_EQ(IfStatus(), "TIMEOUT");
        EXPECT_EQ(sensorlink::g.comecho, 0);
        EXPECT_TRUE(InterfaceShown());
    }

    // Types a value into a field like a user (the value, then its commit).
    bool Type(int panel, int control, double value) { return plat::test::CommitValue(panel, control, value); }
    bool Click(int panel, int control) { return plat::test::Click(panel, control); }
};

}  // namespace v10test
