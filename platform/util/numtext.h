// Real numbers as text with a decimal point, whatever locale the process runs in: the text that
// printf and strtod give and take in the "C" locale, made with std::to_chars / std::from_chars.
// Files, fields and displays use these, so that a file written on one machine reads back on any
// other. Free of Qt, so that the simulated sensor can use it too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// What printf's "%*.*<conv>" makes of `v` in the "C" locale: `conv` is 'f', 'e' or 'g', and a
// text shorter than `width` is padded with blanks on the left.
std::string FormatReal(double v, char conv, int precision, int width = 0);

// Reads the real number at the start of `text` as strtod does in the "C" locale: leading white
// space, an optional sign, then decimal digits with an optional point and exponent, "0x" and
// hexadecimal digits with an optional binary exponent, "inf", "infinity" or "nan" (any case).
// A value too large for a double gives +-HUGE_VAL, one too small +-0. Returns the number of
// characters read; 0 when `text` does not start with a number, and `v` is then 0.
std::size_t ParseRealPrefix(std::string_view text, double& v);

// The number `text` starts with, 0 when it starts with none (strtod(text, nullptr) in the "C"
// locale).
double RealOf(std::string_view text);

// True when all of `text` is one number as ParseRealPrefix reads it.
bool ParseWholeReal(std::string_view text, double& v);

// True when all of `text` is one decimal number: an optional sign, digits with an optional point
// (at least one digit), then an optional exponent ("e" or "E", an optional sign, digits). No
// blanks, no hexadecimal, no "inf" or "nan". The value is read as ParseRealPrefix reads it (too
// large for a double: +-HUGE_VAL, too small: +-0). The notation in which files and fields take
// numbers.
bool ParseDecimalReal(std::string_view text, double& v);

}  // namespace plat
