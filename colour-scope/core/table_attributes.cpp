/*
 * Builds, saves and loads the table-attributes file of 45 colour lines and 15 row-text lines.
 * Saving formats the whole text with TableAttributesText and replaces the file through
 * SafeWriteFile. Loading reads line by line with detail::LineReader and parses colours strictly
 * with detail::ParseInteger. It fills local arrays and copies them into the result only after
 * every line has passed, so a caller sees either a complete table or an error naming the line.
 */
#include "colour-scope/core/table_attributes.h"

#include "colour-scope/core/text_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace colourscope {

namespace {

// Fifteen built-in row colours as 0xRRGGBB; DefaultRowColours repeats them to fill all 45 entries.
constexpr std::int32_t kBuiltIn[kAnzVec] = {0xFF0000, 0x80FF00, 0x0000FF, 0x000000, 0xFF80C0,
                                            0xFFFF00, 0x808000, 0x800080, 0x80FFFF, 0xFF0080,
                                            0x400080, 0xFF00FF, 0x008000, 0x408080, 0x800000};

// 45 colour lines plus 15 text lines give 60 lines.
constexpr int kFileLines = kColourEntries + kAnzVec;
// A colour line longer than 64 bytes comes back cut and not whole, and is then rejected as "no
// colour number".
constexpr std::size_t kNumberKeep = 64;

// Prefix of every per-line error: the file name, then the 1-based line number.
std::string Where(const std::filesystem::path& path, int line) {
    return "Table attributes file\n" + path.string() + "\nline " + std::to_string(line) + ": ";
}

constexpr const char* kNothingLoaded = "\nNothing was loaded.";

}  // namespace

RowColours DefaultRowColours() {
    RowColours c{};
    for (int i = 0; i < kColourEntries; ++i)
        c[static_cast<std::size_t>(i)] = kBuiltIn[i % kAnzVec];
    return c;
}

std::string StoredRowText(const std::string& text) {
    // When there is no line break, find_first_of returns npos and substr keeps the whole text.
    std::string s = text.substr(0, text.find_first_of("\r\n"));
    if (s.size() > kRowTextMax) s.resize(kRowTextMax);
    return s;
}

std::string TableAttributesText(const RowColours& colours, const RowTexts& texts) {
    std::string out;
    char field[32];
    for (const std::int32_t c : colours) {
        // Right-aligned in 10 characters, which a signed 32-bit value always fits, minus sign
        // included.
        std::snprintf(field, sizeof field, "%10d\r\n", static_cast<int>(c));
        out += field;
    }
    for (const std::string& t : texts)
        out += StoredRowText(t) + "\r\n";
    return out;
}

WriteResult SaveTableAttributesFile(const std::filesystem::path& path, const RowColours& colours,
                                    const RowTexts& texts) {
    return SafeWriteFile(path, TableAttributesText(colours, texts));
}

TableAttributesLoad LoadTableAttributesFile(const std::filesystem::path& path) {
    TableAttributesLoad r;
    // The unique_ptr closes the file on every return path below.
    std::unique_ptr<std::FILE, detail::FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        r.error = "Can not open table attributes file\n" + path.string() + "\n" + std::strerror(errno) +
                  kNothingLoaded;
        return r;
    }
    detail::LineReader reader(f.get());
    RowColours colours{};
    RowTexts texts;
    std::string line;
    bool whole = true;
    int n = 0;
    // After the loop, n is 60 if every line was read, or else the 0-based index of the first
    // missing line, which is also the count of lines read.
    for (; n < kFileLines; ++n) {
        const bool isNumber = n < kColourEntries;
        // A text line is cut to 99 bytes without error, and the rest of that line is skipped by
        // the reader.
        if (!reader.Next(line, isNumber ? kNumberKeep : kRowTextMax, whole)) break;
        if (!isNumber) {
            texts[static_cast<std::size_t>(n - kColourEntries)] = line;
            continue;
        }
        long long v = 0;
        // A number line that was cut is treated as not a number, without being parsed.
        const auto parsed =
            whole ? detail::ParseInteger(line, 0, kMaxColour, v) : detail::NumberParse::NotANumber;
        if (parsed == detail::NumberParse::OutOfRange) {
            r.error = Where(path, n + 1) + "colour outside 0 .. 16777215 (0xFFFFFF)." + kNothingLoaded;
            return r;
        }
        if (parsed != detail::NumberParse::Ok) {
            r.error = Where(path, n + 1) + "no colour number." + kNothingLoaded;
            return r;
        }
        colours[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(v);
    }
    // Next returns false both at end of file and on a read error, so ferror is checked before a
    // short file is reported.
    if (reader.Failed()) {
        r.error = "Error while reading table attributes file\n" + path.string() + kNothingLoaded;
        return r;
    }
    if (n < kFileLines) {
        r.error = "Table attributes file\n" + path.string() + "\nholds " + std::to_string(n) + " of " +
                  std::to_string(kFileLines) + " lines." + kNothingLoaded;
        return r;
    }
    // The result takes the values only here, after all 60 lines passed.
    r.colours = colours;
    r.texts = std::move(texts);
    r.ok = true;
    return r;
}

}  // namespace colourscope
