// Sensor recognition, profiles, curves, set point, correction factors and the upload plan.

#include "compensation-scope-16/core/v16core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "tests/support/case_names.h"

namespace {

using namespace std::string_literals;
using v16::SensorProfile;

// ---- recognition ---------------------------------------------------------------------------

struct VersionCase {
    const char* name;
    std::string text;  // may contain NULs
    // Expected type code; 0 stands for text that no row recognises.
    v16::SensorTypeCode code;
};

// Prints only the case name, so that failure messages never carry the raw text with its NULs.
std::ostream& operator<<(std::ostream& os, const VersionCase& c) {
    return os << c.name;
}

class Recognition : public ::testing::TestWithParam<VersionCase> {};

// Each text is checked twice: once as it stands, and once as the sensor's 36-byte reply padded
// with NULs.
TEST_P(Recognition, VersionTextGivesTypeCode) {
    const auto& vc = GetParam();
    EXPECT_EQ(v16::RecognizeSensor(vc.text), vc.code);
    // As the 36-byte reply with NUL padding.
    std::string reply = vc.text.substr(0, 36);
    reply.resize(36, '\0');
    // A text longer than 36 bytes would lose its tail in the reply, so the padded check runs only
    // for texts that fit.
    if (vc.text.size() <= 36) {
        EXPECT_EQ(v16::RecognizeSensor(reply), vc.code);
    }
}

// The rows show that matching is case-sensitive, needs a minimum firmware version (HUEX3 V5.9 and
// NOZ2 V3.0 give 0, while NOZ2 V3.1 gives 600) and allows leading spaces and trailing text; when
// two models appear, the code of the later table row wins whatever their order in the text, and a
// NUL ends the text.
INSTANTIATE_TEST_SUITE_P(
    Table, Recognition,
    ::testing::Values(
        VersionCase{"huex3", "QV-HUEX3 V6.02 2019", 100},
        VersionCase{"huex3_old_firmware", "QV-HUEX3 V5.9", 0}, VersionCase{"huex4", "QV-HUEX4 V6.1", 200},
        VersionCase{"zmrt", "ZMRT4471 V6.00", 200}, VersionCase{"prismat", "PRISMAT3 V3.10", 300},
        VersionCase{"huex_mr", "QV-HUEX-MR V1.3", 400}, VersionCase{"dmq", "DMQ-MR V4.01", 500},
        VersionCase{"noz2_31", "QV-NOZ2 V3.1", 600}, VersionCase{"noz2_31x", "  QV-NOZ2 V3.12 build 7", 600},
        VersionCase{"noz2_30", "QV-NOZ2 V3.0", 0}, VersionCase{"noz", "QV-NOZ V3.4", 601},
        VersionCase{"wrp2", "WRP/XRP V2.0", 700}, VersionCase{"wrp3", "WRP/XRP V3.3", 700},
        VersionCase{"mux8_ac", "WRP-XRP-MUX8 AC V3.1", 700},
        VersionCase{"mux8_dc", "WRP-XRP-MUX8 DC V3.0", 700}, VersionCase{"qv_mux8", "QV-MUX8 V1.2", 800},
        VersionCase{"lower_case", "qv-huex3 v6.1", 0}, VersionCase{"empty", "", 0},
        VersionCase{"unknown", "SOMETHING ELSE V9.9", 0},
        VersionCase{"two_rows_table_order", "QV-HUEX3 V6.1 QV-MUX8 V1.0", 800},
        VersionCase{"two_rows_text_order_irrelevant", "QV-MUX8 V1.0 QV-HUEX3 V6.1", 800},
        VersionCase{"huex4_and_zmrt", "ZMRT4471 V6.QV-HUEX4 V6.", 200},
        VersionCase{"dmq_then_noz", "DMQ-MR V4.QV-NOZ V3.", 601},
        VersionCase{"nul_hides_later_match", "QV-HUEX3 V6.1\0QV-MUX8 V1.0"s, 100},
        VersionCase{"nul_first", "\0QV-HUEX3 V6.1"s, 0},
        VersionCase{"nul_splits_model", "QV-HUEX3\0 V6.1"s, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recognition, OnlyUpToFirstNulOfFullReply) {
    std::string reply(36, '\0');
    const std::string text = "PRISMAT3 V3.2";
    reply.replace(0, text.size(), text);
    reply.replace(20, 12, "QV-MUX8 V1.0");  // behind the NUL: not part of the text
    // The NUL at byte 13 ends the text, so the MUX8 name at byte 20 is never seen and the result
    // is PRISMAT3's 300.
    EXPECT_EQ(v16::RecognizeSensor(reply), 300);
}

// ---- profiles ------------------------------------------------------------------------------

struct ProfileCase {
    v16::SensorTypeCode code;
    // These fields carry the values that ShowChildPanel must put into the SensorProfile fields of
    // the same names.
    std::uint16_t anzChannel, cfTableLen, anzArea, anzBlock, anzPrepare;
    std::vector<std::uint16_t> addr;
    double progressStep;
    // tempCol is colIdx[0] after the profile is applied, and monitoringTempCol is colIdx[0] after
    // SetMonitoringColumns.
    std::uint16_t anzColumn, tempCol, floatCols, monitoringTempCol;
};

// progressStep is 1000 divided by the number of write frames (anzArea times anzBlock), cut to two
// decimals: 1000 / 30 gives 33.33, 1000 / 24 gives 41.66 and 1000 / 48 gives 20.83.
const std::vector<ProfileCase> kProfileTable = {
    {100, 3, 100, 3, 10, 3, {0x1400, 0x1500, 0x1600}, 33.33, 9, 8, 0, 10},
    {200, 3, 100, 3, 10, 3, {0x1400, 0x1500, 0x1600}, 33.33, 9, 8, 0, 10},
    {300, 3, 80, 1, 24, 1, {0x1600}, 41.66, 9, 8, 0, 10},
    {400, 6, 80, 1, 48, 2, {0x1500, 0x1600}, 20.83, 12, 11, 0, 10},
    {500, 3, 100, 3, 10, 3, {0x1400, 0x1500, 0x1600}, 33.33, 9, 8, 1, 7},
    {600, 3, 100, 3, 10, 3, {0x1400, 0x1500, 0x1600}, 33.33, 8, 7, 0, 7},
    {601, 3, 100, 3, 10, 3, {0x1400, 0x1500, 0x1600}, 33.33, 8, 7, 0, 7},
    {700, 1, 100, 1, 10, 1, {0x1400}, 100.0, 2, 1, 0, 15},
    {800, 1, 100, 1, 10, 1, {0x1400}, 100.0, 2, 1, 0, 15},
};

std::ostream& operator<<(std::ostream& os, const ProfileCase& c) {
    return os << "type " << c.code;
}

class Profiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(Profiles, RowAndMonitoringLayout) {
    const auto& pc = GetParam();
    SensorProfile p;
    // ShowChildPanel fills the profile from the type's table row; the test then compares every
    // field with that row.
    v16::ShowChildPanel(p, pc.code);
    EXPECT_EQ(p.selSensor, pc.code);
    EXPECT_EQ(p.anzChannel, pc.anzChannel);
    EXPECT_EQ(p.cfTableLen, pc.cfTableLen);
    EXPECT_EQ(p.anzArea, pc.anzArea);
    EXPECT_EQ(p.anzBlock, pc.anzBlock);
    EXPECT_EQ(p.anzPrepare, pc.anzPrepare);
    for (std::size_t i = 0; i < pc.addr.size(); ++i)
        EXPECT_EQ(p.areaAddr[i], pc.addr[i]) << i;
    EXPECT_EQ(p.progressStep, pc.progressStep);
    EXPECT_EQ(p.anzColumn, pc.anzColumn);
    EXPECT_EQ(p.colIdx[0], pc.tempCol);
    // In the profile layout, channels 1 to 6 read data-file columns 0 to 5.
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(p.colIdx[c], c - 1);
    EXPECT_EQ(p.floatCols, pc.floatCols);
    // Every factor is carried exactly once.
    EXPECT_EQ(p.anzArea * p.anzBlock * 10, p.anzChannel * p.cfTableLen);
    EXPECT_TRUE(v16::UploadSettingsCurrent(p));
    EXPECT_TRUE(v16::HasProfile(pc.code));
    // ProfileRow returns an empty result for a code without a row; otherwise it returns that row,
    // which must equal the applied profile field for field.
    EXPECT_EQ(*v16::ProfileRow(pc.code), p);

    v16::SetMonitoringColumns(p, pc.code);
    // The monitoring layout has 16 columns and no float columns, and it puts channels 1 to 6 in
    // columns 0, 1, 2, 12, 13 and 14.
    EXPECT_EQ(p.anzColumn, 16);
    EXPECT_EQ(p.floatCols, 0);
    EXPECT_EQ(p.colIdx[0], pc.monitoringTempCol);
    const std::array<std::uint16_t, 6> mon = {0, 1, 2, 12, 13, 14};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(p.colIdx[c], mon[c - 1]);
    EXPECT_TRUE(v16::UploadSettingsCurrent(p));  // the columns do not touch the upload settings

    // Applying the profile again undoes the monitoring layout.
    v16::ShowChildPanel(p, pc.code);
    EXPECT_EQ(p, *v16::ProfileRow(pc.code));
}

INSTANTIATE_TEST_SUITE_P(Table, Profiles, ::testing::ValuesIn(kProfileTable),
                         [](const auto& info) { return std::to_string(info.param.code); });

// Only the fields named by the type-400 row are overwritten; the plan then has one erase frame per
// anzPrepare and one write frame per block, 1 × 48.
TEST(Profiles, ChangeFrom100To400) {
    SensorProfile p;
    v16::ShowChildPanel(p, 100);
    v16::ShowChildPanel(p, 400);
    EXPECT_EQ(p.anzChannel, 6);
    EXPECT_EQ(p.cfTableLen, 80);
    EXPECT_EQ(p.anzArea, 1);
    EXPECT_EQ(p.anzBlock, 48);
    EXPECT_EQ(p.anzPrepare, 2);
    EXPECT_EQ(p.areaAddr[0], 0x1500);
    EXPECT_EQ(p.areaAddr[1], 0x1600);
    EXPECT_EQ(p.areaAddr[2], 0x1600);  // slot 3 not named by the row: keeps type 100's value
    EXPECT_EQ(p.anzColumn, 12);
    EXPECT_EQ(p.colIdx[0], 11);
    EXPECT_TRUE(v16::UploadSettingsCurrent(p));
    const auto plan = v16::BuildUploadPlan(p, v16::CfTables{});
    ASSERT_TRUE(plan.plan);
    EXPECT_EQ(plan.plan->eraseFrames, 2);
    EXPECT_EQ(plan.plan->writeFrames, 48);
}

TEST(Profiles, CodeWithoutRowKeepsEarlierCountsButIsNotCurrent) {
    SensorProfile p;
    // A code without a row leaves a default profile, except that channel columns 1 to 6 are set to
    // 0 to 5, and the profile does not count as current.
    v16::ShowChildPanel(p, 0);
    SensorProfile expected;
    for (int c = 1; c <= 6; ++c)
        expected.colIdx[c] = static_cast<std::uint16_t>(c - 1);
    EXPECT_EQ(p, expected);
    EXPECT_FALSE(v16::UploadSettingsCurrent(p));
    EXPECT_FALSE(v16::ProfileRow(0));

    v16::ShowChildPanel(p, 300);
    v16::SetMonitoringColumns(p, 300);
    // Code 999 resets selSensor, anzChannel, anzPrepare, floatCols and the channel columns, but
    // keeps the area, block and table settings from type 300 and the column count from the
    // monitoring layout.
    v16::ShowChildPanel(p, 999);
    EXPECT_EQ(p.selSensor, 999);
    EXPECT_EQ(p.anzChannel, 0);
    EXPECT_EQ(p.anzPrepare, 0);
    EXPECT_EQ(p.floatCols, 0);
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(p.colIdx[c], c - 1);
    EXPECT_EQ(p.anzArea, 1);  // left over from type 300
    EXPECT_EQ(p.anzBlock, 24);
    EXPECT_EQ(p.cfTableLen, 80);
    EXPECT_EQ(p.anzColumn, 16);  // from the monitoring layout
    EXPECT_EQ(p.colIdx[0], 10);
    EXPECT_FALSE(v16::UploadSettingsCurrent(p));

    v16::SetMonitoringColumns(p, 999);  // unknown code: temperature field kept
    EXPECT_EQ(p.colIdx[0], 10);
}

TEST(Profiles, Type500MonitoringHasNoRealFields) {
    // Type 500 is the only row with a float column, and the monitoring layout removes it as well.
    SensorProfile p;
    v16::ShowChildPanel(p, 500);
    EXPECT_EQ(p.floatCols, 1);
    v16::SetMonitoringColumns(p, 500);
    EXPECT_EQ(p.floatCols, 0);
    EXPECT_EQ(p.anzColumn, 16);
}

// ---- 16-bit conversion ---------------------------------------------------------------------

struct U16Case {
    double v;
    std::uint16_t out;
    bool fits;
};

// Google Test uses PrintTo to name a parameter in failure output; the value is printed through
// NumberText so that infinities and NaN print readably.
void PrintTo(const U16Case& c, std::ostream* os) {
    *os << testsupport::NumberText(c.v) << " -> " << c.out << (c.fits ? " fits" : " does not fit");
}

class Conversion : public ::testing::TestWithParam<U16Case> {};

// ToU16 cuts toward zero and keeps the low 16 bits: 65537.7 becomes 65537 and then 1, -2.5 becomes
// -2 and then 0xFFFE, and -0.999 becomes 0, which still fits.
TEST_P(Conversion, TruncatesAndKeepsLow16Bits) {
    const auto& c = GetParam();
    EXPECT_EQ(v16::ToU16(c.v), c.out) << c.v;
    EXPECT_EQ(v16::FitsU16(c.v), c.fits) << c.v;
}

// NaN, the infinities and values outside the 64-bit integer range (1e300 and -9.3e18) give 0,
// while 9.2e18 is still converted and keeps its low 16 bits; none of these fit.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversion,
    ::testing::Values(U16Case{0.0, 0, true}, U16Case{1024.0, 1024, true}, U16Case{500.5, 500, true},
                      U16Case{1022.977, 1022, true}, U16Case{65535.99, 65535, true},
                      U16Case{65536.0, 0, false}, U16Case{65537.7, 1, false},
                      U16Case{70000.0, 70000 - 65536, false}, U16Case{-0.5, 0, true},
                      U16Case{-0.999, 0, true}, U16Case{-1.0, 0xFFFF, false}, U16Case{-2.5, 0xFFFE, false},
                      U16Case{1e300, 0, false}, U16Case{-9.3e18, 0, false},
                      U16Case{9.2e18, static_cast<std::uint16_t>(static_cast<std::int64_t>(9.2e18)), false},
                      U16Case{std::numeric_limits<double>::infinity(), 0, false},
                      U16Case{-std::numeric_limits<double>::infinity(), 0, false},
                      U16Case{std::numeric_limits<double>::quiet_NaN(), 0, false}),
    [](const auto& info) { return testsupport::NumberName(info.param.v); });

// ---- curves, set point, factors ------------------------------------------------------------

v16::Coefficients Flat(double a0) {
    // Only a0 is set, so every channel's curve is the constant a0.
    v16::Coefficients c{};
    for (auto& ch : c)
        ch[0] = a0;
    return c;
}

// Coefficient i multiplies x to the power i, and each curve is evaluated at x = 0 to 99.
TEST(Curves, ExactIntegerPowersAndSummationOrder) {
    v16::Coefficients c{};
    c[0] = {0, 0, 0, 0, 1};  // x^4
    c[1] = {0.2, 0.1, 0, 0, 0};
    c[2] = {0, 0, -1e16, 1, 1e16};  // a4 x^4 + a3 x^3 + a2 x^2 at x = 1: (1e16 + 1) - 1e16 = 0
    c[3] = {3, 2, 1, 0.5, 0.25};
    const auto curves = v16::CalcCurves(c);
    // 99 to the fourth power is 96059601, which a double holds exactly, so the powers must be
    // computed exactly.
    EXPECT_EQ(curves[0][99], 96059601.0);
    EXPECT_EQ(curves[0][10], 10000.0);
    EXPECT_EQ(curves[1][1], 0.1 + 0.2);
    EXPECT_EQ(curves[2][1], 0.0);
    // 3 + 2·2 + 1·4 + 0.5·8 + 0.25·16 gives 3 + 4 + 4 + 4 + 4 = 19 at x = 2.
    EXPECT_EQ(curves[3][2], 3 + 4 + 4 + 4 + 4.0);
    // Channel 5 has no coefficients set, so its curve is zero everywhere.
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(curves[4][x], 0.0);
}

TEST(Factors, FlatThousandGives1024) {
    const auto curves = v16::CalcCurves(Flat(1000.0));
    // The reference of each channel is its curve value at the set point, cut to an integer; the
    // factor at x is then reference × 1024 / curve(x), so 1000 × 1024 / 1000 gives 1024.
    const auto sp = v16::CalcSetPoint(25, curves);
    EXPECT_FALSE(sp.clamped);
    EXPECT_TRUE(sp.issues.empty());
    for (auto r : sp.ref)
        EXPECT_EQ(r, 1000);
    v16::CfTables cf{};
    const auto res = v16::CalcCfCurves(sp.ref, curves, 6, cf);
    EXPECT_TRUE(res.issues.empty());
    for (const auto& ch : cf) {
        for (auto f : ch)
            EXPECT_EQ(f, 1024);
    }
}

TEST(Factors, ReferenceIsTruncatedCurveValue) {
    // Linear curve through 500.5 at x = 40: reference 500, factor there 512000 / 500.5 = 1022.97.
    v16::Coefficients c{};
    // At x = 40 the curve is 100.5 + 10 × 40, which is 500.5.
    c[0] = {100.5, 10.0, 0, 0, 0};
    const auto curves = v16::CalcCurves(c);
    ASSERT_EQ(curves[0][40], 500.5);
    const auto sp = v16::CalcSetPoint(40, curves);
    EXPECT_EQ(sp.ref[0], 500);
    v16::CfTables cf{};
    v16::CalcCfCurves(sp.ref, curves, 1, cf);
    EXPECT_EQ(cf[0][40], 1022);
    EXPECT_EQ(cf[0][0], static_cast<std::uint16_t>(512000 / 100.5));    // 5094
    EXPECT_EQ(cf[0][99], static_cast<std::uint16_t>(512000 / 1090.5));  // 469
}

TEST(Factors, SetPointClampedTo99) {
    v16::Coefficients c{};
    c[0] = {100.0, 1.0, 0, 0, 0};
    const auto curves = v16::CalcCurves(c);
    // Every set point above 99, up to 65535, is clamped to 99 and flagged; the reference is then
    // 100 + 99 = 199.
    for (std::uint16_t typed : {std::uint16_t{150}, std::uint16_t{100}, std::uint16_t{65535}}) {
        const auto sp = v16::CalcSetPoint(typed, curves);
        EXPECT_TRUE(sp.clamped);
        EXPECT_EQ(sp.setPoint, 99);
        EXPECT_EQ(sp.ref[0], 199);
    }
    const auto sp = v16::CalcSetPoint(99, curves);
    EXPECT_FALSE(sp.clamped);
    EXPECT_EQ(sp.ref[0], 199);
}

TEST(Factors, ZeroAndNegativeCurveValuesAreReported) {
    std::array<std::uint16_t, 6> ref{5, 1000, 0, 0, 0, 0};
    v16::Curves curves{};
    for (auto& ch : curves)
        ch.fill(1000.0);
    curves[0][10] = -2048.0;  // 5120 / -2048 = -2.5 -> pattern of -2
    curves[1][20] = 0.0;      // division by zero -> 0
    curves[1][21] = 10.0;     // 1024000 / 10 = 102400 -> wraps
    v16::CfTables cf{};
    cf[3].fill(7);  // channel 4 is not recomputed for two channels
    // The count of 2 limits the work to the first two channels; channels with a larger index keep
    // their earlier tables.
    const auto res = v16::CalcCfCurves(ref, curves, 2, cf);
    EXPECT_EQ(cf[0][10], 0xFFFE);
    EXPECT_EQ(cf[1][20], 0);
    EXPECT_EQ(cf[1][21], static_cast<std::uint16_t>(102400 - 65536));
    EXPECT_EQ(cf[0][0], 5);  // 5120 / 1000
    for (auto f : cf[3])
        EXPECT_EQ(f, 7);
    // Out-of-range factors are still stored in their wrapped form, and each one also yields an
    // issue with a 1-based channel number; the zero divisor yields infinity.
    ASSERT_EQ(res.issues.size(), 3u);
    std::map<std::pair<int, int>, double> got;
    for (const auto& i : res.issues) {
        EXPECT_EQ(i.what, v16::RangeIssue::What::Factor);
        got[{i.channel, i.tempIndex}] = i.value;
    }
    EXPECT_EQ(got.at({1, 10}), -2.5);
    EXPECT_TRUE(std::isinf(got.at({2, 20})));
    EXPECT_EQ(got.at({2, 21}), 102400.0);
    EXPECT_EQ(res.issues[0].Text(),
              "Channel 1, temperature index 10: correction factor -2.5 does not fit 0..65535.");
}

TEST(Factors, ReferenceOutOfRangeIsReportedWithSetPoint) {
    auto coef = Flat(1000.0);
    coef[2][0] = 70000.0;
    coef[4][0] = -3.0;
    const auto curves = v16::CalcCurves(coef);
    // References wrap like factors do: 70000 becomes 4464 and -3 becomes 0xFFFD; the issues are
    // listed by channel and carry the set point as their temperature index.
    const auto sp = v16::CalcSetPoint(30, curves);
    EXPECT_EQ(sp.ref[2], 70000 - 65536);
    EXPECT_EQ(sp.ref[4], 0xFFFD);
    ASSERT_EQ(sp.issues.size(), 2u);
    EXPECT_EQ(sp.issues[0].channel, 3);
    EXPECT_EQ(sp.issues[0].tempIndex, 30);
    EXPECT_EQ(sp.issues[0].Text(),
              "Channel 3, temperature index 30: reference value 70000 does not fit 0..65535.");
    EXPECT_EQ(sp.issues[1].channel, 5);

    // Only channels that an upload sends matter: with three channels, channel 5 does not.
    const auto p3 = *v16::ProfileRow(100);
    // FirstUnsendable looks at set-point and factor issues only within the profile's channel
    // count, so type 100 reports channel 3 and the single-channel type 700 reports nothing.
    auto first = v16::FirstUnsendable(p3, sp, {});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->channel, 3);
    const auto p1 = *v16::ProfileRow(700);
    EXPECT_FALSE(v16::FirstUnsendable(p1, sp, {}));
}

TEST(Factors, FactorsBeyondTheSentTableDoNotBlock) {
    v16::CfResult cf;
    cf.issues.push_back({v16::RangeIssue::What::Factor, 2, 90, 1e6});
    const auto p300 = *v16::ProfileRow(300);  // 80 factors sent per channel
    // Type 300 sends indices 0 to 79 only, so an issue at index 90 does not block it; type 100
    // sends all 100 factors, so the same issue does.
    EXPECT_FALSE(v16::FirstUnsendable(p300, {}, cf));
    const auto p100 = *v16::ProfileRow(100);
    const auto first = v16::FirstUnsendable(p100, {}, cf);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tempIndex, 90);
    cf.issues.push_back({v16::RangeIssue::What::Factor, 1, 95, 1e6});
    // Channel 1 is reported although its issue was added after the one for channel 2, so the order
    // of the issue list does not decide.
    EXPECT_EQ(v16::FirstUnsendable(p100, {}, cf)->channel, 1);  // lowest channel first
}

// ---- upload plan ---------------------------------------------------------------------------

struct PlanCase {
    v16::SensorTypeCode code;
    std::vector<std::uint16_t> erase;
    std::vector<std::uint16_t> channelBase;  // where the factor of index 0 of channel c lands
    int tableLen;
    int writeFrames;
    // The progress value carried by the last write frame.
    double finalProgress;
};

// The 80-factor types pack their channels back to back, 0x50 (80) words apart: type 300 uses
// 0x1600, 0x1650 and 0x16A0 inside a single area. Each 100-factor type gives every channel its own
// 0x100 area. The final progress is the number of frames times the step, for example 30 × 33.33 =
// 999.9.
const std::vector<PlanCase> kPlanTable = {
    {100, {0x1400, 0x1500, 0x1600}, {0x1400, 0x1500, 0x1600}, 100, 30, 999.9},
    {200, {0x1400, 0x1500, 0x1600}, {0x1400, 0x1500, 0x1600}, 100, 30, 999.9},
    {300, {0x1600}, {0x1600, 0x1650, 0x16A0}, 80, 24, 999.84},
    {400, {0x1500, 0x1600}, {0x1500, 0x1550, 0x15A0, 0x15F0, 0x1640, 0x1690}, 80, 48, 999.84},
    {500, {0x1400, 0x1500, 0x1600}, {0x1400, 0x1500, 0x1600}, 100, 30, 999.9},
    {600, {0x1400, 0x1500, 0x1600}, {0x1400, 0x1500, 0x1600}, 100, 30, 999.9},
    {601, {0x1400, 0x1500, 0x1600}, {0x1400, 0x1500, 0x1600}, 100, 30, 999.9},
    {700, {0x1400}, {0x1400}, 100, 10, 1000.0},
    {800, {0x1400}, {0x1400}, 100, 10, 1000.0},
};

std::ostream& operator<<(std::ostream& os, const PlanCase& c) {
    return os << "type " << c.code;
}

class UploadPlanTable : public ::testing::TestWithParam<PlanCase> {};

// Every factor gets a distinct value, 1000 × (channel + 1) + index, so a word written to the wrong
// place shows up in the check.
TEST_P(UploadPlanTable, FramesAddressesAndPlacement) {
    const auto& pc = GetParam();
    const auto profile = *v16::ProfileRow(pc.code);
    v16::CfTables cf{};
    for (int k = 0; k < 6; ++k) {
        for (int x = 0; x < 100; ++x)
            cf[k][x] = static_cast<std::uint16_t>(1000 * (k + 1) + x);
    }
    const auto r = v16::BuildUploadPlan(profile, cf);
    ASSERT_TRUE(r.plan) << r.error;
    const auto& plan = *r.plan;
    // The plan holds all erase frames first, then all write frames.
    ASSERT_EQ(plan.eraseFrames, static_cast<int>(pc.erase.size()));
    ASSERT_EQ(plan.writeFrames, pc.writeFrames);
    ASSERT_EQ(plan.frames.size(), pc.erase.size() + pc.writeFrames);

    for (std::size_t i = 0; i < pc.erase.size(); ++i) {
        const auto& f = plan.frames[i];
        // An erase frame names an area address, carries no words and expects a 2-word echo.
        EXPECT_EQ(f.order, v16::EraseBlockOrder);
        EXPECT_EQ(f.address, pc.erase[i]);
        EXPECT_EQ(f.count, 0);
        EXPECT_EQ(f.start, 0);
        EXPECT_EQ(f.echoWords, 2);
    }

    // Staging: channel after channel, the first tableLen factors each, all six channels.
    for (int k = 0; k < 6; ++k) {
        for (int x = 0; x < pc.tableLen; ++x) {
            // All six channels are staged at k × tableLen + x, even beyond the profile's channel
            // count, which keeps every start within 600 words.
            ASSERT_EQ(plan.dataCfSendBuf[k * pc.tableLen + x], cf[k][x]) << k << "," << x;
        }
    }

    // Play the write frames into a word memory and check where each factor landed.
    std::map<int, std::uint16_t> memory;
    int writes = 0;
    double expectedProgress = 0.0;
    for (std::size_t i = pc.erase.size(); i < plan.frames.size(); ++i) {
        const auto& f = plan.frames[i];
        EXPECT_EQ(f.order, v16::WriteWordsOrder);
        EXPECT_EQ(f.count, 10);
        EXPECT_EQ(f.echoWords, 14);
        EXPECT_EQ(f.start % 10, 0);
        ASSERT_LE(f.start + 10, 600);
        for (int w = 0; w < 10; ++w) {
            // emplace reports false when an address is already in the map, so two frames that
            // overlap fail here.
            EXPECT_TRUE(memory.emplace(f.address + w, plan.dataCfSendBuf[f.start + w]).second)
                << "address written twice: " << f.address + w;
        }
        ++writes;
        // Progress grows by one step for each write frame, added in the same order as in the code,
        // so exact equality holds.
        expectedProgress += profile.progressStep;
        EXPECT_EQ(f.progress, expectedProgress);
    }
    // The number of written words must be channels × tableLen, for example 6 × 80 = 480 = 48
    // frames of 10 for type 400, so no word is missing or extra.
    EXPECT_EQ(memory.size(), static_cast<std::size_t>(pc.channelBase.size() * pc.tableLen));
    for (std::size_t c = 0; c < pc.channelBase.size(); ++c) {
        for (int x = 0; x < pc.tableLen; ++x) {
            ASSERT_EQ(memory.at(pc.channelBase[c] + x), cf[c][x]) << "channel " << c + 1 << " index " << x;
        }
    }
    EXPECT_NEAR(plan.frames.back().progress, pc.finalProgress, 1e-9);
    // A time-out on the fifth write frame leaves the progress of four.
    EXPECT_NEAR(plan.frames[pc.erase.size() + 3].progress, 4 * profile.progressStep, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Types, UploadPlanTable, ::testing::ValuesIn(kPlanTable),
                         [](const auto& info) { return std::to_string(info.param.code); });

// After three erase frames, write frame b of area j reads the buffer at 100j + 10b and writes to
// 0x1400 + 0x100j + 10b, so the last block of the first area starts at 0x1400 + 90 = 0x145A.
TEST(UploadPlan, Type100SequenceExactly) {
    const auto r = v16::BuildUploadPlan(*v16::ProfileRow(100), v16::CfTables{});
    ASSERT_TRUE(r.plan);
    const auto& f = r.plan->frames;
    ASSERT_EQ(f.size(), 33u);
    for (int j = 0; j < 3; ++j) {
        for (int b = 0; b < 10; ++b) {
            const auto& w = f[3 + 10 * j + b];
            EXPECT_EQ(w.start, 100 * j + 10 * b);
            EXPECT_EQ(w.address, 0x1400 + 0x100 * j + 10 * b);
        }
    }
    EXPECT_EQ(f[3 + 9].address, 0x145A);
    EXPECT_EQ(f[3 + 19].address, 0x155A);
    EXPECT_EQ(f[32].address, 0x165A);
    EXPECT_EQ(f[32].start, 290);
}

// frames[2] is the first write frame of type 400, after its two erase frames; the last frame takes
// buffer start 470 and writes to 0x1500 + 470, which is 0x16D6; type 300 has 1 + 24 frames and
// ends at 0x1600 + 230, which is 0x16E6.
TEST(UploadPlan, Type400LastFrameAndType300) {
    auto r = v16::BuildUploadPlan(*v16::ProfileRow(400), v16::CfTables{});
    ASSERT_TRUE(r.plan);
    EXPECT_EQ(r.plan->frames[2].address, 0x1500);
    EXPECT_EQ(r.plan->frames.back().address, 0x16D6);
    EXPECT_EQ(r.plan->frames.back().start, 470);
    r = v16::BuildUploadPlan(*v16::ProfileRow(300), v16::CfTables{});
    ASSERT_TRUE(r.plan);
    EXPECT_EQ(r.plan->frames.size(), 25u);
    EXPECT_EQ(r.plan->frames.back().address, 0x16E6);
    EXPECT_NEAR(r.plan->frames.back().progress, 999.84, 1e-9);
}

// A plan is made only when the profile matches its type's table row in the upload settings;
// leftover counts, an unknown code or a changed area address all block it.
TEST(UploadPlan, RefusedWithoutCurrentType) {
    SensorProfile p;
    auto r = v16::BuildUploadPlan(p, {});  // nothing applied yet
    EXPECT_FALSE(r.plan);
    EXPECT_EQ(r.error, v16::kNoSensorTypeText);

    v16::ShowChildPanel(p, 100);
    v16::ShowChildPanel(p, 0);  // unknown sensor after a type-100 profile: areas left over
    EXPECT_EQ(p.anzArea, 3);
    r = v16::BuildUploadPlan(p, {});
    EXPECT_FALSE(r.plan);

    p = *v16::ProfileRow(100);
    p.areaAddr[1] = 0x1700;  // not the type's own setting
    EXPECT_FALSE(v16::BuildUploadPlan(p, {}).plan);

    p = *v16::ProfileRow(100);
    v16::SetMonitoringColumns(p, 100);  // data-file columns do not matter
    EXPECT_TRUE(v16::BuildUploadPlan(p, {}).plan);
}

TEST(UploadPlan, PrepareComputesTablesThenPlans) {
    const auto profile = *v16::ProfileRow(100);
    v16::CfTables cf{};
    cf[4].fill(4242);  // above the profile's channels: kept and staged
    // PrepareUpload turns the fields into coefficients, computes the set point and the factor
    // tables, checks what would be sent and only then plans; a set point of 150 is clamped to 99.
    auto u = v16::PrepareUpload(v16::ResetCoefficientFields(), 150, profile, cf);
    ASSERT_TRUE(u.result.plan) << u.result.error;
    EXPECT_TRUE(u.setPoint.clamped);
    EXPECT_EQ(u.setPoint.setPoint, 99);
    // The first three channels × 100 factors come from flat 1000 curves, so each factor is 1024.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(u.result.plan->dataCfSendBuf[i], 1024) << i;
    for (int i = 400; i < 500; ++i)
        EXPECT_EQ(u.result.plan->dataCfSendBuf[i], 4242) << i;

    // A channel whose curve crosses zero: refused, naming channel and index; nothing planned.
    auto fields = v16::ResetCoefficientFields();
    fields[5 + 3] = -20.0;  // channel 2: 1000 - 20 x -> 0 at x = 50
    u = v16::PrepareUpload(fields, 10, profile, cf);
    EXPECT_FALSE(u.result.plan);
    ASSERT_TRUE(u.unsendable);
    EXPECT_EQ(u.unsendable->channel, 2);
    // The curve reaches zero first at x = 50, so that factor, a division by zero, is the first one
    // that cannot be sent.
    EXPECT_EQ(u.unsendable->tempIndex, 50);
    EXPECT_NE(u.result.error.find("Channel 2, temperature index 50"), std::string::npos);
    EXPECT_NE(u.result.error.find("Nothing was sent."), std::string::npos);

    // A failed fit leaves zero coefficients: every factor is a division by zero, refused.
    fields = v16::ResetCoefficientFields();
    // Fields come in groups of five per channel, so indices 10 to 14 are channel 3.
    for (int i = 10; i < 15; ++i)
        fields[i] = 0.0;
    u = v16::PrepareUpload(fields, 10, profile, cf);
    EXPECT_FALSE(u.result.plan);
    ASSERT_TRUE(u.unsendable);
    EXPECT_EQ(u.unsendable->channel, 3);

    // No type in force: refused before anything else.
    u = v16::PrepareUpload(v16::ResetCoefficientFields(), 10, SensorProfile{}, cf);
    EXPECT_FALSE(u.result.plan);
    EXPECT_EQ(u.result.error, v16::kNoSensorTypeText);
}

// The reset fields pass through FieldsToCoef and give a flat curve of 1000 on every channel at
// every index.
TEST(Reset, FlatCurvesOf1000ForAllChannels) {
    const auto curves = v16::CalcCurves(v16::FieldsToCoef(v16::ResetCoefficientFields()));
    for (const auto& ch : curves) {
        for (double v : ch)
            EXPECT_EQ(v, 1000.0);
    }
}

}  // namespace
