#include "compensation/equation_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "compensation/text_reader.h"
#include "platform/files/safewrite.h"
#include "platform/util/numtext.h"

namespace comp {

namespace {

constexpr std::size_t kNumberChars = 127;  // longest number token accepted

constexpr std::size_t kQuotedChars = 40;  // most of a bad token that a message quotes

std::string SysError(int err) {
    return std::strerror(err);
}

// The start of a bad token as a message can show it: printable characters only, cut at the
// first other byte (a binary file would otherwise fill the message with odd glyphs), with "..."
// when anything of the token is left out.
std::string Quotable(const std::string& tok, bool whole) {
    std::size_t n = 0;
    while (n < tok.size() && n < kQuotedChars && tok[n] >= 0x20 && tok[n] < 0x7f)
        ++n;
    return tok.substr(0, n) + (whole && n == tok.size() ? "" : "...");
}

// The shortest text that reads back as `v`.
std::string ShortReal(double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

EquationSaveResult SaveEquationFile(const std::filesystem::path& path, std::span<const double> values) {
    EquationSaveResult r;
    if (values.empty()) {
        r.error = "There are no coefficients to save.";
        return r;
    }
    for (double v : values) {
        if (!std::isfinite(v)) {
            r.error = "A coefficient is not a finite number: nothing was saved.";
            return r;
        }
    }

    // printf's "%*.17g" in the "C" locale, one number a line: a decimal point on every machine.
    std::string text;
    for (double v : values)
        text += plat::FormatReal(v, 'g', 17, kEquationFieldWidth) + "\n";
    std::string why;
    if (!plat::SafeWriteFile(path, text, why)) {
        r.error = "Can not write equation file\n" + path.string() + "\n" + why;
        return r;
    }
    r.ok = true;
    return r;
}

EquationLoadResult LoadEquationFile(const std::filesystem::path& path, std::size_t n, ValueRange range) {
    EquationLoadResult r;
    if (n == 0) {
        r.error = "There are no coefficients to load.";
        return r;
    }
    std::unique_ptr<std::FILE, detail::FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        r.error = "Can not open equation file\n" + path.string() + "\n" + SysError(errno);
        return r;
    }
    auto src = std::make_unique<detail::ByteSource>(file.get());
    std::vector<double> values;
    values.reserve(n);
    std::string tok;
    bool whole = true;
    // Reading stops at the n-th number or at a token too long to be one: a huge file is not read
    // through.
    while (values.size() < n && src->ReadShortToken(tok, kNumberChars, whole)) {
        double v = 0.0;
        if (!whole || !detail::ParseReal(tok, v)) {
            r.error = "Equation file\n" + path.string() + "\nnumber " + std::to_string(values.size() + 1) +
                      " is not a number: \"" + Quotable(tok, whole) + "\"";
            return r;
        }
        if (v < range.min || v > range.max) {
            r.error = "Equation file\n" + path.string() + "\nnumber " + std::to_string(values.size() + 1) +
                      " is outside the range " + ShortReal(range.min) + " to " + ShortReal(range.max) +
                      ": \"" + Quotable(tok, whole) + "\"";
            return r;
        }
        values.push_back(v);
    }
    if (src->Failed()) {
        r.error = "Error while reading equation file\n" + path.string();
        return r;
    }
    if (values.empty()) {
        r.error = "Equation file\n" + path.string() + "\nholds no numbers.";
        return r;
    }
    r.numbersRead = values.size();
    values.resize(n, 0.0);
    r.values = std::move(values);
    r.ok = true;
    return r;
}

}  // namespace comp
