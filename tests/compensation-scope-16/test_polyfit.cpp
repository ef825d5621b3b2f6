// Least-squares polynomial fit and array shift of the analysis layer, and the per-channel fit
// of the compensation core built on it.

#include "compensation-scope-16/core/compensation.h"
#include "platform/analysis/analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace {

using plat::PolyFit;

// Coefficients (constant first) evaluated with long double.
long double Eval(const std::vector<long double>& a, long double x) {
    // Horner's rule from the highest coefficient down; counting i down with i-- > 0 stops at 0
    // without the unsigned index wrapping, and an empty vector gives 0.
    long double v = 0.0L;
    for (std::size_t i = a.size(); i-- > 0;)
        v = v * x + a[i];
    return v;
}

// Independent reference: least squares through the discrete orthogonal polynomials of the
// points (three-term recurrence), in long double. Returns the monomial coefficients, constant
// first.
std::vector<long double> OrthogonalFit(const std::vector<double>& x, const std::vector<double>& y,
                                       int order) {
    // p and pPrev hold the current and previous orthogonal polynomials at each point, and P and
    // PPrev the same polynomials as monomial coefficients. P has order + 2 slots because
    // multiplying by x moves the top coefficient up one. Each step adds the projection of y onto
    // p, <y,p>/<p,p>, times P to the result, so no normal equations are solved. At k = 0, p is 1,
    // so c is the mean of y and alpha the mean of x, and the next polynomial is x minus that mean.
    const std::size_t n = x.size();
    std::vector<long double> pPrev(n, 0.0L), p(n, 1.0L);
    std::vector<long double> PPrev(order + 2, 0.0L), P(order + 2, 0.0L);  // monomial forms
    P[0] = 1.0L;
    std::vector<long double> result(order + 1, 0.0L);
    long double normPrev = 1.0L;
    for (int k = 0; k <= order; ++k) {
        long double norm = 0.0L, xnorm = 0.0L, yp = 0.0L;
        for (std::size_t i = 0; i < n; ++i) {
            norm += p[i] * p[i];
            xnorm += x[i] * p[i] * p[i];
            yp += y[i] * p[i];
        }
        const long double c = yp / norm;
        for (int i = 0; i <= order; ++i)
            result[i] += c * P[i];
        const long double alpha = xnorm / norm;
        // beta is 0 at the first step because there is no earlier polynomial; pPrev is all zeros
        // there anyway.
        const long double beta = k == 0 ? 0.0L : norm / normPrev;
        std::vector<long double> pNext(n);
        for (std::size_t i = 0; i < n; ++i)
            pNext[i] = (x[i] - alpha) * p[i] - beta * pPrev[i];
        std::vector<long double> PNext(order + 2, 0.0L);
        // PNext = x*P - alpha*P - beta*PPrev in monomials; the x*P term shifts each coefficient up
        // one power.
        for (int i = 0; i <= order; ++i) {
            PNext[i + 1] += P[i];
            PNext[i] += -alpha * P[i] - beta * PPrev[i];
        }
        // Swapping rotates the buffers without copying; on the last pass the next polynomial is
        // computed but never used.
        pPrev.swap(p);
        p.swap(pNext);
        PPrev.swap(P);
        P.swap(PNext);
        normPrev = norm;
    }
    return result;
}

// Consecutive whole temperatures from, from + 1, and so on, like the index of a temperature run.
std::vector<double> Range(int from, int count) {
    std::vector<double> x(count);
    for (int i = 0; i < count; ++i)
        x[i] = from + i;
    return x;
}

// Deterministic noise in [-amp, amp].
std::vector<double> Noise(std::size_t n, double amp, std::uint32_t seed) {
    std::vector<double> e(n);
    std::uint32_t s = seed;
    for (auto& v : e) {
        // A 32-bit linear congruential step; unsigned overflow wraps, which the language defines,
        // so the sequence is the same on every platform. The top 24 bits divided by 2^24 lie in
        // [0, 1), which maps onto [-amp, amp).
        s = s * 1664525u + 1013904223u;
        v = amp * (2.0 * (s >> 8) / double(1u << 24) - 1.0);
    }
    return e;
}

struct PolyCase {
    const char* name;
    std::vector<long double> coef;  // constant first; order = size - 1
};

std::ostream& operator<<(std::ostream& os, const PolyCase& c) {
    return os << c.name;
}

class PolyFitRecovers : public ::testing::TestWithParam<PolyCase> {};

// y comes from long double evaluation rounded to double, so the exact polynomial is known. The
// outputs are preset to -1 so that a value left unwritten would show.
TEST_P(PolyFitRecovers, ExactPolynomialOnTemperatureIndex) {
    const auto& pc = GetParam();
    const int order = static_cast<int>(pc.coef.size()) - 1;
    const auto x = Range(0, 100);
    std::vector<double> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = static_cast<double>(Eval(pc.coef, x[i]));

    std::vector<double> fitted(x.size(), -1.0);
    std::vector<double> c(order + 1, -1.0);
    double mse = -1.0;
    ASSERT_EQ(PolyFit(x.data(), y.data(), 100, order, fitted.data(), c.data(), &mse), plat::kAnalysisNoError);
    double yScale = 0.0;
    for (double v : y)
        yScale = std::max(yScale, std::fabs(v));
    // For order4, the a4 of -2e-5 weighs about 1921 (99^4 is about 9.6e7), so every coefficient is
    // held to the same absolute size as the constant, instead of a tolerance that tiny high
    // coefficients would always meet.
    for (int i = 0; i <= order; ++i) {
        // Coefficient of x^i, weighed by the size of x^i on 0..99.
        EXPECT_NEAR(c[i] * std::pow(99.0, i), static_cast<double>(pc.coef[i]) * std::pow(99.0, i),
                    1e-10 * yScale)
            << "x^" << i;
    }
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(fitted[i], y[i], 1e-10 * yScale);
    // mse is a mean of squared residuals, so its bound scales with yScale squared.
    EXPECT_LT(mse, 1e-18 * yScale * yScale);
}

// order4_large has terms in the tens of thousands, so it checks that the tolerances scale with y
// rather than being fixed.
INSTANTIATE_TEST_SUITE_P(
    Orders0To4, PolyFitRecovers,
    ::testing::Values(PolyCase{"order0", {1000.0L}}, PolyCase{"order1", {812.5L, -3.25L}},
                      PolyCase{"order2", {1000.0L, 2.0L, -0.03L}},
                      PolyCase{"order3", {950.0L, 4.5L, -0.12L, 0.0009L}},
                      PolyCase{"order4", {1000.0L, 3.5L, -0.25L, 0.004L, -2e-5L}},
                      PolyCase{"order4_large", {40000.0L, -120.0L, 3.0L, -0.02L, 4e-5L}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PolyFit, HandDerivedLinearRegression) {
    // x = 0..3, y = 1, 3, 2, 5: slope = sum((x-1.5)(y-2.75)) / sum((x-1.5)^2) = 5.5 / 5 = 1.1,
    // intercept = 2.75 - 1.1 * 1.5 = 1.1; residuals -0.1, 0.8, -1.3, 0.6 -> mse = 2.7 / 4.
    const double x[] = {0, 1, 2, 3};
    const double y[] = {1, 3, 2, 5};
    double fitted[4], c[2], mse = 0;
    ASSERT_EQ(PolyFit(x, y, 4, 1, fitted, c, &mse), 0);
    EXPECT_NEAR(c[0], 1.1, 1e-14);
    EXPECT_NEAR(c[1], 1.1, 1e-14);
    // fitted[2] is 1.1 + 1.1 * 2 = 3.3.
    EXPECT_NEAR(fitted[2], 3.3, 1e-14);
    // The mean squared residual divides by n = 4, not by the n - 2 degrees of freedom, which would
    // give 1.35.
    EXPECT_NEAR(mse, 0.675, 1e-14);
}

TEST(PolyFit, InterpolatesWhenPointsEqualCoefficients) {
    // Three points, order 2: the parabola through them, y = 2 - x + 0.5 x^2.
    const double x[] = {-2, 0, 4};
    const double y[] = {6, 2, 6};
    double c[3];
    double mse = 1;
    // fitted may be null. mse starts at 1, so the check shows it is overwritten with 0. The
    // parabola gives 2 + 2 + 2 = 6 at -2 and 2 - 4 + 8 = 6 at 4.
    ASSERT_EQ(PolyFit(x, y, 3, 2, nullptr, c, &mse), 0);
    EXPECT_NEAR(c[0], 2.0, 1e-13);
    EXPECT_NEAR(c[1], -1.0, 1e-13);
    EXPECT_NEAR(c[2], 0.5, 1e-13);
    EXPECT_NEAR(mse, 0.0, 1e-24);
}

struct NoisyCase {
    const char* name;
    // distinct is the count of different temperatures starting at from; points is the number of
    // rows spread over them.
    int from, distinct, points, order;
    std::vector<long double> coef;
    double noise;
};

std::ostream& operator<<(std::ostream& os, const NoisyCase& c) {
    return os << c.name;
}

class PolyFitNoisy : public ::testing::TestWithParam<NoisyCase> {};

TEST_P(PolyFitNoisy, MatchesOrthogonalPolynomialReference) {
    const auto& nc = GetParam();
    // A temperature run: many rows per temperature, in a back-and-forth sweep.
    std::vector<double> x(nc.points), y(nc.points);
    const auto e = Noise(nc.points, nc.noise, 12345u + nc.order);
    for (int i = 0; i < nc.points; ++i) {
        // step runs from 0 to 2*distinct - 1, with the first half climbing and the second coming
        // back. For example, distinct 3 gives 0, 1, 2, 2, 1, 0, so every temperature occurs twice
        // per sweep. The seed adds the order, giving each case its own noise.
        const int step = i % (2 * nc.distinct);
        x[i] = nc.from + (step < nc.distinct ? step : 2 * nc.distinct - 1 - step);
        y[i] = static_cast<double>(Eval(nc.coef, x[i])) + e[i];
    }
    const auto ref = OrthogonalFit(x, y, nc.order);

    std::vector<double> fitted(nc.points), c(nc.order + 1);
    double mse = 0;
    ASSERT_EQ(PolyFit(x.data(), y.data(), nc.points, nc.order, fitted.data(), c.data(), &mse), 0);
    double yScale = 0, refMse = 0;
    for (int i = 0; i < nc.points; ++i) {
        yScale = std::max(yScale, std::fabs(y[i]));
        const long double r = Eval(ref, x[i]);
        // fitted is compared with the reference fit of the noisy data, not with the noise-free
        // polynomial, since the noise shifts the least-squares answer.
        EXPECT_NEAR(fitted[i], static_cast<double>(r), 1e-10 * yScale) << "row " << i;
        refMse += static_cast<double>((y[i] - r) * (y[i] - r));
    }
    refMse /= nc.points;
    // Coefficients are weighed by the largest temperature: 349 for order4_raw_kelvin, where x^4
    // reaches about 1.5e10.
    const double xMax = nc.from + nc.distinct - 1;
    for (int i = 0; i <= nc.order; ++i) {
        EXPECT_NEAR(c[i] * std::pow(xMax, i), static_cast<double>(ref[i]) * std::pow(xMax, i), 1e-9 * yScale)
            << "x^" << i;
    }
    // mse must match the reference to one part in 1e9. Uniform noise in [-a, a] has variance
    // a^2/3, so a mean square above a^2/10 shows that the fit did not absorb the noise.
    EXPECT_NEAR(mse, refMse, 1e-9 * refMse);
    // The noise is not fitted away: the residual is of the noise's size.
    EXPECT_GT(mse, nc.noise * nc.noise / 10);
}

// Row counts range from 1000 to 32767, and the raw_kelvin case fits x from 250 to 349 as given,
// without moving it toward zero first.
INSTANTIATE_TEST_SUITE_P(
    Orders1To4, PolyFitNoisy,
    ::testing::Values(
        NoisyCase{"order1_0to99", 0, 100, 1000, 1, {1000.0L, -2.0L}, 5.0},
        NoisyCase{"order2_20to80", 20, 61, 3000, 2, {1200.0L, 1.5L, -0.02L}, 3.0},
        NoisyCase{"order3_0to99", 0, 100, 32767, 3, {900.0L, 2.0L, -0.05L, 0.0003L}, 8.0},
        NoisyCase{"order4_10to90", 10, 81, 5000, 4, {1000.0L, 3.5L, -0.25L, 0.004L, -2e-5L}, 2.0},
        NoisyCase{"order4_raw_kelvin", 250, 100, 4000, 4, {5.0e4L, -100.0L, 0.1L, 1e-4L, -1e-7L}, 4.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadFitCase {
    const char* name;
    std::vector<double> x, y;
    int order;
    int expected;
};

std::ostream& operator<<(std::ostream& os, const BadFitCase& c) {
    return os << c.name;
}

class PolyFitRefuses : public ::testing::TestWithParam<BadFitCase> {};

// Every output is preset to 7.0 and must keep it, so a refused fit writes nothing. c gets
// max(order, 0) + 1 slots so the negative-order case still has a buffer, and fitted gets one more
// than n so even zero points leave a slot to check.
TEST_P(PolyFitRefuses, ReportsFailureAndLeavesOutputs) {
    const auto& bc = GetParam();
    std::vector<double> fitted(bc.x.size() + 1, 7.0), c(std::max(bc.order, 0) + 1, 7.0);
    double mse = 7.0;
    const int n = static_cast<int>(bc.x.size());
    EXPECT_EQ(PolyFit(bc.x.data(), bc.y.data(), n, bc.order, fitted.data(), c.data(), &mse), bc.expected);
    for (double v : c)
        EXPECT_EQ(v, 7.0);
    for (double v : fitted)
        EXPECT_EQ(v, 7.0);
    EXPECT_EQ(mse, 7.0);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// TooFewPoints comes when n is at most order (order 2 needs three points). Degenerate comes when
// there are enough points but fewer than order + 1 different x values, as with five points at only
// 1 and 2 for order 2.
INSTANTIATE_TEST_SUITE_P(
    Degenerate, PolyFitRefuses,
    ::testing::Values(
        BadFitCase{"no_points", {}, {}, 0, plat::kAnalysisTooFewPoints},
        BadFitCase{"n_equals_order", {1, 2}, {1, 2}, 2, plat::kAnalysisTooFewPoints},
        BadFitCase{"n_equals_order_4", {1, 2, 3, 4}, {1, 2, 3, 4}, 4, plat::kAnalysisTooFewPoints},
        BadFitCase{"all_x_equal", {25, 25, 25, 25}, {1, 2, 3, 4}, 1, plat::kAnalysisDegenerate},
        BadFitCase{
            "two_distinct_for_order_2", {1, 2, 1, 2, 1}, {1, 2, 3, 4, 5}, 2, plat::kAnalysisDegenerate},
        BadFitCase{"four_distinct_for_order_4",
                   {0, 1, 2, 3, 0, 1},
                   {1, 2, 3, 4, 5, 6},
                   4,
                   plat::kAnalysisDegenerate},
        BadFitCase{"nan_in_y", {0, 1, 2}, {1, kNaN, 3}, 1, plat::kAnalysisNonFinite},
        BadFitCase{"inf_in_x", {0, kInf, 2}, {1, 2, 3}, 1, plat::kAnalysisNonFinite},
        BadFitCase{"negative_order", {0, 1, 2}, {1, 2, 3}, -1, plat::kAnalysisBadArgument}),
    [](const auto& info) { return std::string(info.param.name); });

// Order 0 needs only one distinct x, so equal temperatures are refused only from order 1 up. The
// mean of 1, 2 and 6 is 3, and the residuals -2, -1 and 3 square to 4, 1 and 9.
TEST(PolyFit, OrderZeroWithOneTemperatureIsTheMean) {
    const double x[] = {30, 30, 30};
    const double y[] = {1, 2, 6};
    double c[1], fitted[3], mse;
    ASSERT_EQ(PolyFit(x, y, 3, 0, fitted, c, &mse), 0);
    EXPECT_DOUBLE_EQ(c[0], 3.0);
    EXPECT_DOUBLE_EQ(fitted[1], 3.0);
    EXPECT_DOUBLE_EQ(mse, (4.0 + 1.0 + 9.0) / 3.0);
}

// Null x, null y and null coefficients are refused, as is a negative point count.
TEST(PolyFit, NullArraysAreRefused) {
    const double x[] = {0, 1, 2};
    double c[2];
    EXPECT_EQ(PolyFit(nullptr, x, 3, 1, nullptr, c, nullptr), plat::kAnalysisBadArgument);
    EXPECT_EQ(PolyFit(x, nullptr, 3, 1, nullptr, c, nullptr), plat::kAnalysisBadArgument);
    EXPECT_EQ(PolyFit(x, x, 3, 1, nullptr, nullptr, nullptr), plat::kAnalysisBadArgument);
    EXPECT_EQ(PolyFit(x, x, -1, 1, nullptr, c, nullptr), plat::kAnalysisBadArgument);
    EXPECT_EQ(PolyFit(x, x, 3, 1, nullptr, c, nullptr), 0);  // fitted and mse are optional
}

// ---- Shift ---------------------------------------------------------------------------------

struct ShiftCase {
    // A positive shiftBy moves values toward higher indexes and a negative one toward lower; freed
    // slots become 0, and a shift of n or more in either direction clears everything. INT_MIN is
    // included because negating it would overflow.
    const char* name;
    std::vector<double> in;
    int shiftBy;
    std::vector<double> out;
};

std::ostream& operator<<(std::ostream& os, const ShiftCase& c) {
    return os << c.name;
}

class ShiftTable : public ::testing::TestWithParam<ShiftCase> {};

// out is preset to 99 so that a slot left unwritten would show. The second call passes one buffer
// as both input and output, which needs the copy to run in the direction that does not overwrite
// values still to be moved.
TEST_P(ShiftTable, SeparateAndInPlace) {
    const auto& sc = GetParam();
    std::vector<double> out(sc.in.size(), 99.0);
    ASSERT_EQ(plat::Shift(sc.in.data(), static_cast<int>(sc.in.size()), sc.shiftBy, out.data()), 0);
    EXPECT_EQ(out, sc.out);
    auto inPlace = sc.in;
    ASSERT_EQ(plat::Shift(inPlace.data(), static_cast<int>(inPlace.size()), sc.shiftBy, inPlace.data()), 0);
    EXPECT_EQ(inPlace, sc.out);
}

INSTANTIATE_TEST_SUITE_P(Shifts, ShiftTable,
                         ::testing::Values(ShiftCase{"right2", {1, 2, 3, 4, 5}, 2, {0, 0, 1, 2, 3}},
                                           ShiftCase{"left2", {1, 2, 3, 4, 5}, -2, {3, 4, 5, 0, 0}},
                                           ShiftCase{"none", {1, 2, 3}, 0, {1, 2, 3}},
                                           ShiftCase{"right_by_n", {1, 2, 3}, 3, {0, 0, 0}},
                                           ShiftCase{"left_beyond_n", {1, 2, 3}, -7, {0, 0, 0}},
                                           ShiftCase{"int_min", {1, 2, 3}, INT_MIN, {0, 0, 0}},
                                           ShiftCase{"int_max", {1, 2, 3}, INT_MAX, {0, 0, 0}},
                                           ShiftCase{"empty", {}, -3, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Shift, GraphBufferDropsOldestTriple) {
    // The live graphs keep 100 triples and push the newest at the end.
    std::vector<double> buf(300);
    for (int i = 0; i < 300; ++i)
        buf[i] = i;
    // Shifting by -3 drops the oldest triple: 299 moves to index 296, and the last three slots are
    // cleared for the newest triple.
    ASSERT_EQ(plat::Shift(buf.data(), 300, -3, buf.data()), 0);
    EXPECT_EQ(buf[0], 3.0);
    EXPECT_EQ(buf[296], 299.0);
    EXPECT_EQ(buf[297], 0.0);
    EXPECT_EQ(buf[298], 0.0);
    EXPECT_EQ(buf[299], 0.0);
}

// A negative count or either null buffer is refused.
TEST(Shift, BadArgumentsAreRefused) {
    double a[2] = {1, 2};
    EXPECT_EQ(plat::Shift(a, -1, 1, a), plat::kAnalysisBadArgument);
    EXPECT_EQ(plat::Shift(nullptr, 2, 1, a), plat::kAnalysisBadArgument);
    EXPECT_EQ(plat::Shift(a, 2, 1, nullptr), plat::kAnalysisBadArgument);
}

// ---- per-channel fit of the core -----------------------------------------------------------

v16::DataFileStore& Store() {
    // The store is shared by the tests below, so each one sets anzRow and writes the rows and
    // fields it uses; rows beyond anzRow may still hold an earlier test's values.
    static v16::DataFileStore store;  // 6 MB: built once
    return store;
}

TEST(CalcPolyFit, FitsEachChannelWithItsOrder) {
    auto& store = Store();
    auto profile = *v16::ProfileRow(100);  // temperature field 8, channels 0, 1, 2
    const int rows = 200;
    for (int r = 0; r < rows; ++r) {
        // r % 100 gives the temperatures 0 to 99 twice over the 200 rows.
        const double t = r % 100;
        store.fileDataDbl[8][r] = t;
        store.fileDataDbl[0][r] = 1000.0 + 2.0 * t - 0.01 * t * t;
        store.fileDataDbl[1][r] = 500.0 - 0.5 * t;
        store.fileDataDbl[2][r] = 777.0;
    }
    store.anzRow = rows;
    // Channels 4 to 6 are given order 4, but they lie beyond the profile's three channels and so
    // stay NotFitted with zero coefficients.
    const auto fit = v16::CalcPolyFit(store, profile, {2, 1, 0, 4, 4, 4});
    ASSERT_FALSE(fit.AnyFailed()) << fit.FailureText();
    EXPECT_EQ(fit.status[0], v16::FitStatus::Ok);
    EXPECT_NEAR(fit.coef[0][0], 1000.0, 1e-9);
    EXPECT_NEAR(fit.coef[0][1], 2.0, 1e-11);
    EXPECT_NEAR(fit.coef[0][2], -0.01, 1e-13);
    EXPECT_EQ(fit.coef[0][3], 0.0);  // above the order: stays 0
    EXPECT_EQ(fit.coef[0][4], 0.0);
    EXPECT_NEAR(fit.coef[1][0], 500.0, 1e-10);
    EXPECT_NEAR(fit.coef[1][1], -0.5, 1e-12);
    EXPECT_NEAR(fit.coef[2][0], 777.0, 1e-10);
    for (int k = 3; k < 6; ++k) {
        EXPECT_EQ(fit.status[k], v16::FitStatus::NotFitted);
        for (double a : fit.coef[k])
            EXPECT_EQ(a, 0.0);
    }
    // Field order: a4 .. a0 per channel.
    const auto fields = v16::CoefToFields(fit.coef);
    // fields[4] is a0 and fields[3] is a1 of channel 1, and fields[0] is its a4, which is 0 for an
    // order-2 fit.
    EXPECT_NEAR(fields[4], 1000.0, 1e-9);
    EXPECT_NEAR(fields[3], 2.0, 1e-11);
    EXPECT_EQ(fields[0], 0.0);
    EXPECT_EQ(v16::FieldsToCoef(fields), fit.coef);
}

TEST(CalcPolyFit, FailedChannelsAreReported) {
    auto& store = Store();
    auto profile = *v16::ProfileRow(100);
    for (int r = 0; r < 3; ++r) {
        store.fileDataDbl[8][r] = 40.0;  // one temperature only
        store.fileDataDbl[0][r] = 100.0 + r;
        store.fileDataDbl[1][r] = 200.0 + r;
        store.fileDataDbl[2][r] = 300.0 + r;
    }
    store.anzRow = 3;
    // All three rows are at one temperature. Channel 1 has enough rows for order 1 but only one
    // distinct temperature, channel 2 needs four rows for order 3, and order 5 is outside 0 to 4.
    auto fit = v16::CalcPolyFit(store, profile, {1, 3, 5, 0, 0, 0});
    EXPECT_EQ(fit.status[0], v16::FitStatus::Degenerate);
    EXPECT_EQ(fit.status[1], v16::FitStatus::TooFewRows);
    EXPECT_EQ(fit.status[2], v16::FitStatus::BadOrder);
    EXPECT_TRUE(fit.AnyFailed());
    // FailureText numbers channels from 1 and joins the lines with line ends, with none after the
    // last line.
    EXPECT_EQ(fit.FailureText(),
              "Channel 1: too few different temperatures for the order.\n"
              "Channel 2: too few data rows for the order.\n"
              "Channel 3: the order must be 0 to 4.");
    // Failed channels keep all-zero coefficients.
    for (int k = 0; k < 3; ++k) {
        for (double a : fit.coef[k])
            EXPECT_EQ(a, 0.0);
    }
    // With no rows, even order 0, which needs one row, has too few.
    store.anzRow = 0;
    fit = v16::CalcPolyFit(store, profile, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(fit.status[0], v16::FitStatus::TooFewRows);

    v16::SensorProfile none;  // no type: nothing is fitted, nothing fails
    fit = v16::CalcPolyFit(store, none, {0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(fit.AnyFailed());
}

}  // namespace
