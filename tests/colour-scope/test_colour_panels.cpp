// QvHuex3V63 on its real panels: navigation, the transfer target, help texts, the sensor ID, kept
// connection settings, the parameter panel's rules, the calculation-mode change and start-up edges.
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/ui/combobox.h"
#include "tests/colour-scope/colour_fixture.h"
#include "tests/support/callback_names.h"

using namespace colourtest;
using sim::Fault;

namespace {

// Reads a main-panel button's colour; the tab tests use it to see which tab is marked.
int ButtonColour(int control) {
    int c = 0;
    plat::GetCtrlAttribute(S.mainpanel, control, plat::ATTR_CMD_BUTTON_COLOR, c);
    return c;
}

// Every test here starts connected over Pty with an empty request log, so only its own traffic is
// seen.
class Started : public ColourTest {
  protected:
    void SetUp() override {
        ColourTest::SetUp();
        StartWith(Wire::Pty);
        sensor.clearLog();
    }
};

// ---------------------------------------------------------------- navigation

TEST_F(Started, EachTabButtonShowsItsChildPanelAlone) {
    // Child panels in tab-button order 1..7. Buttons are clicked from 7 down, so each click leaves
    // a different tab.
    const int children[7] = {S.interfacepanel, S.parapanel,  S.ttpanel, S.grouppanel,
                             S.recpanel,       S.calibpanel, S.tapanel};
    for (int n = 7; n >= 1; --n) {
        ASSERT_TRUE(Click(TabButton(n))) << n;
        for (int k = 1; k <= 7; ++k) {
            EXPECT_EQ(plat::PanelVisible(children[k - 1]), k == n) << "button " << n << " child " << k;
            // The chosen tab is marked 0xC0C0C0; every other tab is 0xE0E0E0.
            EXPECT_EQ(ButtonColour(TabButton(k)), k == n ? 0xC0C0C0 : 0xE0E0E0);
        }
        EXPECT_TRUE(plat::PanelVisible(S.datapanel));
    }
    EXPECT_TRUE(sensor.requests().empty());  // CONNECT opens the panel without connecting
}

// For 0, 8 and -1, every child panel is hidden and no tab is marked.
TEST_F(Started, AChildNumberOutsideOneToSevenShowsNone) {
    for (int n : {0, 8, -1}) {
        ShowChildPanel(n);
        for (int p :
             {S.interfacepanel, S.parapanel, S.ttpanel, S.grouppanel, S.recpanel, S.calibpanel, S.tapanel})
            EXPECT_FALSE(plat::PanelVisible(p));
        for (int k = 1; k <= 7; ++k)
            EXPECT_EQ(ButtonColour(TabButton(k)), 0xE0E0E0);
    }
}

// Accept is enabled before CONNECT, dimmed by CONNECT, and enabled again by a successful TRY.
TEST_F(Started, TheConnectionPanelOpensWithAcceptDimmed) {
    EXPECT_FALSE(Dimmed(ifp(), INTERFACEP_ACCEPT));
    ASSERT_TRUE(Click(MAINP_CONNECT));
    EXPECT_TRUE(Dimmed(ifp(), INTERFACEP_ACCEPT));
    ASSERT_TRUE(plat::test::Click(ifp(), INTERFACEP_TRY));
    EXPECT_FALSE(Dimmed(ifp(), INTERFACEP_ACCEPT));
    // TRY sends order 50 and then order 7.
    EXPECT_EQ(Orders()[0], 50);
    EXPECT_EQ(Orders()[1], 7);
    ASSERT_TRUE(plat::test::Click(ifp(), INTERFACEP_ACCEPT));
    EXPECT_TRUE(plat::PanelVisible(parap()));
    EXPECT_FALSE(InterfaceShown());
    // ACCEPT writes the four settings lines and moves on to the parameter panel.
    EXPECT_EQ(testsupport::ReadFile(dir.file("ComSettings.cfg")), "0\n4\nlocalhost\n5000\n");
}

// This program's own Accept saves through the shared link: a failed save is said and changes nothing.
TEST_F(Started, AnAcceptThatCannotSaveSaysSoAndKeepsTheOldSettings) {
    // Permissions are replaced with read-only for all, so the save fails. The popup must begin
    // with the failing path, and the file must stay byte for byte as it was.
    const std::string path = dir.file("ComSettings.cfg");
    const std::string before = testsupport::ReadFile(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    ASSERT_TRUE(Click(MAINP_CONNECT));
    ASSERT_TRUE(plat::test::Click(ifp(), INTERFACEP_TRY));
    ASSERT_FALSE(Dimmed(ifp(), INTERFACEP_ACCEPT));
    plat::SetCtrlVal(ifp(), INTERFACEP_PORT, "5001");
    ASSERT_TRUE(plat::test::Click(ifp(), INTERFACEP_ACCEPT));
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
    EXPECT_EQ(popups.popups.back().text.rfind("Could not write File:\n" + path + "\n", 0), 0u)
        << popups.popups.back().text;
    EXPECT_EQ(testsupport::ReadFile(path), before);
    EXPECT_TRUE(plat::PanelVisible(parap()));
}

// ---------------------------------------------------------------- transfer target

struct TargetStep {
    // Fields: which selector is committed and to what, then the expected S.target and the three
    // selector values afterwards.
    int selector;
    int value;
    int target;             // afterwards
    int ram, eeprom, file;  // what the selectors show afterwards
};

// Setting EEPROM or FILE selects it and clears the others. Clearing the selected one falls back to
// RAM, and RAM cannot be cleared.
TEST_F(Started, TheSelectorsActAsOneGroupWithRamAsFallback) {
    const TargetStep steps[] = {
        {MAINP_EEPROM, 1, EEPROM, 0, 1, 0}, {MAINP_FILE, 1, DATFILE, 0, 0, 1}, {MAINP_FILE, 0, RAM, 1, 0, 0},
        {MAINP_EEPROM, 1, EEPROM, 0, 1, 0}, {MAINP_EEPROM, 0, RAM, 1, 0, 0},   {MAINP_RAM, 0, RAM, 1, 0, 0},
        {MAINP_RAM, 1, RAM, 1, 0, 0},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(plat::test::CommitValue(mainp(), s.selector, s.value));
        EXPECT_EQ(S.target, s.target);
        EXPECT_EQ(Int(mainp(), MAINP_RAM), s.ram);
        EXPECT_EQ(Int(mainp(), MAINP_EEPROM), s.eeprom);
        EXPECT_EQ(Int(mainp(), MAINP_FILE), s.file);
    }
}

// ---------------------------------------------------------------- help texts

int HandleOf(int resource) {
    // Maps panel resource IDs to their runtime handles; 0 for an unlisted resource makes the
    // ASSERT_GT below fail.
    const std::pair<int, int> panels[] = {
        {MAINP, S.mainpanel},     {PARAP, S.parapanel},
        {TTP, S.ttpanel},         {DATAP, S.datapanel},
        {TAP, S.tapanel},         {INTERFACEP, S.interfacepanel},
        {PGROUP, S.grouppanel},   {RECP, S.recpanel},
        {CALIBP, S.calibpanel},   {GRAPHP, S.graphpanel},
        {TEACHP, S.teachpanel},   {COLBIGP, S.colbigpanel},
        {GRPBIGP, S.grpbigpanel}, {P3SIDESVIEW, S.p3sidesview},
    };
    for (auto [r, h] : panels)
        if (r == resource) return h;
    return 0;
}

// The panel is shown and the control made visible and undimmed, so every control can receive its
// right click regardless of the current mode.
TEST_F(Started, EveryControlShowsItsHelpTextOnARightClickExactlyAsWritten) {
    for (const HelpText& h : HelpTexts()) {
        const int panel = HandleOf(h.panel);
        ASSERT_GT(panel, 0);
        plat::DisplayPanel(panel);
        plat::SetCtrlAttribute(panel, h.control, plat::ATTR_VISIBLE, 1);
        plat::SetCtrlAttribute(panel, h.control, plat::ATTR_DIMMED, 0);
        popups.popups.clear();
        ASSERT_TRUE(plat::test::RightClick(panel, h.control)) << h.panel << "/" << h.control;
        ASSERT_EQ(popups.popups.size(), 1u) << h.panel << "/" << h.control;
        EXPECT_EQ(popups.popups[0].title, h.title) << h.panel << "/" << h.control;
        EXPECT_EQ(popups.popups[0].text, h.text) << h.panel << "/" << h.control;
    }
    EXPECT_TRUE(sensor.requests().empty());  // a right click starts nothing
}

// ---------------------------------------------------------------- sensor identification

TEST_F(Started, TheSensorIdGoesToTheBigDisplaysAndTheRecorderBounded) {
    ASSERT_TRUE(Click(MAINP_CONNECT));
    // A 150-character ID reaches the two big displays and the recorder cut to 99 characters.
    const std::string id(150, 'Q');
    ASSERT_TRUE(plat::test::CommitText(ifp(), INTERFACEP_SENSORID, id));
    const std::string kept(99, 'Q');
    EXPECT_EQ(Text(S.colbigpanel, COLBIGP_SENSORID), kept);
    EXPECT_EQ(Text(S.grpbigpanel, GRPBIGP_SENSORID), kept);
    EXPECT_EQ(Text(S.recpanel, RECP_SENSORID), kept);
}

// ---------------------------------------------------------------- kept settings

TEST_F(Started, DiscardPutsBackWhatConnectKeptAndReconnects) {
    // Switching to protocol 1 hides the COM port. DISCARD is clicked twice to show that each click
    // restores the values CONNECT kept.
    const std::string settingsBefore = testsupport::ReadFile(dir.file("ComSettings.cfg"));
    ASSERT_TRUE(Click(MAINP_CONNECT));
    ASSERT_TRUE(plat::test::CommitValue(ifp(), INTERFACEP_PROTOCOL, 1));
    EXPECT_FALSE(Visible(ifp(), INTERFACEP_COMPORT));
    ASSERT_TRUE(plat::test::CommitText(ifp(), INTERFACEP_SERVER, "other.example"));
    ASSERT_TRUE(plat::test::CommitText(ifp(), INTERFACEP_PORT, "6001"));
    for (int round = 0; round < 2; ++round) {
        sensor.clearLog();
        ASSERT_TRUE(plat::test::Click(ifp(), INTERFACEP_DISCARD));
        EXPECT_EQ(Int(ifp(), INTERFACEP_PROTOCOL), 0);
        EXPECT_EQ(Int(ifp(), INTERFACEP_COMPORT), kCom);
        EXPECT_EQ(Text(ifp(), INTERFACEP_SERVER), "localhost");
        EXPECT_EQ(Text(ifp(), INTERFACEP_PORT), "5000");
        EXPECT_TRUE(Visible(ifp(), INTERFACEP_COMPORT));
        EXPECT_FALSE(Visible(ifp(), INTERFACEP_PORT));
        // reconnected over the restored serial line: line check and GET
        ASSERT_GE(Orders().size(), 2u);
        EXPECT_EQ(Orders()[1], 7);
        EXPECT_EQ(Orders().size(), 18u);
        EXPECT_EQ(IfStatus(), kVersion);
        EXPECT_TRUE(InterfaceShown());                   // DISCARD stays on the panel
        EXPECT_FALSE(Dimmed(ifp(), INTERFACEP_ACCEPT));  // the line check undimmed it
        ExpectButtonsFree();
    }
    // DISCARD saves nothing; only the combo box history keeps the typed server, at index 0.
    EXPECT_EQ(testsupport::ReadFile(dir.file("ComSettings.cfg")), settingsBefore);
    int index = -1;
    plat::Combo_GetIndex(ifp(), INTERFACEP_SERVER, "other.example", &index);
    EXPECT_EQ(index, 0);  // the typed server stays in the history
}

// The line check is silenced so start-up ends in a timeout before any connect succeeds. Then COM1
// is made a link to a path that does not exist, so the reconnect DISCARD starts finds no device.
TEST_F(ColourTest, DiscardBeforeAnyConnectRestoresTheStartValues) {
    SettingsFor(Wire::Pty);
    sensor.pushFault(Fault::silence().forOrder(7));
    testsupport::SensorClock fast(sensor, 20);
    Start();
    ExpectTimeoutReport();
    sensor.clearFaults();
    std::filesystem::create_symlink("/nonexistent/tty", dir.file("COM1"));
    ASSERT_TRUE(plat::test::Click(ifp(), INTERFACEP_DISCARD));
    EXPECT_EQ(Int(ifp(), INTERFACEP_PROTOCOL), 0);
    // The kept COM port was 0; the field shows and uses its first port, 1.
    EXPECT_EQ(Int(ifp(), INTERFACEP_COMPORT), 1);  // COM port 0 kept, the field's first port shown
    EXPECT_EQ(Text(ifp(), INTERFACEP_SERVER), "");
    EXPECT_EQ(Text(ifp(), INTERFACEP_PORT), "");
    EXPECT_EQ(sensorlink::g.comport, 1);  // it tried COM port 1, here without a device
    ExpectTimeoutReport();
    ExpectButtonsFree();
}

// ---------------------------------------------------------------- calculation mode

std::vector<Row> TwoDRows() {
    std::vector<Row> rows;
    for (int r = 0; r < kAnzVec; ++r)
        rows.push_back({static_cast<std::uint16_t>(1000 + r), 800, static_cast<std::uint16_t>(200 + r), 3000,
                        100, static_cast<std::uint16_t>(r % 3)});
    return rows;
}
// The 2-D row X, Y, CTO, INT, ITO becomes X, Y, INT, TOL, 1. Example: {1000,800,200,3000,100,0}
// becomes {1000,800,3000,200,1,0}.
Row ToThreeD(const Row& r) {
    return {r[0], r[1], r[3], r[2], 1, r[5]};
}

// EEPROM is selected first to show that the mode change still sends to RAM and switches the target
// there.
TEST_F(Started, ACalculationModeChangeConvertsTheTableAndSendsItToRam) {
    ASSERT_TRUE(SelectTarget(MAINP_EEPROM));
    const auto rows = TwoDRows();
    for (int r = 0; r < kAnzVec; ++r)
        SetPanelRow(r, rows[static_cast<std::size_t>(r)]);
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, 2));
    for (int r = 0; r < kAnzVec; ++r) {
        EXPECT_EQ(PanelRow(r), ToThreeD(rows[static_cast<std::size_t>(r)])) << "row " << r;
        EXPECT_EQ(sensor.teachRow(r), ToThreeD(rows[static_cast<std::size_t>(r)])) << "row " << r;
    }
    std::vector<std::uint16_t> want = {1};
    want.insert(want.end(), 15, 2);
    // One order 1 and fifteen order 2 make up the sixteen orders, with no store order after them.
    EXPECT_EQ(Orders(), want);  // RAM: no store order
    EXPECT_EQ(sensor.parameters()[kWordCalcmode], 2);
    EXPECT_EQ(S.target, RAM);
    EXPECT_EQ(Int(mainp(), MAINP_RAM), 1);
    EXPECT_EQ(Int(mainp(), MAINP_EEPROM), 0);
    std::string label;
    plat::GetTableColumnAttribute(ttp(), TTP_TABLE, 4, plat::ATTR_LABEL_TEXT, label);
    EXPECT_EQ(label, "TOL");
    EXPECT_TRUE(plat::PanelVisible(S.p3sidesview));
    ExpectButtonsFree();

    // back to two dimensions: X, Y, CTO = TOL, INT, ITO = TOL
    sensor.clearLog();
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, 1));
    for (int r = 0; r < kAnzVec; ++r) {
        const Row& o = rows[static_cast<std::size_t>(r)];
        // Going back to 2-D, TOL fills both tolerance columns, so column 4 equals column 2.
        EXPECT_EQ(PanelRow(r), (Row{o[0], o[1], o[2], o[3], o[2], o[5]})) << "row " << r;
    }
    EXPECT_FALSE(plat::PanelVisible(S.p3sidesview));
    // within one layout the rows stay, the parameters still go to RAM
    const Row before = PanelRow(4);
    sensor.clearLog();
    // Modes 1 and 0 share a layout, so the rows stay, while the same sixteen parameter orders go
    // out.
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, 0));
    EXPECT_EQ(PanelRow(4), before);
    EXPECT_EQ(Orders().size(), 16u);
}

// The GET times out after the parameter reply, so S.calcmode is 3 while the ring and the rows
// still show mode 0. The rows expected after choosing 2 are the 2-D to 3-D conversion: the
// conversion follows the layout on the panel.
TEST_F(Started, AfterAGetThatFailedPartWayTheTableConvertsFromTheLayoutItShows) {
    const auto rows = TwoDRows();
    for (int r = 0; r < kAnzVec; ++r)
        SetPanelRow(r, rows[static_cast<std::size_t>(r)]);
    // The sensor is in a three-dimensional mode; its third row does not come.
    Params p = SensorParams();
    p[kWordCalcmode] = 3;
    sensor.setParameters(p);
    testsupport::SensorClock fast(sensor, 20);
    sensor.pushFault(Fault::silence().atRequest(sensor.requestCount() + 4));
    ASSERT_TRUE(Get());
    ExpectTimeoutReport();
    EXPECT_EQ(S.calcmode, 3);                    // the parameter reply was taken in
    EXPECT_EQ(Int(parap(), PARAP_CALCMODE), 0);  // but never reached the panel
    EXPECT_EQ(PanelRow(5), rows[5]);
    ASSERT_TRUE(plat::test::Click(mainp(), MAINP_PARA));
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, 2));
    for (int r = 0; r < kAnzVec; ++r)
        EXPECT_EQ(PanelRow(r), ToThreeD(rows[static_cast<std::size_t>(r)])) << "row " << r;
}

// ---------------------------------------------------------------- parameter panel rules

TEST_F(Started, PowerModeDynFixesTheIntensityLimitAtZero) {
    // Power mode 1 dims POWER, enables the dynamic window, and fixes INTLIM at 0. Returning to 0
    // undims INTLIM without restoring its value.
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_PMODE, 1));
    EXPECT_TRUE(Dimmed(parap(), PARAP_POWER));
    EXPECT_FALSE(Dimmed(parap(), PARAP_DYNWINLO));
    EXPECT_FALSE(Dimmed(parap(), PARAP_DYNWINHI));
    EXPECT_EQ(Int(parap(), PARAP_INTLIM), 0);
    EXPECT_TRUE(Dimmed(parap(), PARAP_INTLIM));
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_PMODE, 0));
    EXPECT_FALSE(Dimmed(parap(), PARAP_INTLIM));
    EXPECT_EQ(Int(parap(), PARAP_INTLIM), 0);
    EXPECT_TRUE(Dimmed(parap(), PARAP_DYNWINLO));
}

TEST_F(Started, ExternalTeachAndTriggerInterlock) {
    int items = 0;
    // An external trigger forces external teach to OFF and dims it, and it shows the trigger on
    // the data panel.
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_TRIGGER, 3));  // EXT2
    EXPECT_EQ(Int(parap(), PARAP_EXTEACH), 0);
    EXPECT_TRUE(Dimmed(parap(), PARAP_EXTEACH));
    EXPECT_TRUE(Visible(datap(), DATAP_TRIGGER));
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_TRIGGER, 0));  // CONT
    EXPECT_FALSE(Dimmed(parap(), PARAP_EXTEACH));
    EXPECT_FALSE(Visible(datap(), DATAP_TRIGGER));
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_TRIGGER, 4));  // EXT3
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_TRIGGER, 1));  // SELF: teach stays OFF
    EXPECT_EQ(Int(parap(), PARAP_EXTEACH), 0);
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_TRIGGER, 5));  // EXT4
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_TRIGGER, 0));

    // With external teach on, the trigger ring keeps only two items and power mode is forced to 0
    // and dimmed. OFF restores all six items, with EXT3 at index 4 and value 4.
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_EXTEACH, 2));  // STAT1
    plat::GetNumListItems(parap(), PARAP_TRIGGER, &items);
    EXPECT_EQ(items, 2);
    EXPECT_EQ(Int(parap(), PARAP_PMODE), 0);
    EXPECT_TRUE(Dimmed(parap(), PARAP_PMODE));
    EXPECT_TRUE(Dimmed(parap(), PARAP_DYNWINLO));
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_EXTEACH, 3));  // DYN1
    EXPECT_TRUE(Dimmed(parap(), PARAP_POWER));
    EXPECT_FALSE(Dimmed(parap(), PARAP_DYNWINLO));
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_EXTEACH, 0));  // OFF brings EXT1..EXT4 back
    plat::GetNumListItems(parap(), PARAP_TRIGGER, &items);
    EXPECT_EQ(items, 6);
    std::string label;
    int value = 0;
    plat::GetLabelFromIndex(parap(), PARAP_TRIGGER, 4, label);
    plat::GetValueFromIndex(parap(), PARAP_TRIGGER, 4, &value);
    EXPECT_EQ(label, "EXT3");
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(Dimmed(parap(), PARAP_PMODE));
}

TEST_F(Started, EvaluationModeThreeIsTheFourOutputMode) {
    // Mode 3 forces MAXCOLNO to 4 and OUTMODE to 1, both dimmed, switches colour groups off, and
    // shows the four output LEDs.
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_EVALMODE, 3));
    EXPECT_EQ(Int(parap(), PARAP_MAXCOLNO), 4);
    EXPECT_TRUE(Dimmed(parap(), PARAP_MAXCOLNO));
    EXPECT_EQ(Int(parap(), PARAP_OUTMODE), 1);
    EXPECT_TRUE(Dimmed(parap(), PARAP_OUTMODE));
    EXPECT_EQ(Int(groupp(), PGROUP_COLORGROUPS), 0);
    EXPECT_FALSE(Visible(mainp(), MAINP_COLORGROUPS));
    EXPECT_FALSE(Visible(datap(), DATAP_COLNO));
    EXPECT_FALSE(Visible(datap(), DATAP_GROUP));
    for (int led : {DATAP_OUT0, DATAP_OUT1, DATAP_OUT2, DATAP_OUT3})
        EXPECT_TRUE(Visible(datap(), led));
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_EVALMODE, 2));
    EXPECT_FALSE(Dimmed(parap(), PARAP_MAXCOLNO));
    EXPECT_TRUE(Visible(mainp(), MAINP_COLORGROUPS));
    // Leaving mode 3 undims MAXCOLNO, but the forced values are not reverted.
    EXPECT_EQ(Int(parap(), PARAP_MAXCOLNO), 4);  // the forced values stay
    EXPECT_EQ(Int(groupp(), PGROUP_COLORGROUPS), 0);
    int editable = 1;
    plat::GetTableColumnAttribute(ttp(), TTP_TABLE, 3, plat::ATTR_CELL_MODE_EDITABLE, editable);
    EXPECT_EQ(editable, 0);  // mode 2 fixes the colour tolerance
}

TEST_F(Started, TooManyActiveRowsForTheDirectOutputsAreWarnedAbout) {
    ASSERT_TRUE(Click(MAINP_COLORGROUPS));
    ASSERT_TRUE(plat::test::CommitValue(groupp(), PGROUP_COLORGROUPS, 0));
    ASSERT_TRUE(Click(MAINP_PARA));
    popups.popups.clear();
    // DIRECT LO with five active rows warns once and changes nothing; BINARY adds no popup.
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_OUTMODE, 0));  // DIRECT LO with 5 rows
    ASSERT_EQ(popups.popups.size(), 1u);
    EXPECT_EQ(popups.popups[0].title, "INFO!");
    EXPECT_EQ(popups.popups[0].text, kMaxColNoWarning);
    EXPECT_EQ(Int(parap(), PARAP_MAXCOLNO), 5);                       // nothing is corrected
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_OUTMODE, 1));  // BINARY: no warning
    EXPECT_EQ(popups.popups.size(), 1u);

    // groups on, DIRECT HI, an inactive row with group 7: the group panel and its warning
    plat::SetTableCellVal(groupp(), PGROUP_TABLE, plat::MakePoint(1, 13), 7);
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_OUTMODE, 2));
    ASSERT_TRUE(Click(MAINP_COLORGROUPS));
    popups.popups.clear();
    ASSERT_TRUE(plat::test::CommitValue(groupp(), PGROUP_COLORGROUPS, 1));
    ASSERT_EQ(popups.popups.size(), 1u);
    EXPECT_EQ(popups.popups[0].text, kGroupWarning);
    EXPECT_TRUE(plat::PanelVisible(groupp()));
    EXPECT_EQ(Cell(groupp(), PGROUP_TABLE, 1, 13), 7);
    EXPECT_TRUE(Visible(datap(), DATAP_GROUP));
}

TEST_F(Started, ActiveRowsAreLabelledGreenTheOthersRed) {
    for (int row = 1; row <= kAnzVec; ++row) {
        // Row labels are green up to the sensor's MAXCOLNO of 5 and red after, in all three
        // tables.
        const int want = row <= 5 ? 0x008000 : 0xFF0000;  // maxcolno 5 from the sensor
        for (auto [panel, table] : {std::pair{ttp(), TTP_TABLE}, std::pair{groupp(), PGROUP_TABLE},
                                    std::pair{S.tapanel, TAP_TABLE}}) {
            int colour = -1;
            plat::GetTableRowAttribute(panel, table, row, plat::ATTR_LABEL_COLOR, colour);
            EXPECT_EQ(colour, want) << "row " << row;
        }
    }
}

// A loaded set keeps its own trigger: the external-teach step that reads the trigger ring before
// the set is written must not put the ring's old value in its place.
TEST_F(Started, ALoadedSetWithExternalTeachOnKeepsItsTrigger) {
    // The ring starts on CONT so that the old value differs from the loaded SELF.
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_TRIGGER, 0));  // the ring shows CONT
    Params p = SensorParams();
    p[kWordExteach] = 1;  // ON
    p[kWordTrigger] = 1;  // SELF
    sensor.setParameters(p);
    ASSERT_TRUE(Get());
    EXPECT_EQ(Int(parap(), PARAP_EXTEACH), 1);
    EXPECT_EQ(Int(parap(), PARAP_TRIGGER), 1);
    EXPECT_EQ(S.trigger, 1);
    int items = 0;
    plat::GetNumListItems(parap(), PARAP_TRIGGER, &items);
    EXPECT_EQ(items, 2);  // CONT and SELF only while external teach is on
    EXPECT_TRUE(Visible(datap(), DATAP_TRIGGER));

    // An EXT trigger with external teach ON: the EXT items go first, then the rules make it CONT.
    p[kWordTrigger] = 3;
    sensor.setParameters(p);
    ASSERT_TRUE(Get());
    EXPECT_EQ(Int(parap(), PARAP_TRIGGER), 0);
    plat::GetNumListItems(parap(), PARAP_TRIGGER, &items);
    EXPECT_EQ(items, 2);
}

// Out-of-range mode and trigger words must not break the GET: the echo and the data status still
// read as normal, and the buttons are freed.
TEST_F(Started, AWordOutsideItsRingFromTheSensorIsShownWithoutHarm) {
    Params p = SensorParams();
    p[kWordPmode] = 7;
    p[kWordEvalmode] = 9;
    p[kWordCalcmode] = 12;
    p[kWordTrigger] = 40;
    sensor.setParameters(p);
    ASSERT_TRUE(Get());
    EXPECT_EQ(sensorlink::g.comecho, 1);
    EXPECT_EQ(DataStatus(), kVersion);
    ExpectButtonsFree();
}

// ---------------------------------------------------------------- start-up edges

TEST_F(Started, StartUpDrawsTheBrandingInVariantFive) {
    // Text messages among IDs 1..1999 are collected, except the three target labels; each must be
    // white, and there must be exactly four.
    int frame = 0;
    plat::GetCtrlAttribute(mainp(), MAINP_BRANDING, plat::ATTR_FRAME_COLOR, frame);
    EXPECT_EQ(frame, 0x0080FF);
    std::vector<std::string> texts;
    for (int id = 1; id < 2000; ++id) {
        if (id == MAINP_RAMTEXT || id == MAINP_EEPROMTEXT || id == MAINP_FILETEXT) continue;
        if (plat::test::ControlKind(mainp(), id) != "textmsg") continue;
        texts.push_back(Text(mainp(), id));
        int colour = 0;
        plat::GetCtrlAttribute(mainp(), id, plat::ATTR_TEXT_COLOR, colour);
        EXPECT_EQ(colour, 0xFFFFFF);
    }
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "QV-HUEX3-Scope V6.3");
}

// The PGROUP panel is removed from the panel file. Start-up must return -1 before any request
// reaches the sensor.
TEST_F(ColourTest, APanelFileWithoutOneOfTheFourteenPanelsEndsStartUp) {
    QFile f(QString::fromStdString(dir.file(kPanelFile)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject top = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    QJsonArray panels, kept;
    panels = top["panels"].toArray();
    for (const auto& p : panels)
        if (p.toObject()["resource"].toInt() != PGROUP) kept.append(p);
    top["panels"] = kept;
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(top).toJson());
    f.close();
    SettingsFor(Wire::Pty);
    EXPECT_EQ(StartUp(), -1);
    EXPECT_TRUE(sensor.requests().empty());  // nothing was started
}

// The set of names in the panel file must equal the registered set, so no name is left unbound and
// none is unused.
TEST_F(ColourTest, EveryCallbackNamedInThePanelFileIsRegisteredAndEveryRegisteredOneIsUsed) {
    const auto named = testsupport::CallbackNamesInPanelFile(QString::fromStdString(dir.file(kPanelFile)));
    ASSERT_FALSE(named.empty());
    RegisterCallbacks();
    EXPECT_EQ(named, testsupport::RegisteredCallbackNames());
}

// A callback name registered twice would leave one of the two callbacks unbound without a word:
// the registration refuses it loudly, naming it, and keeps the first. The program's own table
// registers every name once.
TEST_F(ColourTest, ACallbackNameRegisteredTwiceIsRefusedLoudly) {
    // The program's own table registers without throwing. A separate table t is then used, so the
    // duplicates do not touch the program's callbacks.
    EXPECT_NO_THROW(RegisterCallbacks());
    plat::CallbackTable t;
    AddCallback(t.controls, "CBF_DispX", CBF_HelpOnly);
    AddCallback(t.panels, "CBF_PARAP", CBF_PanelNoAction);
    // True only for a logic_error with the exact message; a call that does not throw counts as not
    // refused.
    const auto refused = [](const std::function<void()>& add, const std::string& name) {
        try {
            add();
        } catch (const std::logic_error& e) {
            return std::string(e.what()) == "the callback name " + name + " is registered twice";
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { AddCallback(t.controls, "CBF_DispX", CBF_DispCOL); }, "CBF_DispX"));
    EXPECT_TRUE(refused([&] { AddCallback(t.panels, "CBF_PARAP", CBF_COLBIGP); }, "CBF_PARAP"));
    EXPECT_EQ(t.controls.at("CBF_DispX"), &CBF_HelpOnly) << "the first stays";
    EXPECT_EQ(t.panels.at("CBF_PARAP"), &CBF_PanelNoAction);
}

// The main panel is closed as soon as it first shows during start-up. The quit request stays set,
// and the event loop returns 0 at once.
TEST_F(ColourTest, AQuitAskedDuringStartUpEndsTheEventLoopAtOnce) {
    SettingsFor(Wire::Tcp);
    plat::test::When([] { return S.mainpanel > 0 && plat::PanelVisible(S.mainpanel); },
                     [] { EXPECT_TRUE(plat::test::ClosePanel(S.mainpanel)); });
    Start();
    EXPECT_TRUE(plat::QuitRequested());
    EXPECT_EQ(plat::RunUserInterface(), 0);
}

}  // namespace
