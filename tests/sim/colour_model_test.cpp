// The simulated colour sensor's evaluation, without a line: parameter-set layout, colour number and
// group from the taught table, calibrated and derived values, jitter, paths.
#include <gtest/gtest.h>

#include <numeric>

#include "sim/colour_model.h"

namespace {

using namespace sim;

// A value-initialised time point, the clock's epoch. Frame-stepped paths ignore it, and timed
// paths measure their steps from it.
const Clock::time_point kT0{};
// 1024 is a factor of one, because a calibrated value is the raw value times the factor divided by
// 1024.
const CalibrationFactors kUnity{1024, 1024, 1024};

// Checks the flat layout: parameters first, then rows of six words. Sixteen parameters sit in
// words 0 to 15. Row r starts at word 16 + 6r, so row 14's group is word 105, and 106 words are
// checked in all. fromWords must restore the exact set.
TEST(ColourModel, ParameterSetWordsAreTheParameterFileLayout) {
    ParameterSet s;
    for (int i = 0; i < kParameterWords; ++i)
        s.parameters[i] = std::uint16_t(100 + i);
    for (int r = 0; r < kTeachRows; ++r)
        for (int k = 0; k < kTeachRowWords; ++k)
            s.rows[r][k] = std::uint16_t(1000 * (r + 1) + k);
    const auto w = s.words();
    EXPECT_EQ(w[0], 100);
    EXPECT_EQ(w[15], 115);
    EXPECT_EQ(w[16], 1000) << "row 0, first teach value";
    EXPECT_EQ(w[21], 1005) << "row 0, group";
    EXPECT_EQ(w[16 + 6 * 14 + 5], 15005) << "row 14, group: the last word";
    EXPECT_EQ(ParameterSet::fromWords(w), s);
}

// A set with calculation mode `calc`, `active` rows, groups on or off, intensity limit 100.
ParameterSet setWith(std::uint16_t calc, std::uint16_t active, bool groups = false) {
    // Unused rows get ones and the group 20 + r. A wrong row match therefore shows up as an
    // unexpected group number.
    ParameterSet s;
    s.parameters[ParamCalcMode] = calc;
    s.parameters[ParamMaxColourNo] = active;
    s.parameters[ParamIntensityLimit] = 100;
    s.parameters[ParamColourGroups] = groups ? 1 : 0;
    for (int r = 0; r < kTeachRows; ++r)
        s.rows[r] = {1, 1, 1, 1, 1, std::uint16_t(20 + r)};
    return s;
}

// One evaluation case: a parameter set, a measured X, Y and INT, and the expected colour number
// and group.
struct EvalCase {
    const char* name;
    ParameterSet set;
    std::uint16_t x, y, intensity;
    std::uint16_t colour, group;
};
// gtest calls PrintTo to show a parameter in failure messages, so a failing case shows its name
// and its inputs.
void PrintTo(const EvalCase& c, std::ostream* os) {
    *os << c.name << ": X " << c.x << " Y " << c.y << " INT " << c.intensity;
}

std::vector<EvalCase> evalCases() {
    // Two-dimensional rows: X, Y, colour tolerance, INT, intensity tolerance, group.
    ParameterSet twoD = setWith(0, 3);
    // Row 0 works through the tolerance edges. At (1060, 920) the offsets 60 and -80 give a
    // distance of exactly 100, so it matches. At (939, 920) the distance is sqrt(61² + 80²), about
    // 100.6, so it does not. INT 1700 is 300 from 2000 and still matches; INT 2301 is 301 away and
    // does not.
    twoD.rows[0] = {1000, 1000, 100, 2000, 300, 7};
    // Row 1 lies 150 along X from row 0. At X 1100 it is 50 away against row 0's 100, so row 1
    // wins. At X 1075 both rows are 75 away, and the lower row 0 is chosen.
    twoD.rows[1] = {1150, 1000, 100, 2000, 300, 8};
    twoD.rows[2] = {3000, 3000, 100, 2000, 300, 9};
    // Row 3 would match (500, 500), but a maximum colour number of 3 makes only rows 0 to 2
    // active.
    twoD.rows[3] = {500, 500, 100, 2000, 300, 10};  // beyond the active rows
    ParameterSet twoDGroups = twoD;
    // With groups on, the matched row's group word is reported. With groups off, the group is 0
    // even though row 0 holds 7.
    twoDGroups.parameters[ParamColourGroups] = 1;
    ParameterSet siMode = twoD;
    // Calculation mode 1 matches in two dimensions as well. (1150, 1000) hits row 1, and INT 1750
    // is 250 from 2000, inside the tolerance of 300.
    siMode.parameters[ParamCalcMode] = 1;
    ParameterSet allRows = twoD;
    allRows.parameters[ParamMaxColourNo] = 40;
    // A maximum of 40 is treated as 15, so row 14, the last row, is active and matches (200, 200).
    allRows.rows[14] = {200, 200, 50, 2000, 300, 3};
    // Three-dimensional rows: X, Y, INT, tolerance, unused, group.
    ParameterSet threeD = setWith(2, 2, true);
    // Here the one tolerance of 50 covers X, Y and INT together. (1030, 1040, 2000) is exactly 50
    // from row 0 and matches. (1030, 1030, 2030) is sqrt(3 × 30²), about 52, away and does not.
    threeD.rows[0] = {1000, 1000, 2000, 50, 1, 4};
    // Differs from row 0 only in INT. At INT 2180 row 0 is 180 away and row 1 only 20, so row 1
    // matches with its group 5.
    threeD.rows[1] = {1000, 1000, 2200, 50, 1, 5};
    ParameterSet threeDsi = threeD;
    // Calculation mode 3 is three-dimensional too: INT 2220 is 20 from row 1.
    threeDsi.parameters[ParamCalcMode] = 3;
    return {
        {"OnTheTaughtColour", twoD, 1000, 1000, 2000, 0, 0},
        {"AtTheColourToleranceEdge", twoD, 1060, 920, 2000, 0, 0},  // distance exactly 100
        {"JustBeyondTheColourTolerance", twoD, 939, 920, 2000, kNoColour, kNoColour},
        {"NearestOfTwoMatchingRows", twoD, 1100, 1000, 2000, 1, 0},
        {"TieGoesToTheLowerRow", twoD, 1075, 1000, 2000, 0, 0},
        {"OutsideTheIntensityTolerance", twoD, 1000, 1000, 2301, kNoColour, kNoColour},
        {"AtTheIntensityToleranceEdge", twoD, 1000, 1000, 1700, 0, 0},
        {"InactiveRowIsNotMatched", twoD, 500, 500, 2000, kNoColour, kNoColour},
        {"MoreThanFifteenActiveRowsCountAsFifteen", allRows, 200, 200, 2000, 14, 0},
        {"BelowTheIntensityLimit", twoD, 1000, 1000, 99, kNoColour, kNoColour},
        {"GroupsOnGiveTheRowsGroup", twoDGroups, 3000, 3000, 2000, 2, 9},
        {"GroupsOnWithoutColour", twoDGroups, 2000, 2000, 2000, kNoColour, kNoColour},
        {"SiModeIsTwoDimensionalToo", siMode, 1150, 1000, 1750, 1, 0},
        {"ThreeDimensionalWithinTolerance", threeD, 1030, 1040, 2000, 0, 4},
        {"ThreeDimensionalIntensityCounts", threeD, 1000, 1000, 2180, 1, 5},
        {"ThreeDimensionalOutside", threeD, 1030, 1030, 2030, kNoColour, kNoColour},
        {"ThreeDimensionalSiM", threeDsi, 1000, 1000, 2220, 1, 5},
    };
}

class Evaluation : public ::testing::TestWithParam<EvalCase> {};

// The name generator turns each case's name into its own test name.
INSTANTIATE_TEST_SUITE_P(ColourModel, Evaluation, ::testing::ValuesIn(evalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Evaluation, NearestTaughtRowWithinItsTolerance) {
    const EvalCase& c = GetParam();
    // Calls evaluateColour directly with the raw X, Y and INT, without a scene and without
    // calibration.
    const ColourEvaluation e = evaluateColour(c.set, c.x, c.y, c.intensity);
    EXPECT_EQ(e.colourNumber, c.colour);
    EXPECT_EQ(e.group, c.group);
}

TEST(ColourModel, CalibratedAndDerivedValues) {
    ColourScene scene;
    // The fourth argument, 33, shows up as the temperature word.
    scene.setReading(ColourReading::fromRaw(1000, 2000, 1000, 33));
    ParameterSet set = setWith(0, 0);
    // A maximum colour number of 0 leaves no active row, so the colour word is kNoColour.
    DataWords w = scene.wordsAt(0, kT0, set, kUnity);
    EXPECT_EQ(w[DataR], 1000);
    EXPECT_EQ(w[DataG], 2000);
    EXPECT_EQ(w[DataB], 1000);
    EXPECT_EQ(w[DataRawG], 2000);
    EXPECT_EQ(w[DataX], 1024) << "4096 * 1000 / 4000";
    // Y is 4096 × G / (R + G + B), that is 4096 × 2000 / 4000.
    EXPECT_EQ(w[DataY], 2048);
    EXPECT_EQ(w[DataInt], 1333) << "4000 / 3";
    EXPECT_EQ(w[DataTemp], 33);
    EXPECT_EQ(w[DataColour], kNoColour) << "no active row";

    // Factors scale the calibrated values (raw x factor / 1024, truncated); the raw words stay.
    w = scene.wordsAt(0, kT0, set, {2048, 512, 1000});
    // 1000 × 2048 / 1024 = 2000, 2000 × 512 / 1024 = 1000, and 1000 × 1000 / 1024 = 976.56,
    // truncated to 976. The sum 3976 then feeds X.
    EXPECT_EQ(w[DataR], 2000);
    EXPECT_EQ(w[DataG], 1000);
    EXPECT_EQ(w[DataB], 976);
    EXPECT_EQ(w[DataRawR], 1000);
    EXPECT_EQ(w[DataX], 4096 * 2000 / 3976) << "derived from the calibrated values";

    // Black: no division by zero.
    scene.setReading(ColourReading::fromRaw(0, 0, 0));
    w = scene.wordsAt(0, kT0, set, kUnity);
    // A sum of zero gives X and INT of 0 instead of dividing.
    EXPECT_EQ(w[DataX], 0);
    EXPECT_EQ(w[DataInt], 0);
}

// The derived values per calculation mode: X, Y, INT in the X/Y modes, s, i, M on their own scales
// in the s/i modes, so that red, green and blue of at most 4095 give values on every mode's scale
// (X, Y, INT 0..4096; s 0..10000, i 0..4000, M 0..1200).
struct DerivedCase {
    // The name used in test names and in failure output.
    const char* name;
    std::uint16_t calc;
    std::uint16_t r, g, b;
    std::uint16_t x, y, intensity;
};
void PrintTo(const DerivedCase& c, std::ostream* os) {
    *os << c.name << ": R " << c.r << " G " << c.g << " B " << c.b;
}

class Derived : public ::testing::TestWithParam<DerivedCase> {};

// The cases fit s = 10000·R/sum, i = 4000·G/sum and M = 1200·sum/12288, all truncated, with M held
// at 1200. For 1000, 2000, 1000 that gives 2500, 2000 and 390. For demo red 3000, 800, 600 (sum
// 4400) it gives 6818, 727 and 429. For 4095 on all three X is 4096·4095/12285 = 1365.3, truncated
// to 1365. At 65535 on all three M would be 19200 and is held at 1200.
INSTANTIATE_TEST_SUITE_P(
    ColourModel, Derived,
    ::testing::Values(DerivedCase{"XyInt", 0, 1000, 2000, 1000, 1024, 2048, 1333},
                      DerivedCase{"XyInt3D", 2, 1000, 2000, 1000, 1024, 2048, 1333},
                      DerivedCase{"XyIntFullScale", 0, 4095, 4095, 4095, 1365, 1365, 4095},
                      DerivedCase{"AnyOtherModeIsXy", 9, 1000, 2000, 1000, 1024, 2048, 1333},
                      DerivedCase{"SiM", 1, 1000, 2000, 1000, 2500, 2000, 390},  // M = 1200 x 4000 / 12288
                      DerivedCase{"SiM3D", 3, 1000, 2000, 1000, 2500, 2000, 390},
                      DerivedCase{"SiMFullScale", 1, 4095, 4095, 4095, 3333, 1333, 1199},
                      DerivedCase{"SiMRedOnly", 1, 4095, 0, 0, 10000, 0, 399},
                      DerivedCase{"SiMGreenOnly", 3, 0, 4095, 0, 0, 4000, 399},
                      DerivedCase{"SiMBlack", 1, 0, 0, 0, 0, 0, 0},
                      DerivedCase{"SiMAboveTheScaleStopsAtItsTop", 1, 65535, 65535, 65535, 3333, 1333, 1200},
                      // the factory-set sensor's demo colours, which are taught in mode 0
                      DerivedCase{"DemoRedSiM", 1, 3000, 800, 600, 6818, 727, 429},
                      DerivedCase{"DemoYellowSiM", 1, 2600, 2400, 500, 4727, 1745, 537}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Derived, ValuesOnTheScaleOfTheCalculationMode) {
    const DerivedCase& c = GetParam();
    ColourScene scene;
    scene.setReading(ColourReading::fromRaw(c.r, c.g, c.b));
    // No active rows, so only the derived words are under test. setWith sets the calculation mode
    // that picks the scale.
    ParameterSet set = setWith(c.calc, 0);
    const DataWords w = scene.wordsAt(0, kT0, set, kUnity);
    EXPECT_EQ(w[DataX], c.x);
    EXPECT_EQ(w[DataY], c.y);
    EXPECT_EQ(w[DataInt], c.intensity);
    EXPECT_EQ(w[DataR], c.r) << "red, green and blue are the same in every mode";
    EXPECT_EQ(w[DataG], c.g);
}

// The fields set directly are sent unchanged. X 7000 is not derived from raw red 10, and colour 5
// and group 2 are reported as given, not looked up in the 15 active rows.
TEST(ColourModel, ExplicitReadingIsSentAsGiven) {
    ColourReading r;
    r.rawR = 10;
    r.x = 7000;  // an s value: not derived
    r.y = 3000;
    r.intensity = 900;
    r.trigger = 1;
    r.spare = {14, 15, 16};
    r.colourNumber = 5;
    r.group = 2;
    ColourScene scene;
    scene.setReading(r);
    const DataWords w = scene.wordsAt(3, kT0, setWith(1, 15), kUnity);
    EXPECT_EQ(w[DataX], 7000);
    EXPECT_EQ(w[DataY], 3000);
    EXPECT_EQ(w[DataInt], 900);
    EXPECT_EQ(w[DataColour], 5);
    EXPECT_EQ(w[DataGroup], 2);
    EXPECT_EQ(w[DataTrigger], 1);
    EXPECT_EQ(w[DataSpare14], 14);
    EXPECT_EQ(w[DataSpare16], 16);
}

TEST(ColourModel, DataBlockIsSentVerbatim) {
    ColourScene scene;
    DataWords block{};
    // An untouched scene sends sixteen zeros. Once setDataBlock is called, the block goes out as
    // set: the factors {1, 1, 1} and the frame index do not change it.
    EXPECT_EQ(scene.wordsAt(0, kT0, setWith(0, 15), kUnity), block) << "the default scene: zeros";
    std::iota(block.begin(), block.end(), std::uint16_t(40));
    scene.setDataBlock(block);
    EXPECT_EQ(scene.wordsAt(9, kT0, setWith(0, 15), {1, 1, 1}), block);
}

// Averages 100 frames per case: the mean of each raw channel must equal its level, and for equal
// levels the mean max-minus-min spread must equal the jitter spread.
TEST(ColourModel, WhiteTargetJitterKeepsMeansAndSpread) {
    struct Case {
        std::array<std::uint16_t, 3> levels;
        std::uint16_t spread;
    };
    for (const Case& c : {Case{{1000, 1000, 1000}, 40}, Case{{1000, 800, 1250}, 0},
                          Case{{2000, 2000, 2000}, 15}, Case{{5, 5, 5}, 30}}) {
        SCOPED_TRACE(c.spread);
        ColourScene scene;
        scene.setWhiteTarget(c.levels, c.spread);
        std::array<std::uint64_t, 3> sums{};
        std::uint64_t spreadSum = 0;
        for (std::uint64_t k = 0; k < 100; ++k) {
            const DataWords w = scene.wordsAt(k, kT0, setWith(0, 0), kUnity);
            const std::uint16_t raw[3] = {w[DataRawR], w[DataRawG], w[DataRawB]};
            for (int ch = 0; ch < 3; ++ch)
                sums[ch] += raw[ch];
            spreadSum += std::max({raw[0], raw[1], raw[2]}) - std::min({raw[0], raw[1], raw[2]});
        }
        // A level below the spread would go negative, so those raw values are held at zero. That
        // makes the means untestable, and the case instead checks frame 1's red for 0.
        const bool clamped = c.levels[0] < c.spread;
        for (int ch = 0; ch < 3 && !clamped; ++ch)
            EXPECT_EQ(sums[ch] / 100, c.levels[ch]) << ch;
        if (c.levels[0] == c.levels[1] && c.levels[1] == c.levels[2] && !clamped) {
            EXPECT_EQ(spreadSum / 100, c.spread);
        }
        if (clamped) {
            const DataWords w = scene.wordsAt(1, kT0, setWith(0, 0), kUnity);
            EXPECT_EQ(w[DataRawR], 0) << "held at 0, not wrapped";
        }
    }
}

// A path of three points, 4 and 2 steps apart; x and the temperature are interpolated.
std::vector<PathPoint> threePoints() {
    // The colour number is X / 100, so the three points carry colours 1, 5 and 3 and show which
    // point a frame took its colour from.
    auto at = [](std::uint16_t x, std::uint16_t temp) {
        ColourReading r;
        r.x = x;
        r.temperature = temp;
        r.colourNumber = std::uint16_t(x / 100);
        return r;
    };
    // A point's step count is the number of frames its leg takes to reach the next point.
    return {{at(100, 20), 4}, {at(500, 24), 2}, {at(300, 24), 3}};
}

TEST(ColourModel, PathStepsOneFramePerStep) {
    ColourScene scene;
    scene.setPath(threePoints(), PathOptions{}, kT0);
    // X rises by 100 over four frames, falls by 100 over two, then holds at 300 because the path
    // does not loop. Temperature climbs 20 to 24 along the first leg.
    const std::uint16_t expectX[] = {100, 200, 300, 400, 500, 400, 300, 300, 300};
    const std::uint16_t expectTemp[] = {20, 21, 22, 23, 24, 24, 24, 24, 24};
    const std::uint16_t expectColour[] = {1, 1, 1, 1, 5, 5, 3, 3, 3};  // from the leg's start point
    for (int k = 0; k < 9; ++k) {
        const DataWords w = scene.wordsAt(std::uint64_t(k), kT0, setWith(0, 0), kUnity);
        EXPECT_EQ(w[DataX], expectX[k]) << k;
        EXPECT_EQ(w[DataTemp], expectTemp[k]) << k;
        EXPECT_EQ(w[DataColour], expectColour[k]) << k;
    }
}

TEST(ColourModel, LoopingPathReturnsToItsStart) {
    ColourScene scene;
    // PathOptions{true, 0.0} means loop, with steps counted in frames rather than seconds.
    scene.setPath(threePoints(), PathOptions{true, 0.0}, kT0);
    // period 4 + 2 + 3 = 9: frame 6 is the third point, 7 and 8 on the way back, 9 the first again
    EXPECT_EQ(scene.readingAt(6, kT0).x, 300);
    // The closing leg runs 300 to 100 over 3 steps: 300 - 66.7 = 233.3 and 300 - 133.3 = 166.7,
    // rounded to 233 and 167.
    EXPECT_EQ(scene.readingAt(7, kT0).x, 233);  // 300 - 200/3, rounded
    EXPECT_EQ(scene.readingAt(8, kT0).x, 167);
    EXPECT_EQ(scene.readingAt(9, kT0).x, 100);
    // 13 is one period of 9 plus the first leg's 4 steps, which lands on the second point again.
    EXPECT_EQ(scene.readingAt(9 + 4, kT0).x, 500);
}

TEST(ColourModel, TimedPathFollowsTheClock) {
    ColourScene scene;
    // A step time of 0.5 s makes the position follow the clock from kT0, and the frame index no
    // longer matters.
    scene.setPath(threePoints(), PathOptions{false, 0.5}, kT0);
    using std::chrono::milliseconds;
    EXPECT_EQ(scene.readingAt(0, kT0 + milliseconds(499)).x, 100);
    EXPECT_EQ(scene.readingAt(0, kT0 + milliseconds(500)).x, 200) << "one step of 0.5 s";
    // 1000 ms is two steps: 100 + 2 × 100 = 300.
    EXPECT_EQ(scene.readingAt(50, kT0 + milliseconds(1000)).x, 300) << "frames do not count";
    // The last point is reached after 4 + 2 = 6 steps, at 3 s. Without looping, 60 s still gives
    // 300.
    EXPECT_EQ(scene.readingAt(0, kT0 + std::chrono::seconds(60)).x, 300) << "stays at the last point";
}

TEST(ColourModel, PathOfOnePointOrStepsOfZero) {
    ColourScene scene;
    ColourReading a;
    a.x = 42;
    // A single looping point gives that point for every frame.
    scene.setPath({{a, 0}}, PathOptions{true, 0.0}, kT0);
    EXPECT_EQ(scene.readingAt(5, kT0).x, 42);
    ColourReading b;
    b.x = 84;
    scene.setPath({{a, 0}, {b, 0}}, PathOptions{}, kT0);  // steps of 0 count as 1
    EXPECT_EQ(scene.readingAt(0, kT0).x, 42);
    EXPECT_EQ(scene.readingAt(1, kT0).x, 84);
    scene.setPath({}, PathOptions{}, kT0);
    EXPECT_EQ(scene.readingAt(0, kT0).x, 0) << "an empty path is a blank reading";
}

// Measures once, then teaches the measured X, Y and INT into row 1 with group 6 and two active
// rows with groups on. The next frame must recognise row 1. Row 0 keeps setWith's ones, which are
// far off.
TEST(ColourModel, TaughtColourIsRecognisedInTheFrame) {
    ParameterSet set = setWith(0, 2, true);
    ColourScene scene;
    scene.setReading(ColourReading::fromRaw(3000, 800, 600));
    const DataWords w = scene.wordsAt(0, kT0, set, kUnity);
    set.rows[1] = {w[DataX], w[DataY], 100, w[DataInt], 200, 6};
    const DataWords taught = scene.wordsAt(1, kT0, set, kUnity);
    EXPECT_EQ(taught[DataColour], 1);
    EXPECT_EQ(taught[DataGroup], 6);
}

}  // namespace
