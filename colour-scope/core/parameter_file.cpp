/*
 * Writes the 106-word parameter set as fixed-width text and reads it back all-or-nothing.
 * LoadParameterFile parses line by line into a local block and stops at the first bad line with a
 * message built from Where and Quoted. It copies the block into the result only after the read
 * state, the line count and the ring words have all passed.
 */
#include "colour-scope/core/parameter_file.h"

#include "colour-scope/core/parameters.h"
#include "colour-scope/core/text_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace colourscope {

namespace {

// A longer line comes back not whole and is reported as not a number without being parsed.
constexpr std::size_t kLineKeep = 64;  // longer than any number line of the file

std::string Where(const std::filesystem::path& path, int line) {
    return "Parameter file\n" + path.string() + "\nline " + std::to_string(line) + ": ";
}

// Shows at most 40 characters with control characters blanked; "..." marks a cut or a line the
// reader did not return whole, so a 45-character line shows its first 40 and "...".
std::string Quoted(const std::string& text, bool whole) {
    std::string shown = text.substr(0, 40);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return "\"" + shown + (whole && text.size() <= 40 ? "" : "...") + "\"";
}

constexpr const char* kNothingLoaded = "\nNothing was loaded.";

}  // namespace

std::string ParameterFileText(const ParaWords& pp) {
    std::string out;
    out.reserve(kAnzpara * (kParameterFieldWidth + 2));
    char field[32];
    for (const std::uint16_t w : pp) {
        // Each word is right-aligned in a 10-character field: 7 becomes nine blanks, "7", then
        // "\r\n".
        std::snprintf(field, sizeof field, "%*u\r\n", kParameterFieldWidth, static_cast<unsigned>(w));
        out += field;
    }
    return out;
}

WriteResult SaveParameterFile(const std::filesystem::path& path, const ParaWords& pp) {
    return SafeWriteFile(path, ParameterFileText(pp));
}

ParameterFileLoad LoadParameterFile(const std::filesystem::path& path) {
    ParameterFileLoad r;
    std::unique_ptr<std::FILE, detail::FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        r.error =
            "Can not open parameter file\n" + path.string() + "\n" + std::strerror(errno) + kNothingLoaded;
        return r;
    }
    detail::LineReader reader(f.get());
    ParaWords words{};
    std::string line;
    bool whole = true;
    int n = 0;
    while (n < kAnzpara && reader.Next(line, kLineKeep, whole)) {
        long long v = 0;
        // n counts accepted lines, so the line being parsed is n + 1.
        const int lineNo = n + 1;
        switch (whole ? detail::ParseInteger(line, 0, 65535, v) : detail::NumberParse::NotANumber) {
            case detail::NumberParse::Ok:
                break;
            case detail::NumberParse::Empty:
                r.error = Where(path, lineNo) + "no number." + kNothingLoaded;
                return r;
            case detail::NumberParse::NotANumber:
                r.error =
                    Where(path, lineNo) + Quoted(line, whole) + " is not a whole number." + kNothingLoaded;
                return r;
            case detail::NumberParse::OutOfRange:
                r.error =
                    Where(path, lineNo) + Quoted(line, whole) + " is outside 0..65535." + kNothingLoaded;
                return r;
        }
        words[static_cast<std::size_t>(n)] = static_cast<std::uint16_t>(v);
        ++n;
    }
    // Tested before the count, so a read error is not reported as a short file.
    if (reader.Failed()) {
        r.error = "Error while reading parameter file\n" + path.string() + kNothingLoaded;
        return r;
    }
    if (n < kAnzpara) {
        r.error = "Parameter file\n" + path.string() + "\nholds " + std::to_string(n) + " of " +
                  std::to_string(kAnzpara) + " lines." + kNothingLoaded;
        return r;
    }
    // Ring words are tested only once all 106 numbers have parsed; block word w sits on line w +
    // 1, since the block starts the file.
    if (const auto bad = RingWordOutOfRange(words)) {
        r.error = Where(path, bad->word + 1) + ParameterWordName(bad->word) + " " +
                  std::to_string(words[static_cast<std::size_t>(bad->word)]) + " is outside 0.." +
                  std::to_string(bad->last) + "." + kNothingLoaded;
        return r;
    }
    r.words = words;
    r.ok = true;
    return r;
}

}  // namespace colourscope
