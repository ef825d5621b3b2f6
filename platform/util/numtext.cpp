#include "platform/util/numtext.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace plat {

std::string FormatReal(double v, char conv, int precision, int width) {
    const std::chars_format fmt = conv == 'f'   ? std::chars_format::fixed
                                  : conv == 'e' ? std::chars_format::scientific
                                                : std::chars_format::general;
    if (precision < 0) precision = 6;  // printf's default
    // Room for "%f" of 1e308; grown when that is not enough.
    std::vector<char> buf(static_cast<std::size_t>(precision) + 400);
    std::to_chars_result r{};
    while ((r = std::to_chars(buf.data(), buf.data() + buf.size(), v, fmt, precision)).ec != std::errc())
        buf.resize(buf.size() * 2);
    std::string text(buf.data(), r.ptr);
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c, bool hex) {
    if (c >= '0' && c <= '9') return true;
    return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// Whether the number text [first, last) (no sign, no "0x"), whose value does not fit a double,
// is too large (true) or too small (false): its first significant digit's place plus its
// exponent is above or below the point. A value out of a double's range is so far from 1 that
// this place alone tells.
bool TooLarge(const char* first, const char* last, bool hex) {
    const char expChar = hex ? 'p' : 'e';
    const long digitPlaces = hex ? 4 : 1;  // a hexadecimal digit is four binary places
    const char* p = first;
    long place = 0;
    bool seen = false;  // a non-zero digit
    while (p != last && IsDigit(*p, hex)) {
        if (seen || *p != '0') {
            seen = true;
            place += digitPlaces;
        }
        ++p;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p, hex)) {
            if (seen) break;
            if (*p != '0')
                seen = true;
            else
                place -= digitPlaces;
            ++p;
        }
        while (p != last && IsDigit(*p, hex))
            ++p;
    }
    long exponent = 0;
    if (p != last && (*p == expChar || *p == expChar - 'a' + 'A')) {
        ++p;
        bool negative = false;
        if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
        for (; p != last && *p >= '0' && *p <= '9'; ++p)
            if (exponent < 1000000000L) exponent = exponent * 10 + (*p - '0');
        if (negative) exponent = -exponent;
    }
    return place + exponent > 0;
}

}  // namespace

std::size_t ParseRealPrefix(std::string_view text, double& v) {
    v = 0.0;
    const char* const start = text.data();
    const char* const last = start + text.size();
    const char* p = start;
    while (p != last && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == last || *p == '+' || *p == '-') return 0;

    double x = 0.0;
    const char* end = nullptr;
    const bool hexPrefix = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    const char* digits = hexPrefix ? p + 2 : p;
    const bool hex =
        hexPrefix && digits != last &&
        (IsDigit(*digits, true) || (*digits == '.' && last - digits >= 2 && IsDigit(digits[1], true)));
    if (hexPrefix && !hex) {
        end = p + 1;  // "0x" without hexadecimal digits: the number is the 0 before the x
    } else {
        const auto r =
            std::from_chars(digits, last, x, hex ? std::chars_format::hex : std::chars_format::general);
        if (r.ec == std::errc::invalid_argument) return 0;
        if (r.ec == std::errc::result_out_of_range) x = TooLarge(digits, r.ptr, hex) ? HUGE_VAL : 0.0;
        end = r.ptr;
    }
    v = negative ? -x : x;
    return static_cast<std::size_t>(end - start);
}

double RealOf(std::string_view text) {
    double v = 0.0;
    ParseRealPrefix(text, v);
    return v;
}

bool ParseWholeReal(std::string_view text, double& v) {
    return !text.empty() && ParseRealPrefix(text, v) == text.size();
}

bool ParseDecimalReal(std::string_view text, double& v) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size() && ParseWholeReal(text, v);
}

}  // namespace plat
