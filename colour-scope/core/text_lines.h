#pragma once
// Internal helpers of the colour scope's file readers: a line reader that never keeps more than
// asked, and strict decimal parsing.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace colourscope::detail {

// Reads lines of a file opened in binary mode; "\r\n" and "\n" both end a line.
class LineReader {
  public:
    explicit LineReader(std::FILE* f) : f_(f) {}

    // The next line without its line end; only the first `keep` bytes are kept (`whole` tells
    // whether it was cut). False when no line is left.
    bool Next(std::string& line, std::size_t keep, bool& whole) {
        line.clear();
        whole = true;
        int c = std::getc(f_);
        if (c == EOF) return false;
        while (c != EOF && c != '\n') {
            if (c == '\r') {
                const int d = std::getc(f_);
                if (d == '\n') break;
                if (d != EOF) std::ungetc(d, f_);
            }
            if (line.size() < keep)
                line.push_back(static_cast<char>(c));
            else
                whole = false;
            c = std::getc(f_);
        }
        return true;
    }
    bool Failed() const { return std::ferror(f_) != 0; }

  private:
    std::FILE* f_;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

inline std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

enum class NumberParse { Ok, Empty, NotANumber, OutOfRange };

// A decimal integer with an optional sign, blanks around it allowed, within [lo, hi].
inline NumberParse ParseInteger(std::string_view text, long long lo, long long hi, long long& out) {
    std::string_view s = Trim(text);
    if (s.empty()) return NumberParse::Empty;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return NumberParse::NotANumber;
    long long v = 0;
    bool big = false;
    for (char c : s) {
        if (c < '0' || c > '9') return NumberParse::NotANumber;
        if (v > 1000000000000LL)
            big = true;
        else
            v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (big || v < lo || v > hi) return NumberParse::OutOfRange;
    out = v;
    return NumberParse::Ok;
}

}  // namespace colourscope::detail
