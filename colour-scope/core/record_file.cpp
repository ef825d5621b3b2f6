/*
 * Formats and appends the lines of the record file and works out the length of a timed recording.
 * DateStr and TimeStr turn a std::tm into fixed-width text. RecordDataLine joins that text with a
 * measurement's eight values. ToFile builds the line and hands it, with the header, to
 * plat::AppendToFile, then turns the outcome into a WriteResult through Reported. CalcRecTime is
 * separate arithmetic, and none of these functions share state.
 */
#include "colour-scope/core/record_file.h"

#include <cstdio>

namespace colourscope {

namespace {

// Two digits of a clock or calendar field, kept in range so the fields keep their width.
unsigned Two(int v) {
    // Negative values become 0 and larger ones keep their last two digits (123 gives 23), so
    // "%02u" always prints exactly two characters.
    return static_cast<unsigned>(v < 0 ? 0 : v % 100);
}

}  // namespace

std::string RecordFileHeader() {
    return "DATE\tTIME\tRED\tGREEN\tBLUE\tX s\tY i\tINT M\tCOLOR\tTEMP\t\r\n";
}

std::string DateStr(const std::tm& when) {
    // std::tm counts years from 1900 and months from 0, hence the +1900 here and the +1 below; %
    // 10000 keeps the year to four digits for "%04u".
    const int year = when.tm_year + 1900;
    // The result is at most 10 characters, so 32 bytes leave room for the terminator.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u-%02u-%04u", Two(when.tm_mon + 1), Two(when.tm_mday),
                  static_cast<unsigned>(year < 0 ? 0 : year % 10000));
    return buf;
}

std::string TimeStr(const std::tm& when) {
    char buf[32];
    // Every field passes through Two, so the result is always 8 characters; a tm_sec of 60 (leap
    // second) prints as "60".
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", Two(when.tm_hour), Two(when.tm_min), Two(when.tm_sec));
    return buf;
}

std::string RecordDataLine(const std::string& date, const std::string& time, const Measurement& m) {
    // Each value is preceded by a tab, so the data line has no trailing tab, unlike the header.
    std::string line = date + "\t" + time;
    for (const std::uint16_t v :
         {m.dataR, m.dataG, m.dataB, m.dataX, m.dataY, m.dataINT, m.dataCOL, m.dataTemp})
        line += "\t" + std::to_string(v);
    return line + "\r\n";
}

WriteResult ToFile(const std::filesystem::path& path, const std::tm& when, const Measurement& m) {
    // The header goes along on every call; AppendToFile writes it only into a missing or empty
    // file. Reported reports an empty path before any platform failure.
    return Reported(
        path, plat::AppendToFile(path, RecordDataLine(DateStr(when), TimeStr(when), m), RecordFileHeader()));
}

RecordTime CalcRecTime(std::uint16_t zeitint, std::uint16_t anzwerte) {
    // The product fits in 32 bits (65535 * 65535 = 4294836225). Days stay at or below 49708, so
    // every part fits back into uint16_t. Example: interval 10 and 9000 values give 90000 s, which
    // is 1 day and 3600 s, so 1 h, 0 min, 0 s.
    const std::uint32_t total = std::uint32_t{zeitint} * anzwerte;
    RecordTime t;
    const std::uint32_t days = total / 86400;
    std::uint32_t rest = total - days * 86400;
    const std::uint32_t hours = rest / 3600;
    rest -= hours * 3600;
    const std::uint32_t minutes = rest / 60;
    t.days = static_cast<std::uint16_t>(days);
    t.hours = static_cast<std::uint16_t>(hours);
    t.minutes = static_cast<std::uint16_t>(minutes);
    t.seconds = static_cast<std::uint16_t>(rest - minutes * 60);
    return t;
}

}  // namespace colourscope
