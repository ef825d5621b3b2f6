// The parameter set: packing into pp and back, ring words, the teach table's two layouts and the
// conversion between them, which starts from the layout the table is shown in.

#include "colour-scope/core/frames.h"
#include "colour-scope/core/parameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using namespace colourscope;

using Row = std::array<std::uint16_t, 5>;
using Ctt = std::array<std::uint16_t, kCttWords>;

// Copies the five words of row r out of the flat teach table, where row r starts at index 5*r: row
// 3 is ctt[15] to ctt[19]. r must lie in 0..kAnzVec-1.
Row RowOf(const Ctt& ctt, int r) {
    Row row{};
    for (int k = 0; k < 5; ++k)
        row[static_cast<std::size_t>(k)] = ctt[static_cast<std::size_t>(5 * r + k)];
    return row;
}

// Builds a table in which every one of the kAnzVec rows equals `row`, so a conversion can be
// checked on each row and a row left out shows up.
Ctt Filled(const Row& row) {
    Ctt ctt{};
    for (int r = 0; r < kAnzVec; ++r)
        for (int k = 0; k < 5; ++k)
            ctt[static_cast<std::size_t>(5 * r + k)] = row[static_cast<std::size_t>(k)];
    return ctt;
}

// Gives every word its own value, so a word packed into the wrong place cannot pass: parameter
// word i is 0x8000+i, teach word i is 2000+i and the group word of row r is 3000+r.
ParameterVars Distinct() {
    ParameterVars v;
    for (int i = 0; i < kParaWords; ++i)
        ParameterWordRef(v, i) = static_cast<std::uint16_t>(0x8000 + i);
    // maxcolno is set back to a small value because reading a block back caps it (20 comes back as
    // 15 below); 0x8006 would not survive the round trip.
    v.maxcolno = 9;
    for (int i = 0; i < kCttWords; ++i)
        v.ctt[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(2000 + i);
    for (int r = 0; r < kAnzVec; ++r)
        v.groupbuf[static_cast<std::size_t>(r)] = static_cast<std::uint16_t>(3000 + r);
    return v;
}

TEST(ParameterSet, WordOrderOfTheBlock) {
    const char* names[] = {"power",    "pmode",      "average", "evalmode", "hold",     "intlim",
                           "maxcolno", "outmode",    "trigger", "exteach",  "calcmode", "dynwinlo",
                           "dynwinhi", "colorgroup", "frei15",  "frei16"};
    ParameterVars v;
    v.power = 1;
    v.pmode = 2;
    v.average = 3;
    v.evalmode = 4;
    v.hold = 5;
    v.intlim = 6;
    v.maxcolno = 7;
    v.outmode = 8;
    v.trigger = 9;
    v.exteach = 10;
    v.calcmode = 11;
    v.dynwinlo = 12;
    v.dynwinhi = 13;
    v.colorgroup = 14;
    v.frei15 = 15;
    v.frei16 = 16;
    // Word i holds i+1, so word 0 is power and word 15 is frei16; a swapped pair of words shows as
    // two failures here.
    for (int i = 0; i < kParaWords; ++i) {
        EXPECT_EQ(ParameterWordValue(v, i), i + 1);
        EXPECT_STREQ(ParameterWordName(i), names[i]);
    }
}

// The packed block keeps the 16 parameter words first, then six words per teach row: the five
// teach words and that row's group word. Row r, word k lands at 16+6r+k and the group word at
// 21+6r, so row 2, word 3 is pp[31] = 2000+13.
TEST(ParameterSet, PackedLayoutOf106Words) {
    const ParameterVars v = Distinct();
    ParaWords pp{};
    CopyVarsToPP(v, pp);
    for (int i = 0; i < kParaWords; ++i)
        EXPECT_EQ(pp[static_cast<std::size_t>(i)], ParameterWordValue(v, i));
    for (int r = 0; r < kAnzVec; ++r) {
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(pp[static_cast<std::size_t>(16 + 6 * r + k)], 2000 + 5 * r + k) << "row " << r;
        EXPECT_EQ(pp[static_cast<std::size_t>(21 + 6 * r)], 3000 + r) << "row " << r;
    }
    // The last of the 106 words is the group word of row 14, since 16 + 6*15 = 106.
    EXPECT_EQ(pp[105], 3014);
}

TEST(ParameterSet, FileBlockBackIntoTheVariables) {
    const ParameterVars v = Distinct();
    ParaWords pp{};
    CopyVarsToPP(v, pp);
    ParameterVars back;
    CopyFileParatoVars(pp, back);
    // The full round trip must give back every field, because Distinct keeps maxcolno within the
    // cap.
    EXPECT_EQ(back, v);

    // A maxcolno above the cap is read back as 15, not as the value in the block.
    pp[kWordMaxcolno] = 20;
    CopyFileParatoVars(pp, back);
    EXPECT_EQ(back.maxcolno, 15);
}

// An all-zero block has no ring word out of range, and neither do the values set below. Power is
// no ring, so even 65535 is not reported for it.
TEST(ParameterSet, RingWords) {
    ParaWords pp{};
    EXPECT_FALSE(RingWordOutOfRange(pp));
    pp[kWordPmode] = 1;
    pp[kWordEvalmode] = 3;
    pp[kWordOutmode] = 2;
    pp[kWordTrigger] = 5;
    pp[kWordExteach] = 3;
    pp[kWordCalcmode] = 3;
    pp[kWordColorgroup] = 1;
    pp[kWordPower] = 65535;  // not a ring
    EXPECT_FALSE(RingWordOutOfRange(pp));
    // Each pass puts a single ring one past its last value on a copy in which every other ring is
    // in range. The word found must therefore be that ring.
    for (const RingWord& ring : kRingWords) {
        ParaWords bad = pp;
        bad[static_cast<std::size_t>(ring.word)] = static_cast<std::uint16_t>(ring.last + 1);
        const auto found = RingWordOutOfRange(bad);
        ASSERT_TRUE(found) << ParameterWordName(ring.word);
        EXPECT_EQ(found->word, ring.word);
    }
    // External trigger holds for 2 and 5 and not for the neighbours 1 and 6, so both ends of the
    // range are checked.
    EXPECT_TRUE(IsExtTrigger(2));
    EXPECT_TRUE(IsExtTrigger(5));
    EXPECT_FALSE(IsExtTrigger(1));
    EXPECT_FALSE(IsExtTrigger(6));
}

// Modes 0 and 1 show a two-dimensional table and 2 and 3 a three-dimensional one; 4 has no layout.
// The tolerance and intensity columns trade places between the two layouts, and the odd modes form
// the Si family.
TEST(CalcMode, LayoutsAndColumns) {
    EXPECT_EQ(LayoutOf(0), TableLayout::TwoD);
    EXPECT_EQ(LayoutOf(1), TableLayout::TwoD);
    EXPECT_EQ(LayoutOf(2), TableLayout::ThreeD);
    EXPECT_EQ(LayoutOf(3), TableLayout::ThreeD);
    EXPECT_FALSE(LayoutOf(4));
    EXPECT_EQ(ColourToleranceColumn(TableLayout::TwoD), 3);
    EXPECT_EQ(ColourToleranceColumn(TableLayout::ThreeD), 4);
    EXPECT_EQ(IntensityColumn(TableLayout::TwoD), 4);
    EXPECT_EQ(IntensityColumn(TableLayout::ThreeD), 3);
    EXPECT_FALSE(IsSiFamily(0));
    EXPECT_TRUE(IsSiFamily(1));
    EXPECT_FALSE(IsSiFamily(2));
    EXPECT_TRUE(IsSiFamily(3));
}

// ---- conversion between the layouts ----

struct ModeChange {
    // The calculation mode before and after the change, and one teach row as it is before the
    // conversion and as it must be after it.
    std::uint16_t from, to;
    Row before, after;
};
// Lets gtest print a case as "calculation mode 0 to 2" in failure messages.
void PrintTo(const ModeChange& c, std::ostream* os) {
    *os << "calculation mode " << c.from << " to " << c.to;
}

class CalcModeChange : public ::testing::TestWithParam<ModeChange> {};

// The table starts in the layout of c.from. SortTableTolerance reports a conversion only when the
// layouts differ, must treat every row alike and leaves the shown layout at that of c.to.
TEST_P(CalcModeChange, RowsConvertFromTheShownLayout) {
    const ModeChange& c = GetParam();
    TeachTableLayout layout(c.from);
    Ctt ctt = Filled(c.before);
    const bool converted = layout.SortTableTolerance(ctt, c.to);
    EXPECT_EQ(converted, LayoutOf(c.from) != LayoutOf(c.to));
    for (int r = 0; r < kAnzVec; ++r)
        EXPECT_EQ(RowOf(ctt, r), c.after) << "row " << r;
    EXPECT_EQ(layout.shown(), LayoutOf(c.to));
}

// In 2D to 3D the words at indices 2 and 3 swap and index 4 becomes 1: {…,200,3000,100} gives
// {…,3000,200,1}. In 3D to 2D they swap back and index 4 takes a copy of the tolerance:
// {…,3000,150,1} gives {…,150,3000,150}. The 0xFFFF case shows that all 16 bits of a word are
// kept. Changes within one layout leave the row as it is.
INSTANTIATE_TEST_SUITE_P(
    Parameters, CalcModeChange,
    ::testing::Values(ModeChange{0, 2, {1000, 800, 200, 3000, 100}, {1000, 800, 3000, 200, 1}},
                      ModeChange{1, 3, {1000, 800, 200, 3000, 100}, {1000, 800, 3000, 200, 1}},
                      ModeChange{0, 3, {0xFFFF, 0x8000, 0x80, 0xFF, 7}, {0xFFFF, 0x8000, 0xFF, 0x80, 1}},
                      ModeChange{2, 0, {1000, 800, 3000, 150, 1}, {1000, 800, 150, 3000, 150}},
                      ModeChange{3, 1, {1000, 800, 3000, 150, 1}, {1000, 800, 150, 3000, 150}},
                      ModeChange{0, 1, {1000, 800, 200, 3000, 100}, {1000, 800, 200, 3000, 100}},
                      ModeChange{1, 0, {1000, 800, 200, 3000, 100}, {1000, 800, 200, 3000, 100}},
                      ModeChange{2, 3, {1000, 800, 3000, 150, 1}, {1000, 800, 3000, 150, 1}},
                      ModeChange{3, 2, {1000, 800, 3000, 150, 1}, {1000, 800, 3000, 150, 1}},
                      ModeChange{2, 2, {1000, 800, 3000, 150, 1}, {1000, 800, 3000, 150, 1}}),
    [](const auto& info) {
        // Names the cases "From0To2" and so on.
        return "From" + std::to_string(info.param.from) + "To" + std::to_string(info.param.to);
    });

// Going 0 to 2 to 3 to 1 keeps the first two words and the tolerance 200. The old last word 100 is
// lost: after the way back it holds a copy of the tolerance.
TEST(CalcModeChange, ThereAndBackKeepsPositionsAndTolerance) {
    TeachTableLayout layout(0);
    Ctt ctt = Filled({1000, 800, 200, 3000, 100});
    layout.SortTableTolerance(ctt, 2);
    layout.SortTableTolerance(ctt, 3);  // same layout: nothing happens
    layout.SortTableTolerance(ctt, 1);
    // Filled makes every row alike, so row 7 stands for all of them.
    EXPECT_EQ(RowOf(ctt, 7), (Row{1000, 800, 200, 3000, 200}));
}

// A GET whose parameter reply came in (with the new calculation mode) and whose teach rows then
// failed leaves the table on the panel in the old layout. A later change of the mode must convert
// from the layout the table is in, not from the mode the variable now holds.
TEST(CalcModeChange, AfterAGetThatFailedPartWay) {
    ParameterVars vars;
    vars.calcmode = 0;
    TeachTableLayout layout(vars.calcmode);  // the table shows a two-dimensional set

    ParaWords pp{};
    // A reply frame carries the header in word 0 and the order in word 1; the parameter words
    // follow from index 2, so calcmode sits at 2+kWordCalcmode.
    pp[0] = SensorFrame::kReplyHeader;
    pp[1] = ReadParametersOrder;
    pp[2 + kWordCalcmode] = 2;
    // Only vars changes here; layout is not told of the new mode and still holds the
    // two-dimensional layout it was built with.
    ASSERT_EQ(CopyPPtoVars(pp, ReadParametersOrder, 0, vars), ReplyStatus::Ok);
    EXPECT_EQ(vars.calcmode, 2);
    // The first teach-row reply times out: the set is not applied, layout.Applied is not called.

    Ctt ctt = Filled({1000, 800, 200, 3000, 100});   // the table as shown
    // The conversion starts from layout.shown() (2D) even though vars.calcmode already says 2, so
    // columns 2 and 3 swap and word 4 becomes 1.
    EXPECT_TRUE(layout.SortTableTolerance(ctt, 2));  // the user picks X/Y/INT on the ring
    EXPECT_EQ(RowOf(ctt, 0), (Row{1000, 800, 3000, 200, 1}));
}

// The opposite case: the table is three-dimensional, the reply says mode 1, and the change to 1
// must still convert 3D to 2D.
TEST(CalcModeChange, AfterAGetThatFailedPartWayBackToTwoD) {
    TeachTableLayout layout(3);
    ParameterVars vars;
    vars.calcmode = 3;
    ParaWords pp{};
    pp[0] = SensorFrame::kReplyHeader;
    pp[1] = ReadParametersOrder;
    pp[2 + kWordCalcmode] = 1;
    ASSERT_EQ(CopyPPtoVars(pp, ReadParametersOrder, 0, vars), ReplyStatus::Ok);

    Ctt ctt = Filled({1000, 800, 3000, 150, 1});
    EXPECT_TRUE(layout.SortTableTolerance(ctt, 1));
    // Word 4 takes the tolerance 150, as in every 3D to 2D conversion.
    EXPECT_EQ(RowOf(ctt, 14), (Row{1000, 800, 150, 3000, 150}));
}

// Applied(3) sets the shown layout to three-dimensional, so a change to mode 2 stays in that
// layout and the row must come back untouched.
TEST(CalcModeChange, AppliedSetSetsTheLayout) {
    TeachTableLayout layout(0);
    layout.Applied(3);  // a complete GET or a parameter file in mode 3
    Ctt ctt = Filled({1000, 800, 3000, 150, 1});
    EXPECT_FALSE(layout.SortTableTolerance(ctt, 2));
    EXPECT_EQ(RowOf(ctt, 0), (Row{1000, 800, 3000, 150, 1}));
}

// An unknown mode leaves no shown layout. A change from there converts nothing yet adopts the
// layout of the target. A change to an unknown target converts nothing and keeps the layout shown.
TEST(CalcModeChange, UnknownModeConvertsNothing) {
    TeachTableLayout layout(0);
    layout.Applied(7);  // a sensor sent a mode the ring does not have
    EXPECT_FALSE(layout.shown());
    Ctt ctt = Filled({1, 2, 3, 4, 5});
    EXPECT_FALSE(layout.SortTableTolerance(ctt, 2));
    EXPECT_EQ(RowOf(ctt, 3), (Row{1, 2, 3, 4, 5}));
    EXPECT_EQ(layout.shown(), TableLayout::ThreeD);
    EXPECT_FALSE(layout.SortTableTolerance(ctt, 9));  // to an unknown mode: nothing either
    EXPECT_EQ(layout.shown(), TableLayout::ThreeD);
}

}  // namespace
