#pragma once
// Internal helpers of the file readers: a buffered byte source with line and token reading
// that never stores more than asked, and strict number parsing.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace comp::detail {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Buffered byte source over a FILE opened in binary mode (no line-end translation).
class ByteSource {
  public:
    explicit ByteSource(std::FILE* f) : f_(f) {}

    // Next byte, or -1 at the end of the file or on an error.
    int Get() {
        if (pos_ == len_) {
            if (eof_) return -1;
            len_ = std::fread(buf_, 1, sizeof buf_, f_);
            pos_ = 0;
            if (len_ == 0) {
                eof_ = true;
                return -1;
            }
        }
        return static_cast<unsigned char>(buf_[pos_++]);
    }
    bool Failed() const { return std::ferror(f_) != 0; }

    // One line without its '\n'; only the first `keep` bytes are kept, the rest is read and
    // dropped. False when the file had no more bytes at all.
    bool ReadLine(std::string& line, std::size_t keep) {
        line.clear();
        int c = Get();
        if (c < 0) return false;
        while (c >= 0 && c != '\n') {
            if (line.size() < keep) line.push_back(static_cast<char>(c));
            c = Get();
        }
        return true;
    }

    // Next white-space separated token: keeps at most `keep` bytes in `tok` and sets `whole`
    // to false when the token was longer. False at the end of the file.
    bool ReadToken(std::string& tok, std::size_t keep, bool& whole) {
        return NextToken(tok, keep, whole, true);
    }

    // Next white-space separated token, as ReadToken, but a token longer than `keep` bytes is
    // given up at its first byte past `keep`: `whole` is false and the rest is left unread, so
    // a file of one endless token is not read to its end.
    bool ReadShortToken(std::string& tok, std::size_t keep, bool& whole) {
        return NextToken(tok, keep, whole, false);
    }

  private:
    bool NextToken(std::string& tok, std::size_t keep, bool& whole, bool readLongTokenToEnd) {
        tok.clear();
        whole = true;
        int c = Get();
        while (c >= 0 && IsSpace(c))
            c = Get();
        if (c < 0) return false;
        while (c >= 0 && !IsSpace(c)) {
            if (tok.size() < keep) {
                tok.push_back(static_cast<char>(c));
            } else {
                whole = false;
                if (!readLongTokenToEnd) break;
            }
            c = Get();
        }
        return true;
    }

    static bool IsSpace(int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    std::FILE* f_;
    char buf_[1 << 16];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool eof_ = false;
};

// from_chars takes a '-' but no '+': a leading '+' is taken off here. False when nothing is left
// or what is left starts with a sign of its own, so that a number has one sign at most ("+-1" and
// "++1" are no numbers).
inline bool TakeOffPlusSign(std::string_view& s) {
    const bool plus = !s.empty() && s.front() == '+';
    if (plus) s.remove_prefix(1);
    return !s.empty() && s.front() != '+' && !(plus && s.front() == '-');
}

inline bool ParseInt(std::string_view s, int& out) {
    if (!TakeOffPlusSign(s)) return false;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

inline bool ParseReal(std::string_view s, double& out) {
    if (!TakeOffPlusSign(s)) return false;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace comp::detail
