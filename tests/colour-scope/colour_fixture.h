// QvHuex3V63 end to end: the program started in a temporary program directory against the simulated
// colour sensor, over a real pseudo-terminal or TCP on 127.0.0.1, with its real panels offscreen.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "colour-scope/help_texts.h"
#include "colour-scope/qvhuex.h"
#include "link/link.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "platform/util/utility.h"
#include "sim/sensor_sim.h"
#include "tests/support/panel_reads.h"
#include "tests/support/sensor_clock.h"
#include "tests/support/sensor_wire.h"
#include "tests/support/testsupport.h"

namespace colourtest {

using namespace colourscope;

inline const std::string kVersion = "QV-HUEX3 V6.3 COLOUR 2026-12 #00042 ";  // 36 bytes

using testsupport::Cell;
using testsupport::Dimmed;
using testsupport::Int;
using testsupport::Text;
using testsupport::Visible;
using testsupport::Wire;
using testsupport::WireName;

using Params = std::array<std::uint16_t, 16>;
using Row = std::array<std::uint16_t, 6>;  // five teach values and the group

// A parameter block that every control can show: power, pmode, average, evalmode, hold, intlim,
// maxcolno, outmode, trigger, exteach, calcmode, dynwinlo, dynwinhi, colorgroup, frei15, frei16.
inline Params SensorParams() {
    return {600, 0, 8, 1, 20, 60, 5, 1, 1, 0, 0, 900, 3100, 1, 77, 65535};
}
inline Row SensorRow(int r) {
    return {static_cast<std::uint16_t>(1000 + r),
            static_cast<std::uint16_t>(800 + r),
            200,
            static_cast<std::uint16_t>(3000 + 10 * r),
            100,
            static_cast<std::uint16_t>(r % 4)};
}

class ColourTest : public ::testing::Test {
  protected:
    testsupport::ProgramDir dir{kPanelFile};
    sim::SensorSim sensor;
    plat::test::PopupLog popups;
    bool started = false;
    int tcpPort = 0;
    static constexpr int kCom = 4;

    void SetUp() override {
        plat::test::InstallPopupLog(&popups);
        sensor.setVersion(kVersion);
        sensor.setParameters(SensorParams());
        for (int r = 0; r < kAnzVec; ++r)
            sensor.setTeachRow(r, SensorRow(r));
    }

    void TearDown() override {
        plat::test::ClearQueuedActions();
        if (started) ShutDown();
        plat::test::InstallPopupLog(nullptr);
    }

    void WriteSettings(const std::string& content) {
        testsupport::WriteFile(dir.file(sensorlink::kConnectionSettingsFile), content);
    }

    // The settings file that reaches the simulator over the given wire.
    void SettingsFor(Wire w) {
        tcpPort = testsupport::ReachSensor(sensor, w, dir, kCom, false);
        ASSERT_GE(tcpPort, 0);
    }

    void Start() {
        ASSERT_EQ(StartUp(), 0);
        started = true;
    }
    void StartWith(Wire w) {
        SettingsFor(w);
        Start();
    }

    int mainp() const { return S.mainpanel; }
    int parap() const { return S.parapanel; }
    int ttp() const { return S.ttpanel; }
    int datap() const { return S.datapanel; }
    int ifp() const { return S.interfacepanel; }
    int groupp() const { return S.grouppanel; }

    std::string DataStatus() const { return Text(datap(), DATAP_STATUS); }
    std::string IfStatus() const { return Text(ifp(), INTERFACEP_STATUS); }
    bool InterfaceShown() const { return plat::PanelVisible(ifp()); }

    bool Click(int control) { return plat::test::Click(mainp(), control); }
    bool Send() { return Click(MAINP_SEND); }
    bool Get() { return Click(MAINP_GET); }
    bool Go() { return Click(MAINP_GO); }
    bool SelectTarget(int selector) { return plat::test::CommitValue(mainp(), selector, 1); }

    // The parameter block and the teach rows as the panels show them.
    Params PanelParams() const {
        const int p = parap();
        return {static_cast<std::uint16_t>(Int(p, PARAP_POWER)),
                static_cast<std::uint16_t>(Int(p, PARAP_PMODE)),
                static_cast<std::uint16_t>(Int(p, PARAP_AVERAGE)),
                static_cast<std::uint16_t>(Int(p, PARAP_EVALMODE)),
                static_cast<std::uint16_t>(Int(p, PARAP_HOLD)),
                static_cast<std::uint16_t>(Int(p, PARAP_INTLIM)),
                static_cast<std::uint16_t>(Int(p, PARAP_MAXCOLNO)),
                static_cast<std::uint16_t>(Int(p, PARAP_OUTMODE)),
                static_cast<std::uint16_t>(Int(p, PARAP_TRIGGER)),
                static_cast<std::uint16_t>(Int(p, PARAP_EXTEACH)),
                static_cast<std::uint16_t>(Int(p, PARAP_CALCMODE)),
                static_cast<std::uint16_t>(Int(p, PARAP_DYNWINLO)),
                static_cast<std::uint16_t>(Int(p, PARAP_DYNWINHI)),
                static_cast<std::uint16_t>(Int(groupp(), PGROUP_COLORGROUPS)),
                S.frei15,
                S.frei16};
    }
    Row PanelRow(int r) const {
        Row row{};
        for (int c = 1; c <= 5; ++c)
            row[static_cast<std::size_t>(c - 1)] =
                static_cast<std::uint16_t>(Cell(ttp(), TTP_TABLE, c, r + 1));
        row[5] = static_cast<std::uint16_t>(Cell(groupp(), PGROUP_TABLE, 1, r + 1));
        return row;
    }
    void SetPanelRow(int r, const Row& row) {
        for (int c = 1; c <= 5; ++c)
            plat::SetTableCellVal(ttp(), TTP_TABLE, plat::MakePoint(c, r + 1),
                                  static_cast<int>(row[static_cast<std::size_t>(c - 1)]));
        plat::SetTableCellVal(groupp(), PGROUP_TABLE, plat::MakePoint(1, r + 1), static_cast<int>(row[5]));
    }

    std::vector<std::uint16_t> Orders() const {
        std::vector<std::uint16_t> o;
        for (const auto& r : sensor.requests())
            o.push_back(r.order());
        return o;
    }

    // Both status fields say "TIMEOUT", the echo flag is down, the loop flag is down and the
    // connection panel is the child panel shown.
    void ExpectTimeoutReport() const {
        EXPECT_EQ(DataStatus(), "TIMEOUT");
        EXPECT_EQ(IfStatus(), "TIMEOUT");
        EXPECT_EQ(sensorlink::g.comecho, 0);
        EXPECT_EQ(S.poll, 0);
        EXPECT_TRUE(InterfaceShown());
        EXPECT_TRUE(Dimmed(ifp(), INTERFACEP_ACCEPT));
    }
    // After a transfer the lock is off again.
    void ExpectButtonsFree() const {
        for (int c : {MAINP_SEND, MAINP_GET, MAINP_GO, MAINP_RAM, MAINP_EEPROM, MAINP_FILE})
            EXPECT_FALSE(Dimmed(mainp(), c)) << c;
        EXPECT_FALSE(Dimmed(parap(), PARAP_CALCMODE));
        EXPECT_FALSE(TransferRunning());
    }
};

}  // namespace colourtest
