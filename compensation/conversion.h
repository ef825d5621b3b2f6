#pragma once
// What both temperature-compensation scopes compute alike: the polynomial curves over the
// temperature index 0..99, the 16-bit conversion of set points and correction factors, and the
// correction factor itself (1024 stands for the factor 1.0).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace comp {

inline constexpr int kTempPoints = 100;    // temperature index 0..99
inline constexpr int kCoefPerChannel = 5;  // x^4, x^3, x^2, x, constant
inline constexpr int kMaxChannels = 6;
inline constexpr int kFactorOne = 1024;
inline constexpr int kSendBufLen = 600;  // dataCfSendBuf

// One channel's polynomial as its coefficient fields and equation files hold it:
// x^4 first, the constant last.
using PolyFields = std::array<double, kCoefPerChannel>;
using Curve = std::array<double, kTempPoints>;
using CfTable = std::array<std::uint16_t, kTempPoints>;

// ---- 16-bit conversion ----

// Real value to the 16 bits of a set point or factor: truncation toward zero, keeping the low 16
// bits (two's complement); a value that is not finite or whose magnitude is 2^63 or more gives 0.
// (-2.5 gives the pattern of -2, 65536.7 gives 0, 500.9 gives 500.)
std::uint16_t ToU16(double v);

// True when ToU16(v) is v's integer part itself, i.e. v is finite and -1 < v < 65536:
// nothing is wrapped or substituted.
bool FitsU16(double v);

// The 16-bit value nearest to what v stands for, never wrapped: v's integer part when it fits,
// 0 below the range (and for NaN), 65535 above it (and for +infinity).
std::uint16_t SaturateU16(double v);

// ---- curves and factors ----

// a4*x^4 + a3*x^3 + a2*x^2 + a1*x + a0, summed in this order in double precision, with x^2, x^3
// and x^4 formed as exact integers (99^4 fits in 32 bits).
double CurveValue(const PolyFields& p, int x);

// The curve at x = 0..99.
Curve CalcCurve(const PolyFields& p);

// (setPoint * 1024) / curveValue: the product an exact integer, the quotient a real (infinite or
// NaN for a curve value of 0).
double FactorQuotient(std::uint16_t setPoint, double curveValue);

// A value that cannot be stored in its 16 bits without being wrapped or substituted.
struct RangeIssue {
    enum class What { Reference, SetPoint, Factor };
    What what = What::Factor;
    int channel = 0;     // 1..6
    int tempIndex = 0;   // 0..99 (for a reference or set point: the temperature index used)
    double value = 0.0;  // the real value before conversion (may be NaN or infinite)

    // "Channel 2, temperature index 37: correction factor 70123.4 does not fit 0..65535."
    // With channel names, the name stands in place of "Channel 2".
    std::string Text(std::span<const std::string_view> channelNames = {}) const;
};

}  // namespace comp
