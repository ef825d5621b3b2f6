// The shared computations: 16-bit conversions, curve evaluation, factors, issue texts, plan progress.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "compensation/conversion.h"
#include "compensation/upload_plan.h"
#include "tests/support/case_names.h"
#include "tests/support/scoped_locale.h"

namespace {

// Inputs with no 16-bit value: both infinities and NaN appear in the table below as values that
// never fit.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One input and what each conversion must give: saturated is clamped to 0..65535, wrapped is what
// ToU16 gives, and fits tells whether the truncated value lies in range.
struct SatCase {
    double v;
    std::uint16_t saturated;
    std::uint16_t wrapped;
    bool fits;
};
// Lets googletest show the case readably when an expectation fails.
void PrintTo(const SatCase& c, std::ostream* os) {
    *os << testsupport::NumberText(c.v) << " saturated " << c.saturated << " wrapped " << c.wrapped
        << (c.fits ? " fits" : " does not fit");
}

class Conversion : public ::testing::TestWithParam<SatCase> {};

TEST_P(Conversion, SaturatesWhereTheWrappedValueWouldLie) {
    const auto& c = GetParam();
    EXPECT_EQ(comp::SaturateU16(c.v), c.saturated) << c.v;
    EXPECT_EQ(comp::ToU16(c.v), c.wrapped) << c.v;
    EXPECT_EQ(comp::FitsU16(c.v), c.fits) << c.v;
}

// Truncation goes toward zero: 1023.69 gives 1023, -0.5 gives 0 and still fits, while -1.0 and
// -2.5 become -1 and -2 and wrap to 65535 and 65534. 70000 wraps to 70000 − 65536 = 4464.
INSTANTIATE_TEST_SUITE_P(Table, Conversion,
                         ::testing::Values(SatCase{0.0, 0, 0, true}, SatCase{1023.69, 1023, 1023, true},
                                           SatCase{65535.99, 65535, 65535, true},
                                           SatCase{65536.0, 65535, 0, false},
                                           SatCase{70000.0, 65535, 4464, false}, SatCase{-0.5, 0, 0, true},
                                           SatCase{-1.0, 0, 65535, false}, SatCase{-2.5, 0, 65534, false},
                                           SatCase{kInf, 65535, 0, false}, SatCase{-kInf, 0, 0, false},
                                           SatCase{kNaN, 0, 0, false}),
                         [](const auto& info) { return testsupport::NumberName(info.param.v); });

TEST(Curves, HandComputedValues) {
    // 1e-6 x^4 - 2e-4 x^3 + 0.01 x^2 + 1.5 x + 900
    const comp::PolyFields p = {1e-6, -2e-4, 0.01, 1.5, 900.0};
    // The coefficients run from x^4 down to the constant, so x = 0 leaves only 900.
    EXPECT_DOUBLE_EQ(comp::CurveValue(p, 0), 900.0);
    // Term by term at x = 10: 1e-6·10^4 = 0.01, −2e-4·10^3 = −0.2, 0.01·10^2 = 1, 1.5·10 = 15.
    EXPECT_NEAR(comp::CurveValue(p, 10), 0.01 - 0.2 + 1.0 + 15.0 + 900.0, 1e-9);
    // 99: 96.059601 - 194.0598 + 98.01 + 148.5 + 900
    EXPECT_NEAR(comp::CurveValue(p, 99), 1048.509801, 1e-9);
    // The precomputed table, indexed by input, must hold exactly what CurveValue gives, hence
    // exact equality.
    const auto curve = comp::CalcCurve(p);
    EXPECT_EQ(curve[10], comp::CurveValue(p, 10));
    EXPECT_EQ(curve[99], comp::CurveValue(p, 99));
}

// The quotient is the first argument times 1024 over the second, in double: 2000·1024/2000 = 1024,
// and 2048000/2000.6 ≈ 1023.69, which ToU16 truncates to 1023.
TEST(Factors, QuotientOfTheExactProduct) {
    EXPECT_DOUBLE_EQ(comp::FactorQuotient(2000, 2000.0), 1024.0);
    EXPECT_NEAR(comp::FactorQuotient(2000, 2000.6), 1023.69, 0.005);
    EXPECT_EQ(comp::ToU16(comp::FactorQuotient(2000, 2000.6)), 1023);
    // 65535 * 1024 does not fit 16 bits but the product is formed exactly.
    EXPECT_DOUBLE_EQ(comp::FactorQuotient(65535, 1.0), 67107840.0);
    // A zero curve value is not trapped: a nonzero value over it is infinite and 0 over 0 is NaN.
    EXPECT_TRUE(std::isinf(comp::FactorQuotient(1, 0.0)));
    EXPECT_TRUE(std::isnan(comp::FactorQuotient(0, 0.0)));
}

TEST(RangeIssue, NamesTheChannelByNumberOrName) {
    const comp::RangeIssue factor{comp::RangeIssue::What::Factor, 2, 37, 70123.4};
    EXPECT_EQ(factor.Text(),
              "Channel 2, temperature index 37: correction factor 70123.4 does not fit 0..65535.");
    // Channels count from 1 into the names array, so channel 2 takes the second entry and channel
    // 3 the third.
    const std::string_view names[] = {"Red", "Green", "Blue"};
    EXPECT_EQ(factor.Text(names),
              "Green, temperature index 37: correction factor 70123.4 does not fit 0..65535.");
    const comp::RangeIssue sp{comp::RangeIssue::What::SetPoint, 1, 25, -3.0};
    EXPECT_EQ(sp.Text(names), "Red, temperature index 25: set point -3 does not fit 0..65535.");
    // An infinite factor is worded by its cause, a curve value of 0, instead of the range message.
    const comp::RangeIssue zero{comp::RangeIssue::What::Factor, 3, 50, kInf};
    EXPECT_EQ(zero.Text(names), "Blue, temperature index 50: correction factor is infinite (curve value 0).");
}

// A machine whose locale writes a decimal comma shows the value with a decimal point all the same.
TEST(RangeIssue, ValueKeepsTheDecimalPointInACommaLocale) {
    testsupport::ScopedLocale comma(testsupport::ScopedLocale::kComma);
    // An empty failure text means the comma locale is in force; otherwise the test would prove
    // nothing.
    ASSERT_EQ(comma.failure(), "");
    const comp::RangeIssue factor{comp::RangeIssue::What::Factor, 2, 37, 70123.4};
    EXPECT_EQ(factor.Text(),
              "Channel 2, temperature index 37: correction factor 70123.4 does not fit 0..65535.");
}

// The value an upload is refused for: a set point before any factor, only what would be sent, and
// the lowest channel and temperature index however the issues are listed (the 1.6 scope lists its
// factors temperature by temperature, the 1.0 scope channel by channel).
TEST(UploadPlan, FirstUnsendableNamesTheLowestChannelThenIndex) {
    using W = comp::RangeIssue::What;
    const std::vector<comp::RangeIssue> byTemperature = {
        {W::Factor, 3, 10, 1e6}, {W::Factor, 2, 40, -1.0}, {W::Factor, 2, 30, kInf}, {W::Factor, 1, 90, 1e6}};
    // The two numbers after the lists are the channels 1..n sent and an exclusive index bound.
    // With 80 the index 90 issue drops out, so channel 2 leads and index 30 beats 40. With 10 even
    // index 10 is outside.
    auto first = comp::FirstUnsendable({}, byTemperature, 3, 100);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->channel, 1);
    EXPECT_EQ(first->tempIndex, 90);
    first = comp::FirstUnsendable({}, byTemperature, 3, 80);  // index 90 is not sent
    ASSERT_TRUE(first);
    EXPECT_EQ(first->channel, 2);
    EXPECT_EQ(first->tempIndex, 30);
    EXPECT_FALSE(comp::FirstUnsendable({}, byTemperature, 3, 10));
    EXPECT_FALSE(comp::FirstUnsendable({}, {}, 6, 100));

    // A set point comes first, but only one of a channel that is sent.
    const std::vector<comp::RangeIssue> setPoints = {{W::SetPoint, 5, 25, 70000.0},
                                                     {W::SetPoint, 3, 25, -3.0}};
    // Channel 5 lies beyond the three sent, so the channel 3 set point is named ahead of every
    // factor.
    first = comp::FirstUnsendable(setPoints, byTemperature, 3, 100);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->what, W::SetPoint);
    EXPECT_EQ(first->channel, 3);
    // With two channels sent neither set point counts, so the lowest factor, channel 1, is named.
    first = comp::FirstUnsendable(setPoints, byTemperature, 2, 100);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->what, W::Factor);
    EXPECT_EQ(first->channel, 1);
    // Six channels send both set points; the lower channel, 3, is named though it is listed
    // second.
    first = comp::FirstUnsendable(setPoints, {}, 6, 80);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->channel, 3);
}

TEST(UploadPlan, ProgressGrowsPerWriteFrameOnly) {
    comp::UploadPlan plan;
    plan.AddErase(0x1500);
    plan.AddWrite(0x1500, 0, 20.83);
    plan.AddErase(0x1600);  // erase frames leave the progress alone
    plan.AddWrite(0x150A, 10, 20.83);
    ASSERT_EQ(plan.frames.size(), 4u);
    EXPECT_EQ(plan.eraseFrames, 2);
    EXPECT_EQ(plan.writeFrames, 2);
    EXPECT_EQ(plan.frames[0], (comp::UploadFrame{comp::EraseBlockOrder, 0x1500, 0, 0, 2, 0.0}));
    EXPECT_EQ(plan.frames[1], (comp::UploadFrame{comp::WriteWordsOrder, 0x1500, 10, 0, 14, 20.83}));
    // Each write adds its step to a running total stored in the frame, so the second write carries
    // 20.83 + 20.83; the erase frame between adds nothing and keeps 0.
    EXPECT_EQ(plan.frames[3].progress, 20.83 + 20.83);
}

}  // namespace
