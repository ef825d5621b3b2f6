// QvHuex3V63's mean-value teach panel with its real panels: the live loop it starts, CAPTURE, UNDO,
// RESET, hand-edited cells, the labels per calculation mode, TEACH TO TABLE into the teach table and
// on to the sensor with SEND, and what it refuses.
#include <QImage>
#include <cmath>
#include <functional>

#include "tests/colour-scope/colour_fixture.h"

using namespace colourtest;

namespace {

// Drives the teach panel through the handle in S.teachpanel. It writes a measurement into the
// S.data* fields before each CAPTURE and reads the values and mean tables back cell by cell.
// Work() recomputes the expected means and deltas independently from the same cells.
class MeanTeachPanel : public ColourTest {
  protected:
    // Read on every call, so it always gives the handle the program assigned to the teach panel at
    // start-up.
    int tp() const { return S.teachpanel; }

    // Tcp is the default wire; the parameterised test passes its own. A failed ASSERT here returns
    // only from this helper, not from the calling test.
    void StartOnTheTeachTable(Wire w = Wire::Tcp) {
        StartWith(w);
        ASSERT_TRUE(Click(MAINP_TEACHTABLE));
    }

    // Opens the panel; the live loop it starts is stopped at once.
    void OpenStopped() {
        // The action is registered before the click so that STOP is pressed while the loop that
        // TEACHMEANVAL starts is running (S.poll == 1).
        plat::test::When([] { return S.poll == 1; }, [this] { EXPECT_TRUE(Click(MAINP_STOP)); });
        ASSERT_TRUE(plat::test::Click(ttp(), TTP_TEACHMEANVAL));
        // Drops any When action that has not fired yet, so a leftover STOP cannot fire in a later
        // step.
        plat::test::ClearQueuedActions();
        ASSERT_TRUE(plat::PanelVisible(tp()));
    }

    // CAPTURE with this measurement as the last one the live loop unpacked.
    void Capture(const CaptureRow& v) {
        // CAPTURE copies the last unpacked measurement from these six fields. The CaptureRow order
        // is R, G, B, X, Y, INT, matching the CAPTURE help text.
        S.dataR = v[0];
        S.dataG = v[1];
        S.dataB = v[2];
        S.dataX = v[3];
        S.dataY = v[4];
        S.dataINT = v[5];
        ASSERT_TRUE(plat::test::Click(tp(), TEACHP_CAPTURE));
    }

    // Columns 1..6 of the table row go into CaptureRow indices 0..5, each narrowed to 16 bits.
    CaptureRow TableRow(int table, int row) const {
        CaptureRow r{};
        for (int c = 1; c <= 6; ++c)
            r[static_cast<std::size_t>(c - 1)] = static_cast<std::uint16_t>(Cell(tp(), table, c, row));
        return r;
    }
    CaptureRow Means() const { return TableRow(TEACHP_MEAN, 1); }
    int N() const { return Int(tp(), TEACHP_COUNTER); }
    int D() const { return Int(tp(), TEACHP_DELTAXY); }
    int I() const { return Int(tp(), TEACHP_DELTAINT); }

    // Means, D and I worked out here from the cells of rows 1..n.
    struct Expected {
        CaptureRow means{};
        int D = 0, I = 0;
    };
    Expected Work(bool threeD) const {
        Expected e;
        const int n = N();
        // With nothing captured, everything stays zero and no division by n happens; the panel
        // shows the same after RESET.
        if (n == 0) return e;
        for (int c = 0; c < 6; ++c) {
            long long sum = 0;
            for (int r = 1; r <= n; ++r)
                sum += TableRow(TEACHP_VALUES, r)[static_cast<std::size_t>(c)];
            e.means[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(sum / n);
        }
        for (int r = 1; r <= n; ++r) {
            const CaptureRow row = TableRow(TEACHP_VALUES, r);
            const double dx = double(row[3]) - e.means[3], dy = double(row[4]) - e.means[4],
                         di = std::fabs(double(row[5]) - e.means[5]);
            e.I = std::max(e.I, static_cast<int>(di));
            const double d = std::sqrt(dx * dx + dy * dy + (threeD ? di * di : 0.0));
            e.D = std::max(e.D, std::min(65535, static_cast<int>(d)));
        }
        return e;
    }
};

// Runs the same test body once per Wire value.
class MeanTeachWired : public MeanTeachPanel, public ::testing::WithParamInterface<Wire> {};

// Gives each instance a readable suffix instead of its index.
std::string WireTestName(const ::testing::TestParamInfo<Wire>& info) {
    return WireName(info.param);
}

// The panel's button runs the live loop; twenty captures of a moving colour, their means, TEACH TO
// TABLE into row 5 and SEND to the sensor.
TEST_P(MeanTeachWired, LiveCapturesTaughtAndSent) {
    StartOnTheTeachTable(GetParam());
    // Two different colour readings make successive frames differ. The captured X and Y values
    // therefore spread, and D comes out above zero.
    sensor.setPath(
        {{sim::ColourReading::fromRaw(1200, 900, 600), 7}, {sim::ColourReading::fromRaw(800, 1100, 900), 7}},
        sim::PathOptions{true, 0.0});
    int captures = 0;
    std::uint64_t last = 0;
    // Each capture records the frame count and re-arms itself to wait for two newer frames, so no
    // two captures take the same measurement. The twentieth clicks STOP, which ends the loop and
    // lets the TEACHMEANVAL click below return.
    std::function<void()> capture = [&] {
        EXPECT_TRUE(plat::test::Click(tp(), TEACHP_CAPTURE));
        last = sensor.dataFrameCount();
        if (++captures == 20) {
            EXPECT_TRUE(Click(MAINP_STOP));
            return;
        }
        plat::test::When([&] { return sensor.dataFrameCount() >= last + 2; }, capture);
    };
    // The first capture waits until the loop runs and two frames have arrived.
    plat::test::When([&] { return S.poll == 1 && sensor.dataFrameCount() >= 2; }, capture);
    ASSERT_TRUE(plat::test::Click(ttp(), TTP_TEACHMEANVAL));
    plat::test::ClearQueuedActions();
    // Stops here if the loop ended early, since the table checks below assume twenty rows.
    ASSERT_EQ(captures, 20);
    ExpectButtonsFree();

    EXPECT_EQ(N(), 20);
    for (int r = 1; r <= 20; ++r)
        EXPECT_NE(TableRow(TEACHP_VALUES, r)[3], 0) << r;
    EXPECT_EQ(TableRow(TEACHP_VALUES, 21), CaptureRow{});
    const Expected e = Work(false);
    EXPECT_EQ(Means(), e.means);
    EXPECT_EQ(D(), e.D);
    EXPECT_EQ(I(), e.I);
    EXPECT_GT(e.D, 0);  // the colour moved

    const std::string png =
        testsupport::ScreenshotDir() + "/QvHuex3V63-mean-teach-" + WireName(GetParam()) + ".png";
    ASSERT_TRUE(plat::test::GrabPanel(tp(), png));
    EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());

    ASSERT_TRUE(plat::test::CommitValue(tp(), TEACHP_ROWNO, 5));
    ASSERT_TRUE(plat::test::CommitValue(tp(), TEACHP_CTOWITH, 1));  // D
    ASSERT_TRUE(plat::test::CommitValue(tp(), TEACHP_ITOWITH, 2));  // I + VALUE ITO
    ASSERT_TRUE(plat::test::CommitValue(tp(), TEACHP_VALUEITO, 100));
    ASSERT_TRUE(plat::test::Click(tp(), TEACHP_TEACHTOTABLE));
    // Taught layout: X mean, Y mean, D, INT mean, I + 100. The last column keeps the sensor's
    // value for row 5.
    const Row taught{e.means[3],
                     e.means[4],
                     static_cast<std::uint16_t>(e.D),
                     e.means[5],
                     static_cast<std::uint16_t>(e.I + 100),
                     SensorRow(5)[5]};
    EXPECT_EQ(PanelRow(5), taught);
    // Only the chosen row is written; its neighbours still match the sensor.
    EXPECT_EQ(PanelRow(4), SensorRow(4));
    EXPECT_EQ(PanelRow(6), SensorRow(6));
    // S.ctt indices 25 and 29 hold row 5's first and fifth values; they change together with the
    // panel table.
    EXPECT_EQ(S.ctt[25], taught[0]);  // the variables follow the panel
    EXPECT_EQ(S.ctt[29], taught[4]);

    // After clearing the log, the sensor's row 5 can only have come from this SEND.
    sensor.clearLog();
    ASSERT_TRUE(Send());
    EXPECT_EQ(sensor.teachRow(5),
              (sim::TeachRow{taught[0], taught[1], taught[2], taught[3], taught[4], taught[5]}));
}

INSTANTIATE_TEST_SUITE_P(Wires, MeanTeachWired, ::testing::Values(Wire::Pty, Wire::Tcp), WireTestName);

// Opening the panel while GO's loop runs must not start a second loop.
TEST_F(MeanTeachPanel, OpeningWhileGoRunsStartsNoSecondLoop) {
    StartOnTheTeachTable();
    bool opened = false;
    int loopsBefore = 0;
    plat::test::When([] { return S.poll == 1; },
                     [&] {
                         // S.transferHeld records that GO's loop was holding the transfer when the
                         // panel was opened.
                         loopsBefore = S.transferHeld ? 1 : 0;
                         opened = plat::test::Click(ttp(),
                                                    TTP_TEACHMEANVAL);  // returns at once: GO's loop goes on
                         EXPECT_EQ(S.poll, 1);
                         EXPECT_TRUE(Click(MAINP_STOP));
                     });
    ASSERT_TRUE(Go());
    EXPECT_TRUE(opened);
    EXPECT_EQ(loopsBefore, 1);
    EXPECT_TRUE(plat::PanelVisible(tp()));
    ExpectButtonsFree();
}

// Over a hundred captures of X = 1..100, the mean X is 5050 / 100 = 50.
TEST_F(MeanTeachPanel, CounterStartsAtZeroAndStopsAt100) {
    StartOnTheTeachTable();
    EXPECT_EQ(N(), 0);
    OpenStopped();
    for (int i = 1; i <= 100; ++i)
        Capture({1, 2, 3, static_cast<std::uint16_t>(i), 10, 20});
    EXPECT_EQ(N(), 100);
    EXPECT_EQ(Means()[3], 50);         // (1 + ... + 100) / 100, truncated
    Capture({1, 2, 3, 1000, 10, 20});  // the 101st replaces row 100
    EXPECT_EQ(N(), 100);
    EXPECT_EQ(TableRow(TEACHP_VALUES, 100)[3], 1000);
    EXPECT_EQ(TableRow(TEACHP_VALUES, 99)[3], 99);
    // Row 100 now holds 1000 instead of 100: (4950 + 1000) / 100 = 59.
    EXPECT_EQ(Means()[3], (4950 + 1000) / 100);
    EXPECT_EQ(D(), Work(false).D);

    // A counter beyond 100 (only from outside) counts as 100.
    plat::SetCtrlVal(tp(), TEACHP_COUNTER, 500);
    Capture({1, 2, 3, 7, 10, 20});
    EXPECT_EQ(N(), 100);
    EXPECT_EQ(TableRow(TEACHP_VALUES, 100)[3], 7);
}

TEST_F(MeanTeachPanel, UndoResetAndHandEditedCells) {
    StartOnTheTeachTable();
    OpenStopped();
    Capture({10, 20, 30, 13, 14, 20});
    Capture({12, 22, 32, 7, 6, 10});
    Capture({50, 50, 50, 100, 100, 100});
    EXPECT_EQ(N(), 3);
    ASSERT_TRUE(plat::test::Click(tp(), TEACHP_UNDO));
    EXPECT_EQ(N(), 2);
    EXPECT_EQ(TableRow(TEACHP_VALUES, 3), CaptureRow{});
    EXPECT_EQ(Means(), (CaptureRow{11, 21, 31, 10, 10, 15}));
    EXPECT_EQ(D(), 5);
    EXPECT_EQ(I(), 5);

    // A hand edit of a captured row counts at once; a cell beyond row n is not read.
    ASSERT_TRUE(plat::test::EditTableCell(tp(), TEACHP_VALUES, 4, 2, 27));
    EXPECT_EQ(Means()[3], 20);
    EXPECT_EQ(D(), Work(false).D);
    // Row 5 lies beyond n = 2, so this edit leaves the mean unchanged.
    ASSERT_TRUE(plat::test::EditTableCell(tp(), TEACHP_VALUES, 4, 5, 60000));
    EXPECT_EQ(Means()[3], 20);
    // Edits at the 16-bit edge: the sums do not wrap.
    ASSERT_TRUE(plat::test::EditTableCell(tp(), TEACHP_VALUES, 6, 1, 65535));
    ASSERT_TRUE(plat::test::EditTableCell(tp(), TEACHP_VALUES, 6, 2, 65535));
    EXPECT_EQ(Means()[5], 65535);

    // RESET flashes red, then clears everything.
    int flash = 0;
    // Reads the button colour after the first event pass inside RESET, while the red flash is
    // still showing.
    plat::test::AfterProcessEvents(
        1, [&] { plat::GetCtrlAttribute(tp(), TEACHP_RESET, plat::ATTR_CMD_BUTTON_COLOR, flash); });
    ASSERT_TRUE(plat::test::Click(tp(), TEACHP_RESET));
    EXPECT_EQ(flash, 0xFF0000);
    int colour = 0;
    plat::GetCtrlAttribute(tp(), TEACHP_RESET, plat::ATTR_CMD_BUTTON_COLOR, colour);
    EXPECT_EQ(colour, 0xE0E0E0);
    EXPECT_EQ(N(), 0);
    // Row 5 holds the hand edit from above; RESET clears it as well.
    for (int r : {1, 2, 5, 100})
        EXPECT_EQ(TableRow(TEACHP_VALUES, r), CaptureRow{}) << r;
    EXPECT_EQ(Means(), CaptureRow{});
    EXPECT_EQ(D(), 0);
    EXPECT_EQ(I(), 0);

    // Undo with nothing captured keeps n at 0.
    ASSERT_TRUE(plat::test::Click(tp(), TEACHP_UNDO));
    EXPECT_EQ(N(), 0);
}

// Per calculation mode: labels, hidden intensity controls, D in two or three dimensions, and the
// columns TEACH TO TABLE writes.
struct ModeCase {
    // Fields: calculation mode to commit; expected column-4 and delta labels; whether the
    // intensity controls show; expected D for the two captures below.
    int calcmode;
    const char* xLabel;
    const char* dLabel;
    bool intensityShown;
    int D;
    Row row;  // teach-table row 3 after TEACH TO TABLE (value sources, VALUE CTO 100, VALUE ITO 200)
};
// Lets gtest print the case by mode and label instead of raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "calculation mode " << c.calcmode << " (" << c.dLabel << ")";
}

class MeanTeachModes : public MeanTeachPanel, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MeanTeachModes, LabelsDeltasAndTheTaughtRow) {
    const ModeCase& m = GetParam();
    // Mode 0 is left as start-up sets it; every other mode is committed on the parameter panel
    // first.
    StartOnTheTeachTable();
    ASSERT_TRUE(Click(MAINP_PARA));
    if (m.calcmode != 0) {
        ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, m.calcmode));
    }
    ASSERT_TRUE(Click(MAINP_TEACHTABLE));
    // Taken before teaching, to supply the columns this mode does not write.
    const Row before = PanelRow(3);
    OpenStopped();
    std::string label;
    plat::GetTableColumnAttribute(tp(), TEACHP_VALUES, 4, plat::ATTR_LABEL_TEXT, label);
    EXPECT_EQ(label, m.xLabel);
    plat::GetCtrlAttribute(tp(), TEACHP_DELTAXY, plat::ATTR_LABEL_TEXT, label);
    EXPECT_EQ(label, m.dLabel);
    for (int c : {TEACHP_DELTAINT, TEACHP_ITOWITH, TEACHP_VALUEITO})
        EXPECT_EQ(Visible(tp(), c), m.intensityShown) << c;

    // The same two rows as the worked example in Work(): D = 5 in 2-D, 7 in 3-D.
    Capture({0, 0, 0, 13, 14, 20});
    Capture({0, 0, 0, 7, 6, 10});
    EXPECT_EQ(D(), m.D);
    ASSERT_TRUE(plat::test::CommitValue(tp(), TEACHP_ROWNO, 3));
    ASSERT_TRUE(plat::test::CommitValue(tp(), TEACHP_VALUECTO, 100));
    if (m.intensityShown) {
        ASSERT_TRUE(plat::test::CommitValue(tp(), TEACHP_VALUEITO, 200));
    }
    ASSERT_TRUE(plat::test::Click(tp(), TEACHP_TEACHTOTABLE));
    // In 3-D rows, the INT mean goes to column 2 and VALUE CTO to column 3. In 2-D rows, VALUE CTO
    // is column 2 and VALUE ITO column 4.
    Row want = m.row;
    want[5] = before[5];
    if (!m.intensityShown) want[4] = before[4];  // no intensity tolerance in 3-D
    EXPECT_EQ(PanelRow(3), want);
}

INSTANTIATE_TEST_SUITE_P(MeanTeach, MeanTeachModes,
                         ::testing::Values(ModeCase{0, "X", "d (X/Y)", true, 5, {10, 10, 100, 15, 200, 0}},
                                           ModeCase{1, "s", "d (s/i)", true, 5, {10, 10, 100, 15, 200, 0}},
                                           ModeCase{2, "X", "d (X/Y/INT)", false, 7, {10, 10, 15, 100, 0, 0}},
                                           ModeCase{
                                               3, "s", "d (s/i/INT)", false, 7, {10, 10, 15, 100, 0, 0}}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.calcmode); });

// Evaluation mode 2 dims the colour-tolerance controls; teaching still writes 40 as the colour
// tolerance, and row 0 is accepted.
TEST_F(MeanTeachPanel, FixedToleranceModeDimsTheColourToleranceAndWrites40) {
    StartOnTheTeachTable();
    ASSERT_TRUE(Click(MAINP_PARA));
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_EVALMODE, 2));
    ASSERT_TRUE(Click(MAINP_TEACHTABLE));
    OpenStopped();
    EXPECT_TRUE(Dimmed(tp(), TEACHP_CTOWITH));
    EXPECT_TRUE(Dimmed(tp(), TEACHP_VALUECTO));
    Capture({0, 0, 0, 500, 600, 700});
    ASSERT_TRUE(plat::test::CommitValue(tp(), TEACHP_ROWNO, 0));
    ASSERT_TRUE(plat::test::Click(tp(), TEACHP_TEACHTOTABLE));
    EXPECT_EQ(PanelRow(0)[2], 40);
    EXPECT_EQ(PanelRow(0)[0], 500);
}

// Source 3 for both tolerances keeps the row's existing colour and intensity tolerances; only X, Y
// and INT change.
TEST_F(MeanTeachPanel, NoChangeKeepsTheRowsTolerances) {
    StartOnTheTeachTable();
    OpenStopped();
    Capture({0, 0, 0, 300, 400, 500});
    ASSERT_TRUE(plat::test::CommitValue(tp(), TEACHP_ROWNO, 14));
    ASSERT_TRUE(plat::test::CommitValue(tp(), TEACHP_CTOWITH, 3));
    ASSERT_TRUE(plat::test::CommitValue(tp(), TEACHP_ITOWITH, 3));
    ASSERT_TRUE(plat::test::Click(tp(), TEACHP_TEACHTOTABLE));
    const Row r = PanelRow(14);
    EXPECT_EQ(r, (Row{300, 400, SensorRow(14)[2], 500, SensorRow(14)[4], SensorRow(14)[5]}));
}

// With n = 0, TEACH TO TABLE shows one ATTENTION! popup and no row of the table changes.
TEST_F(MeanTeachPanel, TeachToTableWithNothingCapturedIsRefused) {
    StartOnTheTeachTable();
    OpenStopped();
    popups.popups.clear();
    ASSERT_TRUE(plat::test::Click(tp(), TEACHP_TEACHTOTABLE));
    ASSERT_EQ(popups.popups.size(), 1u);
    EXPECT_EQ(popups.popups[0].title, "ATTENTION!");
    for (int r = 0; r < kAnzVec; ++r)
        EXPECT_EQ(PanelRow(r), SensorRow(r)) << r;
}

// Closing only hides the panel; reopening shows the earlier capture still in row 1.
TEST_F(MeanTeachPanel, CloseButtonAndCloseBoxHideThePanelAndKeepTheCaptures) {
    StartOnTheTeachTable();
    OpenStopped();
    Capture({1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(plat::test::Click(tp(), TEACHP_CLOSE));
    EXPECT_FALSE(plat::PanelVisible(tp()));
    OpenStopped();
    EXPECT_EQ(N(), 1);
    EXPECT_EQ(TableRow(TEACHP_VALUES, 1), (CaptureRow{1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(plat::test::ClosePanel(tp()));
    EXPECT_FALSE(plat::PanelVisible(tp()));
}

// Each right click shows its help text and nothing else; the counter stays at zero.
TEST_F(MeanTeachPanel, HelpTextsOnRightClick) {
    StartOnTheTeachTable();
    OpenStopped();
    popups.popups.clear();
    ASSERT_TRUE(plat::test::RightClick(tp(), TEACHP_RESET));
    ASSERT_TRUE(plat::test::RightClick(ttp(), TTP_TEACHMEANVAL));
    ASSERT_TRUE(plat::test::RightClick(tp(), TEACHP_CAPTURE));
    EXPECT_TRUE(popups.contains("INFO!", " Set all table cell to 0."));
    EXPECT_TRUE(popups.contains("INFO!", " Opens a panel to teach a mean value. "));
    EXPECT_TRUE(popups.contains(
        "INFO!", " Get frame of R,G,B,X,Y,INT \n respectively R,G,B,s,i,M \n and assign to table. "));
    EXPECT_EQ(N(), 0);  // a right click does nothing else
}

}  // namespace
