// QvHuex3V63 end to end against the simulated colour sensor: start-up and line check, SEND and GET
// with RAM, EEPROM and FILE, failures at each step, bad read replies, the live loop and how it ends.
#include <cstring>

#include "tests/colour-scope/colour_fixture.h"
#include "tests/support/reply_frame.h"

using namespace colourtest;
using sim::Fault;

namespace {

// Builds a parameter reply with the given header and order, then writes the sixteen words into
// bytes 4 to 35, high byte first; for 750 that puts 750 >> 8 = 2 at byte 4 and 750 & 0xFF = 238 at
// byte 5. The frame made for an empty word list must already be at least 36 bytes long, or these
// writes fall outside it. Valid replies use the default header and order; the bad-reply cases
// override one of them.
std::string ParamsReply(const Params& p, std::uint16_t header = 0x00AA, std::uint16_t order = 3) {
    std::string f = testsupport::ReplyFrame(order, {}, header);
    for (int i = 0; i < 16; ++i) {
        f[static_cast<std::size_t>(4 + 2 * i)] = static_cast<char>(p[static_cast<std::size_t>(i)] >> 8);
        f[static_cast<std::size_t>(5 + 2 * i)] = static_cast<char>(p[static_cast<std::size_t>(i)] & 0xFF);
    }
    return f;
}

// The reply's first word is the row number and the six values follow, so a case can name a row
// other than the one asked for or pass a header or order that no valid reply carries.
std::string RowReply(int row, const Row& r, std::uint16_t header = 0x00AA, std::uint16_t order = 4) {
    return testsupport::ReplyFrame(
        order, {static_cast<std::uint16_t>(row), r[0], r[1], r[2], r[3], r[4], r[5]}, header);
}

// Runs each test once per wire, Pty and Tcp, as instantiated at the end of the file.
class Wired : public ColourTest, public ::testing::WithParamInterface<Wire> {};

// Test names are the wire's name.
std::string WireTestName(const ::testing::TestParamInfo<Wire>& info) {
    return WireName(info.param);
}

// ---------------------------------------------------------------- start-up

TEST_P(Wired, StartUpChecksTheLineAndShowsTheSensorsParameters) {
    StartWith(GetParam());
    // StopAutoSend, the version request, the parameter block and the fifteen rows
    std::vector<std::uint16_t> want = {50, 7, 3};
    // Fifteen order-4 requests follow, one per teach row, so a clean start-up sends eighteen
    // orders.
    want.insert(want.end(), 15, 4);
    EXPECT_EQ(Orders(), want);
    const auto reqs = sensor.requests();
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(reqs[0].word(2), 0);  // automatic sending off
    for (int w = 3; w < 18; ++w)
        EXPECT_EQ(reqs[0].word(w), 0) << "word " << w;  // nothing was built before it

    // After a good start-up both status fields show kVersion; later tests compare DataStatus
    // against it to show that no failure was reported.
    EXPECT_EQ(DataStatus(), kVersion);
    EXPECT_EQ(IfStatus(), kVersion);
    EXPECT_FALSE(Dimmed(ifp(), INTERFACEP_ACCEPT));
    EXPECT_EQ(sensorlink::g.comecho, 1);
    // Every word of the sensor's block, spare words included, must reach the panel values that
    // PanelParams reads.
    Params want_params = SensorParams();
    EXPECT_EQ(PanelParams(), want_params);
    for (int r = 0; r < kAnzVec; ++r)
        EXPECT_EQ(PanelRow(r), SensorRow(r)) << "row " << r;
    // The parameter panel is the child shown, the target is RAM and the selectors say so.
    EXPECT_TRUE(plat::PanelVisible(parap()));
    EXPECT_FALSE(InterfaceShown());
    // RAM is the target the program starts with.
    EXPECT_EQ(S.target, RAM);
    EXPECT_EQ(Int(mainp(), MAINP_RAM), 1);
    EXPECT_EQ(Int(mainp(), MAINP_EEPROM), 0);
    EXPECT_EQ(Int(mainp(), MAINP_FILE), 0);
    ExpectButtonsFree();
}

// Pty is used here; the silence applies only to order 7, the version request, so the first order
// is answered and the second is not.
TEST_F(ColourTest, StartUpWithASilentSensorReportsATimeOutAndCompletes) {
    SettingsFor(Wire::Pty);
    sensor.pushFault(Fault::silence().forOrder(7));
    testsupport::SensorClock fast(sensor, 20);
    Start();
    ExpectTimeoutReport();
    // The time-out ends start-up at the version request: neither the parameter block nor any row
    // is asked for.
    EXPECT_EQ(Orders(), (std::vector<std::uint16_t>{50, 7}));
    ExpectButtonsFree();
}

// ---------------------------------------------------------------- SEND and GET

struct TargetCase {
    Wire wire;
    int target;
    // A target other than RAM prints as EEPROM; only those two values are used.
    friend void PrintTo(const TargetCase& c, std::ostream* os) {
        *os << WireName(c.wire) << (c.target == RAM ? " RAM" : " EEPROM");
    }
};
class Transfers : public ColourTest, public ::testing::WithParamInterface<TargetCase> {
  protected:
    // Starts on the case's wire and switches to EEPROM when asked, then clears the log, so
    // Orders() afterwards holds only the transfer under test.
    void StartCase() {
        StartWith(GetParam().wire);
        if (GetParam().target == EEPROM) {
            ASSERT_TRUE(SelectTarget(MAINP_EEPROM));
        }
        ASSERT_EQ(S.target, GetParam().target);
        sensor.clearLog();
    }
};

// The edited set. TypeIntoPanels types only eight of these words; the last word, 65535, is the
// largest a 16-bit word can hold.
Params EditedParams() {
    return {750, 0, 4, 2, 30, 80, 9, 1, 1, 0, 0, 1200, 2800, 1, 77, 65535};
}
// Each row's values depend on r, so a row sent to or shown in the wrong slot fails; for r = 2 the
// row is 2002, 1502, 150, 2502, 120, 3, and the last value cycles 1, 2, 3, 0.
Row EditedRow(int r) {
    return {static_cast<std::uint16_t>(2000 + r),
            static_cast<std::uint16_t>(1500 + r),
            150,
            static_cast<std::uint16_t>(2500 + r),
            120,
            static_cast<std::uint16_t>((r + 1) % 4)};
}

// Writes the controls directly and sets only eight of the sixteen words: 0, 2, 3, 4, 5, 6, 11 and
// 12.
void TypeIntoPanels(const Params& p) {
    const int pp = S.parapanel;
    plat::SetCtrlVal(pp, PARAP_POWER, p[0]);
    plat::SetCtrlVal(pp, PARAP_AVERAGE, p[2]);
    plat::SetCtrlVal(pp, PARAP_EVALMODE, p[3]);
    plat::SetCtrlVal(pp, PARAP_HOLD, p[4]);
    plat::SetCtrlVal(pp, PARAP_INTLIM, p[5]);
    plat::SetCtrlVal(pp, PARAP_MAXCOLNO, p[6]);
    plat::SetCtrlVal(pp, PARAP_DYNWINLO, p[11]);
    plat::SetCtrlVal(pp, PARAP_DYNWINHI, p[12]);
}

TEST_P(Transfers, SendPutsTheBlockAndTheRowsIntoTheSensor) {
    StartCase();
    TypeIntoPanels(EditedParams());
    for (int r = 0; r < kAnzVec; ++r)
        SetPanelRow(r, EditedRow(r));
    ASSERT_TRUE(Send());

    // One order 1, fifteen order 2, and for EEPROM a final order 6: sixteen orders for RAM,
    // seventeen for EEPROM.
    std::vector<std::uint16_t> want = {1};
    want.insert(want.end(), 15, 2);
    if (GetParam().target == EEPROM) want.push_back(6);
    EXPECT_EQ(Orders(), want);
    EXPECT_EQ(sensor.parameters(), EditedParams());
    for (int r = 0; r < kAnzVec; ++r)
        EXPECT_EQ(sensor.teachRow(r), EditedRow(r)) << "row " << r;
    // the frames on the wire: order 1 with the sixteen words, order 2 with row, values and group
    const auto reqs = sensor.requests();
    // Request 0 carries the sixteen words from word 2 onward.
    for (int w = 0; w < 16; ++w)
        EXPECT_EQ(reqs[0].word(2 + w), EditedParams()[static_cast<std::size_t>(w)]);
    // Request 3 is the third row frame (requests 1, 2 and 3 carry rows 0, 1 and 2), so its row
    // word is 2 and the next six words are EditedRow(2).
    EXPECT_EQ(reqs[3].word(2), 2);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(reqs[3].word(3 + k), EditedRow(2)[static_cast<std::size_t>(k)]);
    EXPECT_EQ(sensorlink::g.comecho, 1);
    EXPECT_EQ(DataStatus(), kVersion);  // no failure was reported
    ExpectButtonsFree();

    // The EEPROM holds the set only after a SEND to EEPROM; RAM holds it in both cases.
    const sim::ParameterSet stored = sensor.parameterSet(sim::Store::Eeprom);
    // The equality holds exactly when the target is EEPROM; a RAM send must leave the stored set
    // as it was.
    EXPECT_EQ(stored.parameters == EditedParams(), GetParam().target == EEPROM);
    for (int r = 0; r < kAnzVec; ++r)
        EXPECT_EQ(stored.rows[static_cast<std::size_t>(r)] == EditedRow(r), GetParam().target == EEPROM) << r;
}

TEST_P(Transfers, GetShowsTheSensorsSetOnEveryPanel) {
    StartCase();
    sim::ParameterSet edited;
    edited.parameters = EditedParams();
    for (int r = 0; r < kAnzVec; ++r)
        edited.rows[static_cast<std::size_t>(r)] = EditedRow(r);
    // For EEPROM, RAM is first loaded with the other set, so panels that show the edited set prove
    // the load ran before the reads.
    if (GetParam().target == EEPROM) {
        // GET from EEPROM loads the stored set into RAM first: RAM holds something else until then.
        sensor.setParameterSet(sim::Store::Eeprom, edited);
        sensor.setParameters(SensorParams());
        for (int r = 0; r < kAnzVec; ++r)
            sensor.setTeachRow(r, SensorRow(r));
    } else {
        sensor.setParameterSet(sim::Store::Ram, edited);
    }
    ASSERT_TRUE(Get());
    std::vector<std::uint16_t> want;
    // Order 8, the load from EEPROM, comes before the parameter request only for that target.
    if (GetParam().target == EEPROM) want.push_back(8);
    want.push_back(3);
    want.insert(want.end(), 15, 4);
    EXPECT_EQ(Orders(), want);
    EXPECT_EQ(PanelParams(), EditedParams());
    for (int r = 0; r < kAnzVec; ++r)
        EXPECT_EQ(PanelRow(r), EditedRow(r)) << "row " << r;
    // After GET, RAM holds the set the panels show, whichever store it came from.
    EXPECT_EQ(sensor.parameters(), EditedParams());  // RAM holds what was shown
    EXPECT_EQ(sensorlink::g.comecho, 1);
    ExpectButtonsFree();
}

// The four wire and target pairs; each name is WireName followed by _RAM or _EEPROM.
INSTANTIATE_TEST_SUITE_P(Colour, Transfers,
                         ::testing::Values(TargetCase{Wire::Pty, RAM}, TargetCase{Wire::Pty, EEPROM},
                                           TargetCase{Wire::Tcp, RAM}, TargetCase{Wire::Tcp, EEPROM}),
                         [](const auto& info) {
                             return std::string(WireName(info.param.wire)) +
                                    (info.param.target == RAM ? "_RAM" : "_EEPROM");
                         });

// ---- a failure at each step leaves the state the transaction had reached ----

struct StepFailure {
    friend void PrintTo(const StepFailure& f, std::ostream* os) { *os << f.name; }
    const char* name;
    bool send;         // SEND, else GET
    int target;        // RAM or EEPROM
    // Counted from 1 among this transaction's frames: for a SEND, 3 is the second row frame, after
    // the block and row 0.
    int failingFrame;  // 1-based among the transaction's frames
    // Wrong echo means a reply that does not match what was sent.
    bool silent;       // no reply at all, else a wrong echo
    // Includes the failing frame, so a failure at frame 3 lists 1, 2, 2.
    std::vector<std::uint16_t> ordersSent;
};

// Every step failure runs on both wires.
class FailingStep : public ColourTest, public ::testing::WithParamInterface<std::tuple<Wire, StepFailure>> {};

TEST_P(FailingStep, StopsThereAndReportsATimeOut) {
    const auto& [wire, c] = GetParam();
    StartWith(wire);
    if (c.target == EEPROM) {
        ASSERT_TRUE(SelectTarget(MAINP_EEPROM));
    }
    sensor.clearLog();
    // Taken before the sensor's set changes, so a GET that wrongly reached the panels would show
    // the edited values.
    const Params before = PanelParams();
    sensor.setParameters(EditedParams());
    testsupport::SensorClock fast(sensor, 20);
    // The sensor counts requests from the start, so the failing frame is placed after those
    // already sent.
    const int n = sensor.requestCount() + c.failingFrame;
    sensor.pushFault(c.silent ? Fault::silence().atRequest(n) : Fault::wrongEcho(3).atRequest(n));
    ASSERT_TRUE(c.send ? Send() : Get());
    EXPECT_EQ(Orders(), c.ordersSent);
    ExpectTimeoutReport();
    ExpectButtonsFree();
    if (!c.send) {
        // Nothing reached the panels (the spare words 14 and 15 have no control).
        Params shown = PanelParams(), was = before;
        // Words 14 and 15 are zeroed on both sides before the compare, since no control shows
        // them.
        shown[14] = shown[15] = was[14] = was[15] = 0;
        EXPECT_EQ(shown, was);
    }
}

// Expands (order, count) runs: Seq({{1, 1}, {2, 15}, {6, 1}}) gives one 1, fifteen 2s and one 6,
// which are the seventeen orders of an EEPROM SEND.
std::vector<std::uint16_t> Seq(std::initializer_list<std::pair<std::uint16_t, int>> runs) {
    std::vector<std::uint16_t> v;
    for (auto [order, n] : runs)
        v.insert(v.end(), static_cast<std::size_t>(n), order);
    return v;
}

// For GetThirdRowReply on EEPROM the frames are 8, 3, then rows 0, 1 and 2, so frame 5 is the
// third row request.
const StepFailure kStepFailures[] = {
    {"SendParameterEcho", true, RAM, 1, false, Seq({{1, 1}})},
    {"SendSecondRowEcho", true, RAM, 3, false, Seq({{1, 1}, {2, 2}})},
    {"SendSecondRowSilent", true, EEPROM, 3, true, Seq({{1, 1}, {2, 2}})},
    {"SendStoreEcho", true, EEPROM, 17, false, Seq({{1, 1}, {2, 15}, {6, 1}})},
    {"GetLoadEcho", false, EEPROM, 1, false, Seq({{8, 1}})},
    {"GetParameterReply", false, RAM, 1, true, Seq({{3, 1}})},
    {"GetThirdRowReply", false, EEPROM, 5, true, Seq({{8, 1}, {3, 1}, {4, 3}})},
};

// Names are the wire's name, an underscore and the case name.
INSTANTIATE_TEST_SUITE_P(Colour, FailingStep,
                         ::testing::Combine(::testing::Values(Wire::Pty, Wire::Tcp),
                                            ::testing::ValuesIn(kStepFailures)),
                         [](const auto& info) {
                             return std::string(WireName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- every kind of bad read reply changes nothing and reports failure ----

struct BadReply {
    friend void PrintTo(const BadReply& b, std::ostream* os) { *os << b.name; }
    const char* name;
    // Request 4 is the reply to the request for row 2.
    int request;  // 1 the parameter reply, 2.. the reply to row request - 2
    std::string reply;
};

class BadReadReply : public ColourTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(BadReadReply, ChangesNothingAndStopsTheGet) {
    StartWith(Wire::Tcp);
    sensor.clearLog();
    const Params panelBefore = PanelParams();
    // A copy of the whole ParameterVars part of S, compared in full when the parameter reply is
    // the bad one.
    const ParameterVars varsBefore = S;
    sensor.setParameters(EditedParams());
    for (int r = 0; r < kAnzVec; ++r)
        sensor.setTeachRow(r, EditedRow(r));
    sensor.pushFault(
        Fault::replaceReply(GetParam().reply).atRequest(sensor.requestCount() + GetParam().request));
    ASSERT_TRUE(Get());
    // The log was cleared after start-up, so its size equals the bad request's number: nothing was
    // sent after the bad reply.
    EXPECT_EQ(sensor.requests().size(), static_cast<std::size_t>(GetParam().request));  // nothing after it
    ExpectTimeoutReport();
    EXPECT_EQ(PanelParams(), panelBefore);
    // Every panel row still shows the sensor's original row, including those read before the bad
    // reply.
    for (int r = 0; r < kAnzVec; ++r)
        EXPECT_EQ(PanelRow(r), SensorRow(r)) << "row " << r;
    if (GetParam().request == 1) {
        EXPECT_TRUE(static_cast<const ParameterVars&>(S) == varsBefore);
    } else {
        // the rows before the bad one were read; the bad one's row (and any row it names) is untouched
        const int asked = GetParam().request - 2;
        for (int k = 0; k < kTeachValues; ++k) {
            EXPECT_EQ(S.ctt[static_cast<std::size_t>(5 * asked + k)],
                      SensorRow(asked)[static_cast<std::size_t>(k)]);
            // Row asked + 1 covers the AnotherRow case, whose reply names row 3 and carries
            // EditedRow(3).
            EXPECT_EQ(S.ctt[static_cast<std::size_t>(5 * (asked + 1) + k)],
                      SensorRow(asked + 1)[static_cast<std::size_t>(k)]);
        }
    }
}

// Each row case replaces the reply for row 2. RowFifteen names row 15, just past rows 0 to 14, and
// 0xFFFF is the largest row word.
const BadReply kBadReplies[] = {
    {"ParameterHeader0055", 1, ParamsReply(EditedParams(), 0x0055)},
    {"ParameterHeader0000", 1, ParamsReply(EditedParams(), 0x0000)},
    {"ParameterWrongOrder", 1, ParamsReply(EditedParams(), 0x00AA, 4)},
    {"RowHeader", 4, RowReply(2, EditedRow(2), 0x0055)},
    {"RowWrongOrder", 4, RowReply(2, EditedRow(2), 0x00AA, 3)},
    {"RowFifteen", 4, RowReply(15, EditedRow(2))},
    {"RowFarOutside", 4, RowReply(0xFFFF, EditedRow(2))},
    {"AnotherRow", 4, RowReply(3, EditedRow(3))},
};

INSTANTIATE_TEST_SUITE_P(Colour, BadReadReply, ::testing::ValuesIn(kBadReplies),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- FILE target

class FileTarget : public ColourTest {
  protected:
    // Every FILE test starts on Tcp with the target switched to DATFILE and the log cleared, so an
    // empty request log proves nothing went over the wire.
    void SetUp() override {
        ColourTest::SetUp();
        StartWith(Wire::Tcp);
        ASSERT_TRUE(SelectTarget(MAINP_FILE));
        ASSERT_EQ(S.target, DATFILE);
        sensor.clearLog();
    }
};

TEST_F(FileTarget, SendWritesTheParameterFileAndNothingToTheSensor) {
    TypeIntoPanels(EditedParams());
    for (int r = 0; r < kAnzVec; ++r)
        SetPanelRow(r, EditedRow(r));
    const std::string path = dir.file("Saved.ini");
    // The file dialog hands out this path.
    popups.files = {path};
    ASSERT_TRUE(Send());
    // The save dialog opens once, titled Parameter, with Parameter.ini as the name it offers, in
    // the test directory.
    ASSERT_EQ(popups.count("file"), 1u);
    EXPECT_EQ(popups.popups[0].title, "Parameter");
    EXPECT_EQ(popups.popups[0].text, "Parameter.ini");
    EXPECT_EQ(popups.popups[0].directory, dir.path());
    EXPECT_TRUE(sensor.requests().empty());
    // The file's words are the sixteen parameters followed by six words per row at 16 + 6 * r + k;
    // with fifteen rows that makes 16 + 90 = 106 words.
    ParaWords want{};
    for (int i = 0; i < 16; ++i)
        want[static_cast<std::size_t>(i)] = EditedParams()[static_cast<std::size_t>(i)];
    for (int r = 0; r < kAnzVec; ++r)
        for (int k = 0; k < 6; ++k)
            want[static_cast<std::size_t>(16 + 6 * r + k)] = EditedRow(r)[static_cast<std::size_t>(k)];
    EXPECT_EQ(testsupport::ReadFile(path), ParameterFileText(want));
    ExpectButtonsFree();
}

TEST_F(FileTarget, GetLoadsTheFileIntoThePanelsAndNothingFromTheSensor) {
    ParaWords words{};
    for (int i = 0; i < 16; ++i)
        words[static_cast<std::size_t>(i)] = EditedParams()[static_cast<std::size_t>(i)];
    for (int r = 0; r < kAnzVec; ++r)
        for (int k = 0; k < 6; ++k)
            words[static_cast<std::size_t>(16 + 6 * r + k)] = EditedRow(r)[static_cast<std::size_t>(k)];
    const std::string path = dir.file("Parameter.ini");
    testsupport::WriteFile(path, ParameterFileText(words));
    popups.files = {path};
    ASSERT_TRUE(Get());
    EXPECT_TRUE(sensor.requests().empty());
    EXPECT_EQ(PanelParams(), EditedParams());
    for (int r = 0; r < kAnzVec; ++r)
        EXPECT_EQ(PanelRow(r), EditedRow(r)) << "row " << r;
}

TEST_F(FileTarget, ABadFileChangesNothingAndSaysWhy) {
    const Params before = PanelParams();
    const std::string path = dir.file("Short.ini");
    // Two lines, each a number right-aligned in ten characters and ended by CR LF, against the 106
    // the file must hold.
    testsupport::WriteFile(path, "       500\r\n         1\r\n");
    popups.files = {path};
    ASSERT_TRUE(Get());
    EXPECT_EQ(PanelParams(), before);
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
    // The message gives both counts, the lines found and the lines expected.
    EXPECT_NE(popups.popups.back().text.find("holds 2 of 106 lines"), std::string::npos)
        << popups.popups.back().text;
}

TEST_F(FileTarget, AFailedSaveSaysSo) {
    // The folder does not exist, so the save fails and the message names the path.
    popups.files = {dir.file("no-such-folder/Parameter.ini")};
    ASSERT_TRUE(Send());
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
    EXPECT_NE(popups.popups.back().text.find("no-such-folder"), std::string::npos);
}

TEST_F(FileTarget, ACancelledDialogDoesNothing) {
    const Params before = PanelParams();
    // No file is queued, so both dialogs return as cancelled.
    ASSERT_TRUE(Get());  // no file handed out: cancelled
    ASSERT_TRUE(Send());
    EXPECT_EQ(PanelParams(), before);
    EXPECT_EQ(popups.count("message"), 0u);
    EXPECT_TRUE(sensor.requests().empty());
}

// ---------------------------------------------------------------- the live loop

Params DataBlock(std::uint16_t col) {
    // R, G, B, X, Y, INT, C-No, raw R, G, B, temp, group, trigger, spare x3
    return {1600, 2400, 800, 1400, 1700, 3000, col, 1700, 2500, 900, 35, 2, 1, 0, 0, 0};
}

TEST_P(Wired, GoShowsEveryFrameUntilStopIsPressedInsideTheLoop) {
    StartWith(GetParam());
    sensor.setDataBlock(DataBlock(7));
    sensor.clearLog();
    // STOP once three data frames have been answered
    plat::test::When([&] { return sensor.requests().size() >= 3; }, [&] { EXPECT_TRUE(Click(MAINP_STOP)); });
    ASSERT_TRUE(Go());
    const auto orders = Orders();
    // At least three, since the loop may ask for more before it sees the STOP.
    ASSERT_GE(orders.size(), 3u);
    for (auto o : orders)
        EXPECT_EQ(o, 5);
    // S.poll is 0 once the loop has ended.
    EXPECT_EQ(S.poll, 0);
    EXPECT_EQ(Int(datap(), DATAP_RED), 1600);
    EXPECT_EQ(Int(datap(), DATAP_GREEN), 2400);
    EXPECT_EQ(Int(datap(), DATAP_BLUE), 800);
    EXPECT_EQ(Int(datap(), DATAP_X), 1400);
    EXPECT_EQ(Int(datap(), DATAP_Y), 1700);
    EXPECT_EQ(Int(datap(), DATAP_INT), 3000);
    EXPECT_EQ(Int(datap(), DATAP_COLNO), 7);
    EXPECT_EQ(Int(datap(), DATAP_TEMP), 35);
    EXPECT_EQ(Int(datap(), DATAP_GROUP), 2);
    EXPECT_EQ(Int(S.colbigpanel, COLBIGP_COLNO), 7);
    EXPECT_EQ(Int(S.calibpanel, CALIBP_RAWRED), 1700);
    EXPECT_EQ(Int(S.calibpanel, CALIBP_DELTARAW), 1600);
    EXPECT_EQ(S.rgbcolor, 0x649632);
    // the RGB strip chart (SOURCE 0) holds the window of the last frames, newest last
    const auto history = plat::GetStripChartHistory(datap(), DATAP_RGBCHART);
    ASSERT_EQ(history.size(), 3u);
    ASSERT_FALSE(history[0].empty());
    EXPECT_EQ(history[0].back(), 1600);
    EXPECT_EQ(history[1].back(), 2400);
    EXPECT_EQ(history[2].back(), 800);
    EXPECT_EQ(DataStatus(), kVersion);  // no failure
    ExpectButtonsFree();
}

TEST_F(ColourTest, TheSourceChosenDuringGoTakesTheNextFrame) {
    StartWith(Wire::Tcp);
    sensor.setDataBlock(DataBlock(4));
    sensor.clearLog();
    // After the second data request the source switches to 1, the XY graph, and after the fourth
    // the loop stops.
    plat::test::When([&] { return sensor.requests().size() >= 2; },
                     [&] { EXPECT_TRUE(plat::test::CommitValue(datap(), DATAP_SOURCE, 1)); });
    plat::test::When([&] { return sensor.requests().size() >= 4; }, [&] { EXPECT_TRUE(Click(MAINP_STOP)); });
    ASSERT_TRUE(Go());
    EXPECT_TRUE(Visible(datap(), DATAP_XYGRAPH));
    EXPECT_FALSE(Visible(datap(), DATAP_RGBCHART));
    double x = 0, y = 0;
    // The cursor sits at the frame's X and Y, 1400 and 1700.
    plat::GetGraphCursor(datap(), DATAP_XYGRAPH, 1, &x, &y);
    EXPECT_EQ(x, 1400);
    EXPECT_EQ(y, 1700);
}

TEST_F(ColourTest, NothingElseStartsWhileTheLoopRuns) {
    StartWith(Wire::Tcp);
    sensor.setDataBlock(DataBlock(1));
    sensor.clearLog();
    bool tried = false;
    plat::test::When(
        [&] { return sensor.requests().size() >= 2; },
        [&] {
            // SEND, GET, GO, the target selectors, the calculation mode and TRY are locked,
            // and so are the controls that choose the link the loop uses
            EXPECT_FALSE(Send());
            EXPECT_FALSE(Get());
            EXPECT_FALSE(Go());
            EXPECT_FALSE(SelectTarget(MAINP_EEPROM));
            EXPECT_FALSE(plat::test::CommitValue(parap(), PARAP_CALCMODE, 2));
            EXPECT_TRUE(Dimmed(ifp(), INTERFACEP_TRY));
            EXPECT_TRUE(Dimmed(ifp(), INTERFACEP_DISCARD));
            for (int c : {INTERFACEP_PROTOCOL, INTERFACEP_COMPORT, INTERFACEP_SERVER, INTERFACEP_PORT})
                EXPECT_TRUE(Dimmed(ifp(), c)) << c;
            tried = true;
            EXPECT_TRUE(Click(MAINP_STOP));
        });
    ASSERT_TRUE(Go());
    EXPECT_TRUE(tried);
    for (auto o : Orders())
        EXPECT_EQ(o, 5);
    // The EEPROM selector was refused, so the target is still RAM.
    EXPECT_EQ(S.target, RAM);
}

TEST_P(Wired, GoWithASilentSensorEndsInATimeOut) {
    StartWith(GetParam());
    sensor.clearLog();
    testsupport::SensorClock fast(sensor, 20);
    // The third data request gets no reply, so the loop ends on it with a time-out.
    sensor.pushFault(Fault::silence().atRequest(sensor.requestCount() + 3));
    ASSERT_TRUE(Go());
    EXPECT_EQ(Orders(), (std::vector<std::uint16_t>{5, 5, 5}));
    ExpectTimeoutReport();
    ExpectButtonsFree();
}

TEST_F(ColourTest, AReplyThatIsNoDataFrameIsNotShownAndEndsTheLoop) {
    StartWith(Wire::Pty);
    sensor.setDataBlock(DataBlock(3));
    sensor.clearLog();
    Params other = DataBlock(9);
    // A valid parameter reply, order 3, sent where a data frame was asked for; its colour number 9
    // must never reach the panel.
    std::string bad = ParamsReply(other, 0x00AA, 3);  // a parameter reply where data was asked
    sensor.pushFault(Fault::replaceReply(bad).atRequest(sensor.requestCount() + 2));
    ASSERT_TRUE(Go());
    // The loop stops on the second frame, the bad one.
    EXPECT_EQ(Orders(), (std::vector<std::uint16_t>{5, 5}));
    EXPECT_EQ(Int(datap(), DATAP_COLNO), 3);  // the first frame, not the bad one
    ExpectTimeoutReport();
}

TEST_F(ColourTest, ClosingTheMainPanelEndsTheLoopAndThenTheProgram) {
    StartWith(Wire::Tcp);
    sensor.clearLog();
    plat::test::When([&] { return sensor.requests().size() >= 2; },
                     [&] { EXPECT_TRUE(plat::test::ClosePanel(mainp())); });
    ASSERT_TRUE(Go());
    // Closing the main panel ends the loop and asks the event loop to quit.
    EXPECT_EQ(S.poll, 0);
    EXPECT_TRUE(plat::QuitRequested());
    EXPECT_EQ(plat::RunUserInterface(), 0);  // returns at once: the quit came first
    EXPECT_FALSE(plat::QuitRequested());
}

TEST_F(ColourTest, ConnectStopsTheLoop) {
    StartWith(Wire::Tcp);
    sensor.clearLog();
    plat::test::When([&] { return sensor.requests().size() >= 2; },
                     [&] { EXPECT_TRUE(Click(MAINP_CONNECT)); });
    ASSERT_TRUE(Go());
    EXPECT_EQ(S.poll, 0);
    // CONNECT shows the interface panel; the status stays kVersion because the loop was stopped,
    // not failed.
    EXPECT_TRUE(InterfaceShown());
    EXPECT_EQ(DataStatus(), kVersion);  // stopped, not failed
}

// Wired runs on both wires.
INSTANTIATE_TEST_SUITE_P(Colour, Wired, ::testing::Values(Wire::Pty, Wire::Tcp), WireTestName);

}  // namespace
