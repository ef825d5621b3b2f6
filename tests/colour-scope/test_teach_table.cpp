// The teach table (TEACH DATA TO and its default tolerances, column labels), the colour-group
// checks and the mean-value teach arithmetic.

#include "colour-scope/core/colour_groups.h"
#include "colour-scope/core/mean_teach.h"
#include "colour-scope/core/teach_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace colourscope;

// ---- TEACH DATA TO ----

struct TeachCase {
    // Each case is one call of TeachDataToRow with the fixed row and measurement and these three
    // modes.
    std::uint16_t evalmode, calcmode, pmode;
    TeachRow expected;  // from the row (9, 9, 9, 9, 9) with X 1200, Y 900, INT 2500
};
void PrintTo(const TeachCase& c, std::ostream* os) {
    *os << "evaluation mode " << c.evalmode << ", calculation mode " << c.calcmode << ", pmode " << c.pmode;
}

class TeachDataTo : public ::testing::TestWithParam<TeachCase> {};

// Every case starts from the row (9, 9, 9, 9, 9), so a 9 in the result marks a word the call left
// alone.
TEST_P(TeachDataTo, WritesMeasurementAndDefaults) {
    const TeachCase& c = GetParam();
    const TeachRow got = TeachDataToRow({9, 9, 9, 9, 9}, 1200, 900, 2500, c.evalmode, c.calcmode, c.pmode);
    EXPECT_EQ(got, c.expected);
}

// In calculation modes 0 and 1 the row becomes X, Y, colour tolerance, INT, intensity tolerance;
// in modes 2 and 3 it becomes X, Y, INT, tolerance, with word 4 kept. The colour tolerance is 200
// in evaluation mode 1, 40 in mode 2 and 100 otherwise. In calculation mode 0 the intensity
// tolerance is 200 with pmode 0 and 100 with pmode 1 in evaluation modes 1 and 2, but 100 and 50
// in the others; calculation mode 1 gives 50 in each case shown.
INSTANTIATE_TEST_SUITE_P(
    TeachTable, TeachDataTo,
    ::testing::Values(
        // evaluation mode 1
        TeachCase{1, 0, 0, {1200, 900, 200, 2500, 200}}, TeachCase{1, 0, 1, {1200, 900, 200, 2500, 100}},
        TeachCase{1, 1, 0, {1200, 900, 200, 2500, 50}}, TeachCase{1, 1, 1, {1200, 900, 200, 2500, 50}},
        TeachCase{1, 2, 0, {1200, 900, 2500, 200, 9}}, TeachCase{1, 3, 1, {1200, 900, 2500, 200, 9}},
        // evaluation mode 2: the fixed tolerance
        TeachCase{2, 0, 0, {1200, 900, 40, 2500, 200}}, TeachCase{2, 0, 1, {1200, 900, 40, 2500, 100}},
        TeachCase{2, 1, 0, {1200, 900, 40, 2500, 50}}, TeachCase{2, 2, 0, {1200, 900, 2500, 40, 9}},
        TeachCase{2, 3, 0, {1200, 900, 2500, 40, 9}},
        // any other evaluation mode
        TeachCase{0, 0, 0, {1200, 900, 100, 2500, 100}}, TeachCase{3, 0, 1, {1200, 900, 100, 2500, 50}},
        TeachCase{3, 0, 7, {1200, 900, 100, 2500, 50}}, TeachCase{0, 1, 0, {1200, 900, 100, 2500, 50}},
        TeachCase{3, 2, 0, {1200, 900, 2500, 100, 9}}, TeachCase{9, 3, 0, {1200, 900, 2500, 100, 9}},
        // a mode outside 0..3 writes only X and Y
        TeachCase{1, 4, 0, {1200, 900, 9, 9, 9}}),
    [](const auto& info) {
        // Builds the test name from the three modes, such as Eval1_Calc0_Pmode1.
        const TeachCase& c = info.param;
        return "Eval" + std::to_string(c.evalmode) + "_Calc" + std::to_string(c.calcmode) + "_Pmode" +
               std::to_string(c.pmode);
    });

// After a successful teach the row moves on by one but stops at 14, the last of rows 0 to 14;
// without success it stays where it is.
TEST(TeachTable, RowNumberAfterTeach) {
    EXPECT_EQ(NextTeachRowNumber(5, true), 6);
    EXPECT_EQ(NextTeachRowNumber(13, true), 14);
    EXPECT_EQ(NextTeachRowNumber(14, true), 14);
    EXPECT_EQ(NextTeachRowNumber(5, false), 5);
    EXPECT_TRUE(IsTeachRow(0));
    EXPECT_TRUE(IsTeachRow(14));
    EXPECT_FALSE(IsTeachRow(15));
    EXPECT_FALSE(IsTeachRow(-1));
}

// Teach row r occupies words 5r to 5r+4 of the model, so row 14 ends at word 74; row 15 lies
// outside, so setting it changes nothing and reading it gives an all-zero row.
TEST(TeachTable, RowsOfTheModelAndOutOfRangeRows) {
    std::array<std::uint16_t, kCttWords> ctt{};
    SetTeachRow(ctt, 14, {1, 2, 3, 4, 5});
    EXPECT_EQ(ctt[70], 1);
    EXPECT_EQ(ctt[74], 5);
    EXPECT_EQ(GetTeachRow(ctt, 14), (TeachRow{1, 2, 3, 4, 5}));
    const auto before = ctt;
    SetTeachRow(ctt, 15, {9, 9, 9, 9, 9});
    EXPECT_EQ(ctt, before);
    EXPECT_EQ(GetTeachRow(ctt, 15), (TeachRow{}));
}

TEST(TeachTable, ColumnLabelsAndTolerancePosition) {
    // Puts a "|" after each label, so the empty fifth label of modes 2 and 3 shows as "||".
    auto joined = [](std::uint16_t mode) {
        std::string s;
        const auto labels = TeachColumnLabels(mode);
        for (const char* l : *labels)
            s += std::string(l) + "|";
        return s;
    };
    EXPECT_EQ(joined(0), "X|Y|CTO|INT|ITO|");
    EXPECT_EQ(joined(1), "s|i|siTO|M|MTO|");
    EXPECT_EQ(joined(2), "X|Y|INT|TOL||");
    EXPECT_EQ(joined(3), "s|i|M|TOL||");
    // Mode 4 has no labels at all.
    EXPECT_FALSE(TeachColumnLabels(4));
    // The tolerance column is where the labels put CTO or siTO (index 2) in modes 0 and 1, and TOL
    // (index 3) in modes 2 and 3.
    EXPECT_EQ(TolerancePosition(0), 2);
    EXPECT_EQ(TolerancePosition(1), 2);
    EXPECT_EQ(TolerancePosition(2), 3);
    EXPECT_EQ(TolerancePosition(3), 3);
}

// ---- colour groups ----

TEST(ColourGroups, AllowedNumbersByOutputMode) {
    // Output mode 1 allows group numbers up to 14, modes 0 and 2 up to 3; in modes 0 and 2 a
    // number above 3 warns, while in mode 1 neither 14 nor 0xFFFF warns.
    EXPECT_EQ(MaxGroupNumber(1), 14);
    EXPECT_EQ(MaxGroupNumber(0), 3);
    EXPECT_EQ(MaxGroupNumber(2), 3);
    EXPECT_TRUE(GroupNumberWarns(5, 0));
    EXPECT_TRUE(GroupNumberWarns(4, 2));
    EXPECT_FALSE(GroupNumberWarns(3, 2));
    EXPECT_FALSE(GroupNumberWarns(14, 1));
    EXPECT_FALSE(GroupNumberWarns(0xFFFF, 1));
}

// With groups off, a first argument of 5 warns in output modes 0 and 2 and one of 4 does not;
// output mode 1, or groups on, clears this warning.
TEST(ColourGroups, ActiveRowWarnings) {
    std::array<std::uint16_t, kAnzVec> groups{};
    // too many rows for the direct outputs without groups
    EXPECT_TRUE(CheckMaxVecNo(5, 0, 0, groups).maxColNoTooHigh);
    EXPECT_TRUE(CheckMaxVecNo(5, 2, 0, groups).maxColNoTooHigh);
    EXPECT_FALSE(CheckMaxVecNo(4, 0, 0, groups).maxColNoTooHigh);
    EXPECT_FALSE(CheckMaxVecNo(5, 1, 0, groups).maxColNoTooHigh);
    EXPECT_FALSE(CheckMaxVecNo(5, 0, 1, groups).maxColNoTooHigh);
    // with groups on, any row's group (active or not) above 3 outside BINARY
    EXPECT_FALSE(CheckMaxVecNo(5, 2, 1, groups).groupOutOfRange);
    // Row 12 lies beyond a first argument of 1, yet its group 7 still warns in output mode 2 with
    // groups on.
    groups[12] = 7;
    EXPECT_TRUE(CheckMaxVecNo(1, 2, 1, groups).groupOutOfRange);
    EXPECT_FALSE(CheckMaxVecNo(1, 1, 1, groups).groupOutOfRange);
    EXPECT_FALSE(CheckMaxVecNo(1, 2, 0, groups).groupOutOfRange);
}

// Rows below the second argument get green 0x008000 and the rest red 0xFF0000; with 0 every row is
// red, and row 14 is green when the second argument is 15.
TEST(ColourGroups, RowLabels) {
    EXPECT_EQ(RowLabelColour(0, 4), 0x008000);
    EXPECT_EQ(RowLabelColour(3, 4), 0x008000);
    EXPECT_EQ(RowLabelColour(4, 4), 0xFF0000);
    EXPECT_EQ(RowLabelColour(0, 0), 0xFF0000);
    EXPECT_EQ(RowLabelColour(14, 15), 0x008000);
}

// ---- mean-value teach ----

TEST(MeanTeach, CaptureCounterStopsAt100) {
    // The next capture's 1-based row is one past the count, held at 100 even for 65535 so it never
    // wraps; CaptureCount also holds 250 at 100.
    EXPECT_EQ(CaptureRowNumber(0), 1);
    EXPECT_EQ(CaptureRowNumber(99), 100);
    EXPECT_EQ(CaptureRowNumber(100), 100);
    EXPECT_EQ(CaptureRowNumber(65535), 100);
    EXPECT_EQ(CaptureCount(250), 100);
}

// Undoing from n captures leaves n - 1 (not below 0) and clears row n (at least row 1); from 3 the
// active row becomes 1 and from 10 it becomes 4, and 500 is first held at 100, so row 100 is
// cleared and 99 remain.
TEST(MeanTeach, Undo) {
    const UndoStep three = UndoCapture(3);
    EXPECT_EQ(three.n, 2);
    EXPECT_EQ(three.clearedRow, 3);
    EXPECT_EQ(three.activeRow, 1);
    const UndoStep zero = UndoCapture(0);
    EXPECT_EQ(zero.n, 0);
    EXPECT_EQ(zero.clearedRow, 1);
    const UndoStep ten = UndoCapture(10);
    EXPECT_EQ(ten.activeRow, 4);
    const UndoStep big = UndoCapture(500);  // never a row past the table
    EXPECT_EQ(big.n, 99);
    EXPECT_EQ(big.clearedRow, 100);
}

// Means are truncated: (1 + 2) / 2 = 1.5 gives 1, (3 + 4) / 2 gives 3 and (0 + 1) / 2 gives 0. A
// hundred rows of 65535 sum to 6553500, far beyond 16 bits, and must still average to 65535; no
// rows give no means.
TEST(MeanTeach, MeansTruncate) {
    const std::vector<CaptureRow> rows = {{1, 2, 3, 10, 65535, 0}, {2, 2, 4, 11, 65535, 1}};
    const auto m = CalcMeanValues(rows);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (MeanValues{1, 2, 3, 10, 65535, 0}));
    EXPECT_FALSE(CalcMeanValues({}));

    std::vector<CaptureRow> full(100, CaptureRow{65535, 65535, 65535, 65535, 65535, 65535});
    EXPECT_EQ(CalcMeanValues(full)->meanint, 65535);
}

// The last three fields of a capture are X, Y and INT: the means here are 10, 10 and 15, so each
// row lies (3, 4) from the X/Y mean and 5 from the INT mean. Calculation mode 0 takes the plane
// distance sqrt(9 + 16) = 5, mode 2 adds INT as a third axis, and no rows give distance 0.
TEST(MeanTeach, DistancesIn2DAnd3D) {
    const std::vector<CaptureRow> rows = {{0, 0, 0, 13, 14, 20}, {0, 0, 0, 7, 6, 10}};
    const MeanValues m = *CalcMeanValues(rows);
    EXPECT_EQ(m.meanx, 10);
    EXPECT_EQ(m.meany, 10);
    EXPECT_EQ(m.meanint, 15);
    const MaxDelta d0 = CalcMaxDelta(rows, m, 0);
    EXPECT_EQ(d0.D, 5);
    EXPECT_EQ(d0.I, 5);
    const MaxDelta d2 = CalcMaxDelta(rows, m, 2);
    EXPECT_EQ(d2.D, 7);  // trunc(sqrt(9 + 16 + 25))
    EXPECT_EQ(d2.I, 5);
    EXPECT_EQ(CalcMaxDelta({}, m, 0).D, 0);

    // Hand-edited cells far from the means: the distance shows as 65535 at most.
    const std::vector<CaptureRow> far = {{0, 0, 0, 65535, 65535, 65535}};
    // With all means 0 the three-axis distance is about 113511, so it is held at 65535; the
    // intensity difference is exactly 65535.
    const MaxDelta big = CalcMaxDelta(far, MeanValues{}, 3);
    EXPECT_EQ(big.D, 65535);
    EXPECT_EQ(big.I, 65535);
}

// One call of TeachToTableRow: the two modes and the tolerance sources for colour and intensity.
struct TeachToCase {
    const char* name;
    std::uint16_t calcmode, evalmode, colourSource, intensitySource;
    TeachRow expected;  // from the row (1, 2, 3, 4, 5)
};
void PrintTo(const TeachToCase& c, std::ostream* os) {
    *os << c.name << ": calculation mode " << c.calcmode << ", evaluation mode " << c.evalmode;
}

class TeachToTable : public ::testing::TestWithParam<TeachToCase> {};

// Means X 1000, Y 800, INT 3000, largest distances 30 and 70, typed values 100 and 200; each
// source picks from these for the tolerance it fills.
TEST_P(TeachToTable, MeansAndTolerances) {
    const TeachToCase& c = GetParam();
    TeachToTableInput in;
    in.means = MeanValues{0, 0, 0, 1000, 800, 3000};
    in.delta = MaxDelta{30, 70};
    in.colourSource = c.colourSource;
    in.intensitySource = c.intensitySource;
    in.colourValue = 100;
    in.intensityValue = 200;
    EXPECT_EQ(TeachToTableRow({1, 2, 3, 4, 5}, in, c.calcmode, c.evalmode), c.expected);
}

// Source 0 takes the typed value, 1 the distance, 2 their sum, and 3 or an unknown source keeps
// the row's word. Evaluation mode 2 fixes the colour tolerance at 40 but not the intensity one (70
// in Fixed2D). In calculation modes 2 and 3 the row is X, Y, INT, tolerance with word 4 kept; an
// unknown mode writes only X and Y.
INSTANTIATE_TEST_SUITE_P(MeanTeach, TeachToTable,
                         ::testing::Values(TeachToCase{"Values2D", 0, 0, 0, 0, {1000, 800, 100, 3000, 200}},
                                           TeachToCase{"Deltas2D", 1, 1, 1, 1, {1000, 800, 30, 3000, 70}},
                                           TeachToCase{"Sums2D", 0, 3, 2, 2, {1000, 800, 130, 3000, 270}},
                                           TeachToCase{"Keep2D", 0, 0, 3, 3, {1000, 800, 3, 3000, 5}},
                                           TeachToCase{"Fixed2D", 0, 2, 1, 1, {1000, 800, 40, 3000, 70}},
                                           TeachToCase{"Values3D", 2, 0, 0, 0, {1000, 800, 3000, 100, 5}},
                                           TeachToCase{"Keep3D", 3, 0, 3, 0, {1000, 800, 3000, 4, 5}},
                                           TeachToCase{"Fixed3D", 2, 2, 2, 2, {1000, 800, 3000, 40, 5}},
                                           TeachToCase{
                                               "UnknownRingKeeps", 0, 0, 9, 9, {1000, 800, 3, 3000, 5}},
                                           TeachToCase{"UnknownMode", 7, 0, 0, 0, {1000, 800, 3, 4, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tolerance that does not fit 16 bits is held at 65535, never wrapped to a tiny one.
TEST(MeanTeach, SumsSaturate) {
    // With both distances at 65535, adding the typed values would pass 16 bits, so both tolerance
    // words hold at 65535.
    TeachToTableInput in;
    in.delta = MaxDelta{65535, 65535};
    in.colourSource = kTolDeltaPlusValue;
    in.intensitySource = kTolDeltaPlusValue;
    in.colourValue = 2;
    in.intensityValue = 3;
    const TeachRow row = TeachToTableRow({}, in, 0, 0);
    EXPECT_EQ(row[2], 65535);
    EXPECT_EQ(row[4], 65535);
    // 65533 + 2 and 65532 + 3 land exactly on 65535.
    in.delta = MaxDelta{65533, 65532};
    const TeachRow exact = TeachToTableRow({}, in, 0, 0);
    EXPECT_EQ(exact[2], 65535);
    EXPECT_EQ(exact[4], 65535);
    // 65534 + 2 = 65536 passes 16 bits by one; in calculation mode 2 the single tolerance sits in
    // word 3.
    in.delta = MaxDelta{65534, 65533};
    const TeachRow over = TeachToTableRow({}, in, 2, 0);
    EXPECT_EQ(over[3], 65535);
}

// Modes 0 to 3 have panel labels and mode 4 has none; mode 2 hides the intensity controls and has
// no intensity ring or intensity distance label, while mode 3 labels the intensity distance "d M".
TEST(MeanTeach, PanelLabels) {
    const auto l0 = *TeachPanelLabelsFor(0);
    EXPECT_STREQ(l0.deltaLabel, "d (X/Y)");
    EXPECT_STREQ(l0.colourRing[2], "d (X/Y)+VALUE CTO");
    EXPECT_STREQ(l0.intensityRing[2], "d INT+VALUE ITO");
    EXPECT_TRUE(l0.intensityControlsVisible);
    const auto l1 = *TeachPanelLabelsFor(1);
    EXPECT_STREQ(l1.columns[2], "M");
    EXPECT_STREQ(l1.colourRingLabel, "TEACH siTO WITH");
    EXPECT_STREQ(l1.intensityValueLabel, "VALUE MTO");
    const auto l2 = *TeachPanelLabelsFor(2);
    EXPECT_STREQ(l2.deltaLabel, "d (X/Y/INT)");
    EXPECT_EQ(l2.intDeltaLabel, nullptr);
    EXPECT_EQ(l2.intensityRing[0], nullptr);
    EXPECT_FALSE(l2.intensityControlsVisible);
    const auto l3 = *TeachPanelLabelsFor(3);
    EXPECT_STREQ(l3.deltaLabel, "d (s/i/INT)");
    EXPECT_STREQ(l3.intDeltaLabel, "d M");
    EXPECT_STREQ(l3.colourValueLabel, "VALUE TOL");
    EXPECT_FALSE(TeachPanelLabelsFor(4));
}

}  // namespace
