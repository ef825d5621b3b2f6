// Number text with a decimal point in any locale: FormatReal makes what printf makes in the "C"
// locale, ParseRealPrefix reads what strtod reads there, whatever locale the process is in.
#include "platform/util/numtext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <locale.h>

#include "tests/support/scoped_locale.h"

namespace {

using testsupport::ScopedLocale;

// The "C" locale as an object: the reference conversions below use it without touching the
// process's locale.
locale_t CLocale() {
    // Created on the first call and kept for the whole process, so every reference conversion
    // shares one "C" locale object.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

struct StrtodResult {
    std::size_t read;
    double value;
};
// strtod_l with that object reports how many characters were consumed, 0 when no number starts the
// text, and the value.
StrtodResult StrtodInC(const std::string& text) {
    char* end = nullptr;
    const double v = ::strtod_l(text.c_str(), &end, CLocale());
    return {static_cast<std::size_t>(end - text.c_str()), v};
}

std::string PrintfInC(double v, char conv, int precision, int width) {
    // uselocale changes only this thread's locale, and the old one is restored after printing, so
    // the locale set by ScopedLocale stays in force for the code under test.
    const locale_t old = ::uselocale(CLocale());
    // Builds a format such as "%*.*g"; width and precision are passed as arguments.
    const char format[] = {'%', '*', '.', '*', conv, '\0'};
    char buf[512];
    std::snprintf(buf, sizeof buf, format, width, precision, v);
    ::uselocale(old);
    return buf;
}

// clang-format off
const std::vector<std::string> kTokens = {
    // decimal numbers, a comma, white space, signs
    "1000.5", "1000,5", "1,5", "  -2.5e-7xyz", "\t\n 7", "+.5", "-.5e-3x", "1.", ".", "", " ", "abc", "e5",
    "+", "-", "+-1", "-+1", "--1", "1e", "1e+", "1E-2", "12.0", "1e3", "00012", "-0", "0.0",
    // out of a double's range, and just inside it
    "1.7976931348623157e308", "1.7976931348623159e308", "1e400", "-1e400", "1e99999999999999999999",
    "1e-400", "-1e-400", "2e-324", "3e-324", "4.9e-324", "1e-310",
    "1" + std::string(400, '0'), "0." + std::string(400, '0') + "1", "123456789012345678901234567890",
    // hexadecimal
    "0x1p3", "0X1.8P1", "0xff", "0x", "0xg", "0x.8", "0x.p1", "-0x10", "0x+1", "0x-1", "0x1p", "0x1p99999",
    "0x1p-99999", "0x0.000001p-1070",
    // infinities and NaNs
    "inf", "-Infinity", "INFINITE", "infx", "nan", "-nan", "NaN(12)", "nan(",
};
// clang-format on

const std::vector<const char*> kLocales = {"C", ScopedLocale::kComma};

class NumberTextIn : public ::testing::TestWithParam<const char*> {};

TEST_P(NumberTextIn, ReadsWhatStrtodReadsInTheCLocale) {
    ScopedLocale locale(GetParam());
    ASSERT_EQ(locale.failure(), "");
    for (const std::string& t : kTokens) {
        SCOPED_TRACE("\"" + t + "\"");
        const StrtodResult want = StrtodInC(t);
        double v = -777.0;
        EXPECT_EQ(plat::ParseRealPrefix(t, v), want.read);
        // NaNs never compare equal, so only their class and sign are checked.
        if (std::isnan(want.value)) {
            EXPECT_TRUE(std::isnan(v));
            EXPECT_EQ(std::signbit(v), std::signbit(want.value));
        } else {
            // A bit comparison separates -0 from 0 and catches a difference in the last bit of
            // rounding.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(want.value)) << v;
        }
        // RealOf must give the same bits as ParseRealPrefix.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(plat::RealOf(t)), std::bit_cast<std::uint64_t>(v));
        double whole = 0.0;
        // True only when a non-empty token is consumed entirely: "1e" stops after "1", so it is
        // false.
        EXPECT_EQ(plat::ParseWholeReal(t, whole), !t.empty() && want.read == t.size());
        // Decimal notation alone: no blanks, hexadecimal, infinity or NaN; the value is strtod's.
        static const std::regex decimal(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
        double dec = -777.0;
        const bool isDecimal = std::regex_match(t, decimal);
        // Tokens such as "1." and "+.5" match, while " 7", "." and "0x1p3" do not.
        EXPECT_EQ(plat::ParseDecimalReal(t, dec), isDecimal);
        if (isDecimal) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(dec), std::bit_cast<std::uint64_t>(want.value));
        }
    }
}

TEST_P(NumberTextIn, WritesWhatPrintfWritesInTheCLocale) {
    ScopedLocale locale(GetParam());
    ASSERT_EQ(locale.failure(), "");
    struct Case {
        double v;
        char conv;
        int precision;
        int width;
    };
    constexpr double kMax = std::numeric_limits<double>::max();
    const Case cases[] = {
        {1000.5, 'g', 17, 10},  {-0.1, 'g', 17, 10},         {0.0, 'g', 17, 10},
        {-0.0, 'g', 17, 10},    {1.25e-7, 'g', 17, 10},      {1e21, 'g', 17, 0},
        {kMax, 'g', 17, 10},    {4.9e-324, 'g', 17, 0},      {1.0 / 3.0, 'g', 15, 0},
        {1e-5, 'g', 15, 0},     {1e16, 'g', 15, 0},          {70123.4, 'g', 6, 0},
        {2.5, 'g', 0, 0},       {45.5, 'f', 2, 0},           {-3.0, 'f', 2, 0},
        {0.125, 'f', 2, 0},     {kMax, 'f', 2, 0},           {1e-300, 'f', 17, 0},
        {0.5, 'e', 3, 12},      {-12345.678, 'e', 17, 0},    {HUGE_VAL, 'g', 6, 5},
        {-HUGE_VAL, 'f', 2, 0}, {std::nan(""), 'g', 17, 10},
    };
    for (const Case& c : cases) {
        const std::string want = PrintfInC(c.v, c.conv, c.precision, c.width);
        SCOPED_TRACE(want);
        EXPECT_EQ(plat::FormatReal(c.v, c.conv, c.precision, c.width), want);
    }
    // A fixed expectation as well: a point, not a comma, and right alignment to width 10.
    EXPECT_EQ(plat::FormatReal(1000.5, 'g', 17, 10), "    1000.5");
}

// Each instance is named "C" or "comma", decided by whether the locale name starts with 'C'.
INSTANTIATE_TEST_SUITE_P(Locales, NumberTextIn, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "comma"); });

}  // namespace
