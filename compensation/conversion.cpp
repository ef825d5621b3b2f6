/*
 * Implements the shared 16-bit conversions, the polynomial curve, the factor quotient and the
 * message for a value that does not fit its 16 bits.
 */
#include "compensation/conversion.h"

#include <cmath>
#include <cstdio>

#include "platform/util/numtext.h"

namespace comp {

std::uint16_t ToU16(double v) {
    // 2^63: from there on the cast to int64 would overflow, so such values give 0.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (!std::isfinite(v) || std::fabs(v) >= kTwo63) return 0;
    // The cast to 64 bits truncates toward zero; the conversion to 16 bits keeps the low bits.
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(v));
}

bool FitsU16(double v) {
    return std::isfinite(v) && v > -1.0 && v < 65536.0;
}

std::uint16_t SaturateU16(double v) {
    // Values in -1 < v < 0 truncate to 0, so only v <= -1 counts as below range; -0.5 gives 0,
    // 65535.9 gives 65535.
    if (std::isnan(v) || v <= -1.0) return 0;
    if (v >= 65536.0) return 65535;
    return static_cast<std::uint16_t>(v);
}

double CurveValue(const PolyFields& p, int x) {
    // x runs 0..99, so x^4 is at most 96059601 and fits int32; each coefficient product is then
    // done in double.
    const std::int32_t x2 = x * x;
    const std::int32_t x3 = x2 * x;
    const std::int32_t x4 = x3 * x;
    double v = p[0] * x4;
    v += p[1] * x3;
    v += p[2] * x2;
    v += p[3] * x;
    v += p[4];
    return v;
}

Curve CalcCurve(const PolyFields& p) {
    Curve c{};
    for (int x = 0; x < kTempPoints; ++x)
        c[static_cast<std::size_t>(x)] = CurveValue(p, x);
    return c;
}

double FactorQuotient(std::uint16_t setPoint, double curveValue) {
    // At most 65535 * 1024 = 67107840, within int32.
    const std::int32_t product = static_cast<std::int32_t>(setPoint) * kFactorOne;
    // For a curve value of 0, a set point of 0 gives NaN and any other set point infinity.
    return static_cast<double>(product) / curveValue;
}

std::string RangeIssue::Text(std::span<const std::string_view> channelNames) const {
    std::string value_text;
    if (std::isnan(value)) {
        value_text = "is not a number";
    } else if (std::isinf(value)) {
        value_text = "is infinite (curve value 0)";
    } else {
        value_text = plat::FormatReal(value, 'g', 6) + " does not fit 0..65535";
    }
    const char* kind = what == What::Reference  ? "reference value"
                       : what == What::SetPoint ? "set point"
                                                : "correction factor";
    std::string who;
    // A channel outside 1..the number of names falls back to "Channel N".
    if (channel >= 1 && static_cast<std::size_t>(channel) <= channelNames.size())
        who = std::string(channelNames[static_cast<std::size_t>(channel - 1)]);
    else
        who = "Channel " + std::to_string(channel);
    // snprintf cuts a longer message at 239 characters.
    char buf[240];
    std::snprintf(buf, sizeof buf, "%s, temperature index %d: %s %s.", who.c_str(), tempIndex, kind,
                  value_text.c_str());
    return buf;
}

}  // namespace comp
