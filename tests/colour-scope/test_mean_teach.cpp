// Mean-value teach without panels: means, D and I over sets of captured rows in each calculation
// mode, with the 16-bit edges, and the tolerance a TEACH TO TABLE takes from each source.
#include "colour-scope/core/mean_teach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace colourscope;

struct MeanCase {
    const char* name;
    std::uint16_t calcmode;
    std::vector<CaptureRow> rows;  // R, G, B, X, Y, INT
    MeanValues means;
    std::uint16_t D, I;
};
void PrintTo(const MeanCase& c, std::ostream* os) {
    *os << c.name << ", calculation mode " << c.calcmode << ", " << c.rows.size() << " rows";
}

class MeansAndDeltas : public ::testing::TestWithParam<MeanCase> {};

TEST_P(MeansAndDeltas, OverTheCapturedRows) {
    const MeanCase& c = GetParam();
    const auto m = CalcMeanValues(c.rows);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, c.means);
    const MaxDelta d = CalcMaxDelta(c.rows, *m, c.calcmode);
    EXPECT_EQ(d.D, c.D);
    EXPECT_EQ(d.I, c.I);
}

const std::vector<CaptureRow> kTwo = {{100, 200, 300, 13, 14, 20}, {101, 203, 301, 7, 6, 10}};
const std::vector<CaptureRow> kExtremes = {{65535, 0, 65535, 65535, 65535, 65535}, {0, 65535, 0, 0, 0, 0}};

INSTANTIATE_TEST_SUITE_P(
    MeanTeach, MeansAndDeltas,
    ::testing::Values(
        // (13, 14) and (7, 6) around (10, 10): D = sqrt(9 + 16) in the plane
        MeanCase{"XyInt", 0, kTwo, {100, 201, 300, 10, 10, 15}, 5, 5},
        MeanCase{"SiM", 1, kTwo, {100, 201, 300, 10, 10, 15}, 5, 5},
        // with INT 20 and 10 around 15: D = trunc(sqrt(9 + 16 + 25))
        MeanCase{"XyInt3D", 2, kTwo, {100, 201, 300, 10, 10, 15}, 7, 5},
        MeanCase{"SiM3D", 3, kTwo, {100, 201, 300, 10, 10, 15}, 7, 5},
        MeanCase{"OneRow", 0, {{5, 6, 7, 8, 9, 10}}, {5, 6, 7, 8, 9, 10}, 0, 0},
        MeanCase{"MeansTruncate", 0, {{0, 0, 0, 10, 0, 0}, {1, 1, 1, 11, 0, 0}}, {0, 0, 0, 10, 0, 0}, 1, 0},
        // hand-edited cells at the 16-bit edges: the sums do not wrap, the distances are exact
        MeanCase{"Extremes2D", 0, kExtremes, {32767, 32767, 32767, 32767, 32767, 32767}, 46340, 32768},
        MeanCase{"Extremes3D", 2, kExtremes, {32767, 32767, 32767, 32767, 32767, 32767}, 56755, 32768},
        MeanCase{"HundredFullRows",
                 3,
                 std::vector<CaptureRow>(100, CaptureRow{65535, 65535, 65535, 65535, 65535, 65535}),
                 {65535, 65535, 65535, 65535, 65535, 65535},
                 0,
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A distance beyond 16 bits (only from cells edited far from the means) shows 65535.
TEST(MeanTeach, DistanceAbove16BitsShowsTheLargest) {
    const std::vector<CaptureRow> far = {{0, 0, 0, 65535, 65535, 65535}};
    EXPECT_EQ(CalcMaxDelta(far, MeanValues{}, 2).D, 65535);
    EXPECT_EQ(CalcMaxDelta(far, MeanValues{}, 0).D, 65535);
}

struct SourceCase {
    const char* name;
    std::uint16_t source;
    std::uint16_t value, delta, kept;
    std::uint16_t expected;
};
void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.name << ": source " << c.source << ", value " << c.value << ", delta " << c.delta;
}

class ToleranceSource : public ::testing::TestWithParam<SourceCase> {};

// Both rings take the same choices: value, deviation, both (held at 65535), or the row's own.
TEST_P(ToleranceSource, ColourAndIntensity) {
    const SourceCase& c = GetParam();
    TeachToTableInput in;
    in.means = MeanValues{0, 0, 0, 11, 22, 33};
    in.delta = MaxDelta{c.delta, c.delta};
    in.colourSource = in.intensitySource = c.source;
    in.colourValue = in.intensityValue = c.value;
    const TeachRow row2D = TeachToTableRow({1, 2, c.kept, 4, c.kept}, in, 0, 1);
    EXPECT_EQ(row2D[2], c.expected);
    EXPECT_EQ(row2D[4], c.expected);
    const TeachRow row3D = TeachToTableRow({1, 2, 3, c.kept, 5}, in, 3, 1);
    EXPECT_EQ(row3D[3], c.expected);
    EXPECT_EQ(row3D[4], 5);  // no intensity tolerance in the three-dimensional modes
}

INSTANTIATE_TEST_SUITE_P(MeanTeach, ToleranceSource,
                         ::testing::Values(SourceCase{"Value", 0, 120, 30, 7, 120},
                                           SourceCase{"Delta", 1, 120, 30, 7, 30},
                                           SourceCase{"DeltaPlusValue", 2, 120, 30, 7, 150},
                                           SourceCase{"DeltaPlusValueSaturates", 2, 60000, 6000, 7, 65535},
                                           SourceCase{"Keep", 3, 120, 30, 7, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
