#pragma once
// The record file ("*.dat", default "record.dat"): a header line, then one line per recorded
// frame, every line ended with "\r\n":
//   DATE\tTIME\tRED\tGREEN\tBLUE\tX s\tY i\tINT M\tCOLOR\tTEMP\t\r\n
//   MM-DD-YYYY\tHH:MM:SS\tR\tG\tB\tX\tY\tINT\tCOL\tTEMP\r\n
// with the eight values as unsigned decimal numbers. The date and time are inputs, so the lines
// can be checked; the program passes the local time of the frame. Plus the total time of a timed
// recording.

#include "colour-scope/core/frames.h"
#include "colour-scope/core/safe_write.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

namespace colourscope {

inline constexpr const char* kRecordFileDefault = "record.dat";
inline constexpr const char* kRecordFileTypes = "*.dat";

std::string RecordFileHeader();

// DateStr: "MM-DD-YYYY" (10 characters); TimeStr: "HH:MM:SS" (8 characters), 24-hour clock.
std::string DateStr(const std::tm& when);
std::string TimeStr(const std::tm& when);

// One data line: the frame's dataR, dataG, dataB, dataX, dataY, dataINT, dataCOL, dataTemp.
std::string RecordDataLine(const std::string& date, const std::string& time, const Measurement& m);

// ToFile appends one data line (a missing file is created) through plat::AppendToFile. It puts the
// header before its line in a file that is missing or empty, so that no file holds data lines
// without the header first, and ends a last line left without its line end before its own. A failed
// write says so, and leaves the file as it was (a file it would have created is not left behind).
WriteResult ToFile(const std::filesystem::path& path, const std::tm& when, const Measurement& m);

// CalcRecTime: interval x number of values, in days, hours, minutes and seconds.
struct RecordTime {
    std::uint16_t days = 0, hours = 0, minutes = 0, seconds = 0;
    friend bool operator==(const RecordTime&, const RecordTime&) = default;
};
RecordTime CalcRecTime(std::uint16_t zeitint, std::uint16_t anzwerte);

}  // namespace colourscope
