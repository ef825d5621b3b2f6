// VarodyneV10's computations: recognition, curves, set points, factors, chart ranges, upload layouts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "compensation-scope-10/core/data_panels.h"
#include "compensation-scope-10/core/sensor_types.h"
#include "compensation-scope-10/core/upload_layout.h"

namespace {

using v10::WorkingData;
using v10::YRange;

// ---- recognition ----

struct VersionCase {
    const char* name;
    std::string text;
    // The type held before this reply. A reply that matches no row leaves it as the result, so
    // "QV-NOZ2 V3.2" gives 500 after 500 and 0 after 0.
    v10::SensorTypeCode current;
    v10::SensorTypeCode code;
    int panel;
};
// Prints the case name, the text and the prior type in failure messages; gtest calls this PrintTo
// for the parameter type.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name << ": " << ::testing::PrintToString(c.text) << " after type " << c.current;
}

class Recognition : public ::testing::TestWithParam<VersionCase> {};

// Both texts of later_row_wins hold two known names and give 600 in either order. The result
// follows the order of the recognition rows, not where a name stands in the reply.
TEST_P(Recognition, LastMatchingRowWinsNoMatchKeepsTheType) {
    const auto& c = GetParam();
    std::string reply = c.text;
    // Pads the reply with NULs to 36 bytes. The last case shows that text after the first NUL is
    // not searched.
    reply.resize(36, '\0');
    EXPECT_EQ(v10::RecognizeSensor(reply, c.current), c.code);
    EXPECT_EQ(v10::DataPanelOf(c.code), c.panel);
}

using namespace std::string_literals;
// The "s" suffix keeps the embedded NUL of the last case inside the std::string; a plain literal
// would end the text at "XYZ". Case names become test names.
INSTANTIATE_TEST_SUITE_P(
    Table, Recognition,
    ::testing::Values(VersionCase{"huex3", "QV-HUEX3 V6.3 TEMP", 0, 100, 1},
                      VersionCase{"huex4_same_panel", "QV-HUEX4 V6.3", 0, 200, 1},
                      VersionCase{"prismat", "PRISMAT3 V3.0", 100, 300, 2},
                      VersionCase{"huex_mr", "xx QV-HUEX-MR V1.1", 0, 400, 3},
                      VersionCase{"dmq", "DMQ-MR V4.4", 0, 500, 4},
                      VersionCase{"noz2", "QV-NOZ2 V3.1", 0, 600, 5},
                      VersionCase{"noz2_other_firmware_keeps_500", "QV-NOZ2 V3.2", 500, 500, 4},
                      VersionCase{"nothing_before_any_type", "QV-NOZ2 V3.2", 0, 0, 0},
                      VersionCase{"huex3_older_firmware", "QV-HUEX3 V6.2", 0, 0, 0},
                      VersionCase{"later_row_wins", "PRISMAT3 V3.0 QV-NOZ2 V3.1", 0, 600, 5},
                      VersionCase{"later_row_wins_text_order_irrelevant", "QV-NOZ2 V3.1 PRISMAT3 V3.0", 0,
                                  600, 5},
                      VersionCase{"case_matters", "qv-huex3 v6.3", 300, 300, 2},
                      VersionCase{"after_a_nul_not_searched", "XYZ\0QV-HUEX3 V6.3"s, 500, 500, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recognition, PanelOfEveryCode) {
    // Codes with no row, such as 601, 700 and 65535, fall to panel 0 like code 0, while 100 and
    // 200 share panel 1.
    const std::map<int, int> panels = {{0, 0},   {100, 1}, {200, 1}, {300, 2}, {400, 3},
                                       {500, 4}, {600, 5}, {601, 0}, {700, 0}, {65535, 0}};
    for (const auto& [code, panel] : panels)
        EXPECT_EQ(v10::DataPanelOf(static_cast<v10::SensorTypeCode>(code)), panel) << code;
}

// ---- curves and chart ranges ----

std::array<double, 15> Constants3(double r, double g, double b) {
    // Five coefficients per channel, x^4 first and the constant last, so index 5k+4 is channel k's
    // constant. The zeroed rest gives a flat curve; the hand-computed test below relies on this
    // order.
    std::array<double, 15> f{};
    f[4] = r;
    f[9] = g;
    f[14] = b;
    return f;
}

std::array<double, 30> Constants6(const std::array<double, 6>& c) {
    std::array<double, 30> f{};
    // Same layout for six channels: channel k's constant at 5k+4, 30 values in all.
    for (int k = 0; k < 6; ++k)
        f[5 * k + 4] = c[k];
    return f;
}

TEST(Curves, ThreeChannelsFlatTwoThousand) {
    WorkingData w;
    const auto r = v10::CalcCurvesThree(w, Constants3(2000, 2000, 2000));
    for (int c = 0; c < 3; ++c) {
        // The chart range is the curve's minimum minus 50 and maximum plus 50, so 2000 gives
        // 1950..2050.
        EXPECT_EQ(r.channel[c], (YRange{1950, 2050})) << c;
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(w.curve[c][x], 2000.0);
    }
    EXPECT_EQ(r.all, (YRange{1950, 2050}));
}

TEST(Curves, ThreeChannelsHandComputedAndInterleaved) {
    WorkingData w;
    std::array<double, 15> f{};
    // red: 0.5 x^2 + 1000 ; green: -3 x + 2000 ; blue: 1e-4 x^4 + 500
    f[2] = 0.5;
    f[4] = 1000;
    f[8] = -3;
    f[9] = 2000;
    f[10] = 1e-4;
    f[14] = 500;
    const auto r = v10::CalcCurvesThree(w, f);
    // Red at x = 10: 0.5 * 100 + 1000 = 1050; green: 2000 - 3 * 10 = 1970.
    EXPECT_EQ(w.curve[0][10], 1050.0);
    EXPECT_EQ(w.curve[1][10], 1970.0);
    // Blue: 1e-4 * 10^4 + 500 = 501, and at 99: 1e-4 * 96059601 = 9605.9601. Both are compared
    // with a tolerance as floating-point results.
    EXPECT_NEAR(w.curve[2][10], 501.0, 1e-12);
    EXPECT_NEAR(w.curve[2][99], 500 + 9605.9601, 1e-9);
    // red 1000 .. 1000 + 0.5 * 99^2 = 5900.5 (max truncated to 5900)
    EXPECT_EQ(r.channel[0], (YRange{950, 5950}));
    // green 2000 - 297 = 1703 .. 2000
    EXPECT_EQ(r.channel[1], (YRange{1653, 2050}));
    // blue 500 .. 10105.9601: the maximum truncated to 10105
    EXPECT_EQ(r.channel[2], (YRange{450, 10155}));
    // The joint range takes the lowest channel minimum and the highest maximum, here blue's 450
    // and 10155.
    EXPECT_EQ(r.all, (YRange{450, 10155}));
    // dataRGB interleaves the channels per temperature index: red, green, blue of x, then those of
    // x + 1.
    for (int x = 0; x < 100; ++x) {
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(w.dataRGB[3 * x + c], w.curve[c][x]);
    }
    // coef[1] holds green's five fields in the same order as input coefficients 5..9.
    EXPECT_EQ(w.coef[1], (comp::PolyFields{0, 0, 0, -3, 2000}));
}

TEST(Curves, SixChannelRangeIsNotTruncated) {
    WorkingData w;
    auto r = v10::CalcCurvesSix(w, Constants6({1000, 2000, 3000, 4000, 5000, 6000}));
    // Six channels from 1000 to 6000 give one joint range 950..6050; no per-channel ranges are
    // returned.
    EXPECT_EQ(r, (YRange{950.0, 6050.0}));
    // dataRGBRDD holds six values per temperature index, channel c at 6 * x + c.
    for (int x = 0; x < 100; ++x) {
        for (int c = 0; c < 6; ++c)
            ASSERT_EQ(w.dataRGBRDD[6 * x + c], 1000.0 * (c + 1));
    }
    // A minimum of 1234.5: 1184.5 here, 1184 on a three-channel panel.
    auto six = Constants6({1234.5, 2000, 2000, 2000, 2000, 2000});
    r = v10::CalcCurvesSix(w, six);
    EXPECT_EQ(r.min, 1184.5);
    const auto three = v10::CalcCurvesThree(w, Constants3(1234.5, 2000, 2000));
    EXPECT_EQ(three.channel[0].min, 1184.0);
    EXPECT_EQ(three.all.min, 1184.0);
}

TEST(Curves, LimitsStartAtTenThousand) {
    WorkingData w;
    const auto above = v10::CalcCurvesThree(w, Constants3(12000, 12000, 12000));
    // A flat 12000 gives 9950, not 11950, as lower limit: the minimum used is at most 10000 before
    // the margin of 50 is taken off.
    EXPECT_EQ(above.channel[0], (YRange{9950, 12050}));
    const auto below = v10::CalcCurvesThree(w, Constants3(-12000, -12000, -12000));
    // Mirrored below zero: the maximum used is at least -10000, so -12000 gives -9950 as upper
    // limit.
    EXPECT_EQ(below.channel[0], (YRange{-12050, -9950}));
}

// ---- set points and factors ----

TEST(SetPoints, ClampedTruncatedAndFactorAtT) {
    WorkingData w;
    std::array<double, 15> f = Constants3(2000, 2000, 3000);
    f[3] = 0.006;  // red: 2000 + 0.006 x -> 2000.594 at 99
    v10::CalcCurvesThree(w, f);
    // Index 150 lies beyond the 100 samples, so T becomes the last index 99 and clamped is raised.
    const auto sp = v10::CalcSetPoints(w, 150, 3);
    EXPECT_EQ(sp.T, 99);
    EXPECT_TRUE(sp.clamped);
    EXPECT_NEAR(sp.value[0], 2000.594, 1e-9);
    // The set point is the curve value at T truncated: 2000.594 becomes 2000, and no issue arises
    // since it fits 0..65535.
    EXPECT_EQ(sp.setPoint[0], 2000);
    EXPECT_EQ(sp.setPoint[2], 3000);
    EXPECT_TRUE(sp.issues.empty());
    // Each factor is set point * 1024 / curve value at that index; the span passes the three set
    // points.
    const auto fa = v10::CalcFactors(w, std::span<const std::uint16_t>(sp.setPoint.data(), 3));
    EXPECT_EQ(w.cf[0][99], 1023);  // 2000 * 1024 / 2000.594 = 1023.70
    EXPECT_EQ(w.cf[0][0], 1024);
    EXPECT_EQ(w.cf[2][50], 1024);  // an integral curve value gives exactly 1024
    EXPECT_TRUE(fa.issues.empty());
    // Index 99 is the last sample and is used as given, without the clamped flag.
    const auto unclamped = v10::CalcSetPoints(w, 99, 3);
    EXPECT_FALSE(unclamped.clamped);
}

TEST(Factors, FlatSixChannelsGive1024) {
    WorkingData w;
    v10::CalcCurvesSix(w, Constants6({1000, 2000, 3000, 4000, 5000, 6000}));
    // Flat curves give the same set points at every index; here they are taken at index 25.
    const auto sp = v10::CalcSetPoints(w, 25, 6);
    EXPECT_EQ(sp.setPoint, (std::array<std::uint16_t, 6>{1000, 2000, 3000, 4000, 5000, 6000}));
    const auto fa = v10::CalcFactors(w, sp.setPoint);
    // The factor range is 1024 widened by 50 on each side.
    EXPECT_EQ(fa.all, (YRange{974, 1074}));
    // dataCfRGBRDD holds 6 factors for each of the 100 indices, 600 in all.
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(w.dataCfRGBRDD[i], 1024) << i;
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(w.cf[c][37], 1024);
}

TEST(Factors, TypedSetPointsAreUsedAsTheyStand) {
    WorkingData w;
    v10::CalcCurvesThree(w, Constants3(1000, 1000, 1000));
    // These set points come straight from the caller, not from CalcSetPoints. With a curve of
    // 1000, each factor is set point * 1024 / 1000.
    const std::array<std::uint16_t, 3> typed = {500, 1000, 2000};
    const auto fa = v10::CalcFactors(w, typed);
    // 500 * 1024 / 1000 = 512; likewise 2000 gives 2048.
    EXPECT_EQ(w.cf[0][0], 512);
    EXPECT_EQ(w.cf[1][0], 1024);
    EXPECT_EQ(w.cf[2][0], 2048);
    // Red's range is 512 plus and minus 50; the joint range runs from red's 462 to blue's 2048 +
    // 50 = 2098.
    EXPECT_EQ(fa.channel[0], (YRange{462, 562}));
    EXPECT_EQ(fa.all, (YRange{462, 2098}));
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(w.dataCfRGB[3 * x + 2], 2048);
}

TEST(Factors, OutOfRangeIsSaturatedAndReportedNeverWrapped) {
    WorkingData w;
    std::array<double, 15> f = Constants3(1000, 1000, 1);
    f[8] = -20;  // green: 1000 - 20 x: 0 at x = 50, negative after
    v10::CalcCurvesThree(w, f);
    const std::array<std::uint16_t, 3> sp = {1000, 1000, 100};  // blue: 100 * 1024 / 1 = 102400
    const auto fa = v10::CalcFactors(w, sp);
    EXPECT_EQ(w.cf[1][49], 51200);  // 1024000 / 20
    EXPECT_EQ(w.cf[1][50], 65535);  // division by zero
    EXPECT_EQ(w.cf[1][60], 0);      // negative
    EXPECT_EQ(w.cf[2][0], 65535);   // too big, not 102400 - 65536
    ASSERT_FALSE(fa.issues.empty());
    // Issues number channels from 1, so green is 2. Its first issue, at index 50, holds the
    // infinite quotient from the zero curve value.
    EXPECT_EQ(fa.issues[0].channel, 2);
    EXPECT_EQ(fa.issues[0].tempIndex, 50);
    EXPECT_TRUE(std::isinf(fa.issues[0].value));
    // 50 issues of green (x = 50..99), then 100 of blue
    EXPECT_EQ(fa.issues.size(), 150u);
    // Blue's constant curve of 1 gives 102400 at every index, so all 100 indices are reported as
    // channel 3.
    EXPECT_EQ(fa.issues.back().channel, 3);
}

TEST(SetPoints, OutOfRangeIsSaturatedAndReported) {
    WorkingData w;
    v10::CalcCurvesThree(w, Constants3(70000, -5, 1000));
    const auto sp = v10::CalcSetPoints(w, 10, 3);
    // Red's 70000 saturates to 65535 and green's -5 to 0; blue's 1000 fits and raises no issue.
    EXPECT_EQ(sp.setPoint[0], 65535);
    EXPECT_EQ(sp.setPoint[1], 0);
    EXPECT_EQ(sp.setPoint[2], 1000);
    ASSERT_EQ(sp.issues.size(), 2u);
    // The report names channel 1 through kChannelNames and shows the value before saturation.
    EXPECT_EQ(sp.issues[0].what, comp::RangeIssue::What::SetPoint);
    EXPECT_EQ(sp.issues[0].Text(v10::kChannelNames),
              "Red, temperature index 10: set point 70000 does not fit 0..65535.");
}

// ---- upload layouts ----

struct LayoutCase {
    // The data panel number that selects the layout.
    int panel;
    // Addresses of the erase frames, which come first in the plan, in order.
    std::vector<std::uint16_t> erase;
    std::vector<std::uint16_t> channelBase;  // where factor 0 of each channel lands
    // Factors sent per channel, from index 0: all 100, or only the first 80.
    int len;
    // Write frames of 10 words each, that is channels * len / 10.
    int writes;
    // Progress added by each write frame; the last frame reaches writes * step.
    double step;
    double finalProgress;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << "DATAP" << c.panel;
}

class UploadLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UploadLayout, EveryFactorLandsOnceAtItsAddress) {
    const auto& lc = GetParam();
    WorkingData w;
    // Each value is distinct, 1000 * (c + 1) + x, so each word read back shows its channel and
    // index.
    for (int c = 0; c < 6; ++c) {
        for (int x = 0; x < 100; ++x)
            w.cf[c][x] = static_cast<std::uint16_t>(1000 * (c + 1) + x);
    }
    const auto plan = v10::BuildUploadPlan(lc.panel, w);
    ASSERT_EQ(plan.eraseFrames, static_cast<int>(lc.erase.size()));
    ASSERT_EQ(plan.writeFrames, lc.writes);
    for (std::size_t i = 0; i < lc.erase.size(); ++i) {
        EXPECT_EQ(plan.frames[i].order, comp::EraseBlockOrder);
        EXPECT_EQ(plan.frames[i].address, lc.erase[i]);
        // Each erase frame expects 2 echo words.
        EXPECT_EQ(plan.frames[i].echoWords, 2);
    }
    std::map<int, std::uint16_t> memory;
    double progress = 0.0;
    // Write frames follow all erase frames, and each takes the next 10 words of dataCfSendBuf.
    for (std::size_t i = lc.erase.size(); i < plan.frames.size(); ++i) {
        const auto& f = plan.frames[i];
        ASSERT_EQ(f.order, comp::WriteWordsOrder);
        EXPECT_EQ(f.count, 10);
        EXPECT_EQ(f.echoWords, 14);
        EXPECT_EQ(f.start, 10 * (i - lc.erase.size()));
        for (int k = 0; k < 10; ++k)
            ASSERT_TRUE(memory.emplace(f.address + k, plan.dataCfSendBuf[f.start + k]).second);
        progress += lc.step;
        // Progress is compared exactly, so the plan has to add the same step per frame as this
        // loop does.
        EXPECT_EQ(f.progress, progress);
    }
    // 30 * 33.33 = 999.9 for three full channels; 24 * 41.66 and 48 * 20.83 both give 999.84.
    EXPECT_NEAR(plan.frames.back().progress, lc.finalProgress, 1e-9);
    // Besides checking each written address below, the count rules out stray ones: channels * len
    // words.
    ASSERT_EQ(memory.size(), lc.channelBase.size() * lc.len);
    for (std::size_t c = 0; c < lc.channelBase.size(); ++c) {
        for (int x = 0; x < lc.len; ++x)
            ASSERT_EQ(memory.at(lc.channelBase[c] + x), w.cf[c][x]) << "channel " << c << " x " << x;
    }
    EXPECT_EQ(v10::SentFactors(lc.panel), lc.len);
    EXPECT_EQ(v10::PanelChannels(lc.panel), static_cast<int>(lc.channelBase.size()));
}

// Panels 1, 4 and 5 erase and write one base per channel, 0x100 apart, with 100 factors each.
// Panel 2 packs three channels of 80 into 0x1600 at steps of 0x50. Panel 3 spreads six such
// channels over two erased blocks.
const std::vector<std::uint16_t> k3 = {0x1400, 0x1500, 0x1600};
INSTANTIATE_TEST_SUITE_P(
    Panels, UploadLayout,
    ::testing::Values(
        LayoutCase{1, k3, k3, 100, 30, 33.33, 999.9}, LayoutCase{4, k3, k3, 100, 30, 33.33, 999.9},
        LayoutCase{5, k3, k3, 100, 30, 33.33, 999.9},
        LayoutCase{2, {0x1600}, {0x1600, 0x1650, 0x16A0}, 80, 24, 41.66, 999.84},
        LayoutCase{
            3, {0x1500, 0x1600}, {0x1500, 0x1550, 0x15A0, 0x15F0, 0x1640, 0x1690}, 80, 48, 20.83, 999.84}),
    [](const auto& info) { return "DATAP" + std::to_string(info.param.panel); });

TEST(UploadLayout, FramesNamedByTheirPlace) {
    WorkingData w;
    for (int c = 0; c < 6; ++c) {
        for (int x = 0; x < 100; ++x)
            w.cf[c][x] = static_cast<std::uint16_t>(1000 * (c + 1) + x);
    }
    auto plan = v10::BuildUploadPlan(1, w);
    // Panel 1: 3 erase frames, then 30 write frames.
    ASSERT_EQ(plan.frames.size(), 33u);
    // The first write frame, index 3, starts red at 0x1400.
    EXPECT_EQ(plan.frames[3].address, 0x1400);
    EXPECT_EQ(plan.frames[3 + 10].address, 0x1500);  // the eleventh: green 0..9
    // Green's factor 0 is 1000 * 2 + 0.
    EXPECT_EQ(plan.dataCfSendBuf[plan.frames[13].start], 2000);
    EXPECT_EQ(plan.frames.back().address, 0x165A);  // blue 90..99
    // The last word of the last frame is blue's factor 99: 3000 + 99.
    EXPECT_EQ(plan.dataCfSendBuf[plan.frames.back().start + 9], 3099);

    plan = v10::BuildUploadPlan(2, w);
    // Panel 2: one erase frame and 24 writes.
    ASSERT_EQ(plan.frames.size(), 25u);
    EXPECT_EQ(plan.frames[1 + 8].address, 0x1650);  // the ninth: green 0..9
    EXPECT_EQ(plan.dataCfSendBuf[plan.frames[9].start], 2000);
    // Blue's last frame covers 70..79: 0x16A0 + 70 = 0x16E6.
    EXPECT_EQ(plan.frames.back().address, 0x16E6);

    plan = v10::BuildUploadPlan(3, w);
    // Panel 3: two erase frames and 48 writes.
    ASSERT_EQ(plan.frames.size(), 50u);
    EXPECT_EQ(plan.frames[2 + 24].address, 0x15F0);  // write frame 24: Ref 0..9
    // The fourth channel's factor 0, cf[3][0], is 4000.
    EXPECT_EQ(plan.dataCfSendBuf[plan.frames[26].start], 4000);
    // The sixth channel ends at 0x1690 + 70 = 0x16D6.
    EXPECT_EQ(plan.frames.back().address, 0x16D6);

    // Panel numbers outside the table give an empty plan.
    EXPECT_TRUE(v10::BuildUploadPlan(0, w).frames.empty());
    EXPECT_TRUE(v10::BuildUploadPlan(6, w).frames.empty());
}

TEST(UploadLayout, OnlyValuesThatWouldBeSentBlockTheUpload) {
    v10::SetPoints sp;
    v10::Factors fa;
    fa.issues.push_back({comp::RangeIssue::What::Factor, 2, 85, 1e6});
    EXPECT_FALSE(v10::FirstUnsendable(2, sp, fa));  // index 85 is not sent for type 300
    // Panel 3 also sends only 80 factors per channel.
    EXPECT_FALSE(v10::FirstUnsendable(3, sp, fa));
    ASSERT_TRUE(v10::FirstUnsendable(1, sp, fa));  // it is for type 100
    fa.issues.push_back({comp::RangeIssue::What::Factor, 5, 3, -1.0});
    // With no issues, nothing blocks the upload.
    EXPECT_FALSE(v10::FirstUnsendable(1, sp, {}));
    // On panel 3, channel 5 index 3 is sent while index 85 is not, so the second issue is the
    // first unsendable one.
    EXPECT_EQ(v10::FirstUnsendable(3, sp, fa)->channel, 5);
    EXPECT_FALSE(v10::FirstUnsendable(2, sp, fa));  // channel 5 is no channel of a three-channel panel
    sp.issues.push_back({comp::RangeIssue::What::SetPoint, 3, 25, 70000});
    // A set point of channel 3 is sent on panel 2, so that issue is returned even though no factor
    // issue blocks there.
    EXPECT_EQ(v10::FirstUnsendable(2, sp, fa)->what, comp::RangeIssue::What::SetPoint);
}

}  // namespace
