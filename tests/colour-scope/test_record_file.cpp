// The record file byte for byte, always with its header first, its date and time fields, and the
// total time of a recording.

#include "colour-scope/core/record_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace {

using namespace colourscope;
using testsupport::ScratchDir;

std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

Measurement Frame() {
    Measurement m;
    m.dataR = 4095;
    m.dataG = 0;
    m.dataB = 128;
    m.dataX = 1200;
    m.dataY = 65535;
    m.dataINT = 0x8000;
    m.dataCOL = 255;
    m.dataTemp = 37;
    m.dataRawR = 1;  // not recorded
    m.dataGroup = 2;
    return m;
}

TEST(RecordFile, Header) {
    EXPECT_EQ(RecordFileHeader(), "DATE\tTIME\tRED\tGREEN\tBLUE\tX s\tY i\tINT M\tCOLOR\tTEMP\t\r\n");
}

TEST(RecordFile, DateAndTime) {
    EXPECT_EQ(DateStr(At(2024, 3, 7, 9, 5, 2)), "03-07-2024");
    EXPECT_EQ(TimeStr(At(2024, 3, 7, 9, 5, 2)), "09:05:02");
    EXPECT_EQ(DateStr(At(1999, 12, 31, 23, 59, 59)), "12-31-1999");
    EXPECT_EQ(TimeStr(At(1999, 12, 31, 23, 59, 59)), "23:59:59");
    EXPECT_EQ(TimeStr(At(2000, 1, 1, 0, 0, 0)), "00:00:00");
    EXPECT_EQ(DateStr(At(2000, 1, 1, 0, 0, 0)).size(), 10u);
}

TEST(RecordFile, DataLine) {
    EXPECT_EQ(RecordDataLine("03-07-2024", "09:05:02", Frame()),
              "03-07-2024\t09:05:02\t4095\t0\t128\t1200\t65535\t32768\t255\t37\r\n");
}

TEST(RecordFile, NewFileWithHeaderAndLines) {
    ScratchDir dir;
    const auto path = dir.path() / kRecordFileDefault;
    ASSERT_TRUE(ToFile(path, At(2024, 3, 7, 9, 5, 2), Frame()).ok);
    Measurement zero;
    ASSERT_TRUE(ToFile(path, At(2024, 3, 7, 9, 5, 4), zero).ok);
    const std::string text = ScratchDir::Read(path);
    EXPECT_EQ(text,
              "DATE\tTIME\tRED\tGREEN\tBLUE\tX s\tY i\tINT M\tCOLOR\tTEMP\t\r\n"
              "03-07-2024\t09:05:02\t4095\t0\t128\t1200\t65535\t32768\t255\t37\r\n"
              "03-07-2024\t09:05:04\t0\t0\t0\t0\t0\t0\t0\t0\r\n");
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

TEST(RecordFile, AFailedWriteSaysSo) {
    ScratchDir dir;
    const WriteResult w = ToFile(dir.path() / "no-such-dir" / "record.dat", At(2024, 1, 1, 0, 0, 0), Frame());
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.error.empty());
    EXPECT_FALSE(ToFile("", At(2024, 1, 1, 0, 0, 0), Frame()).ok);
}

// A line never goes into a file without the header first: a file that is missing or empty gets the
// header and the line in one write; a file that has anything in it gets the line alone, on a line of
// its own: a last line left without its line end gets it first.
TEST(RecordFile, ALineInAMissingOrEmptyFileComesAfterTheHeader) {
    const std::string header = RecordFileHeader();
    const std::string line = RecordDataLine("03-07-2024", "09:05:02", Frame());
    const std::string cut = line.substr(0, line.size() - 2);  // without its "\r\n"
    struct Case {
        const char* name;
        bool exists;
        std::string before;
        std::string ahead;  // what is before the new line afterwards
    };
    const Case cases[] = {
        {"missing", false, "", header},
        {"empty", true, "", header},
        {"header only", true, header, header},
        {"header and a line", true, header + line, header + line},
        {"a last line without its line end", true, header + cut, header + line},
        {"a last line ended by CR alone", true, header + cut + "\r", header + line},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const auto path = dir.path() / kRecordFileDefault;
        if (c.exists) dir.Write(kRecordFileDefault, c.before);
        ASSERT_TRUE(ToFile(path, At(2024, 3, 7, 9, 5, 2), Frame()).ok) << c.name;
        EXPECT_EQ(ScratchDir::Read(path), c.ahead + line) << c.name;
    }
}

// On a full disk the header and the line are cut away together, and the file that the first line
// would have made is not left behind empty; with room again the next line brings the header along.
TEST(RecordFile, AFullDiskLeavesNoLineWithoutTheHeader) {
    ScratchDir dir;
    const auto path = dir.path() / kRecordFileDefault;
    {
        testsupport::FileSizeLimit full(RecordFileHeader().size() + 10);
        ASSERT_TRUE(full.ok());
        EXPECT_FALSE(ToFile(path, At(2024, 3, 7, 9, 5, 2), Frame()).ok);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    ASSERT_TRUE(ToFile(path, At(2024, 3, 7, 9, 5, 4), Frame()).ok);
    EXPECT_EQ(ScratchDir::Read(path), RecordFileHeader() + RecordDataLine("03-07-2024", "09:05:04", Frame()));
}

TEST(RecordFile, TotalRecordTime) {
    EXPECT_EQ(CalcRecTime(1, 0), (RecordTime{0, 0, 0, 0}));
    EXPECT_EQ(CalcRecTime(2, 43200), (RecordTime{1, 0, 0, 0}));
    EXPECT_EQ(CalcRecTime(1, 3661), (RecordTime{0, 1, 1, 1}));
    EXPECT_EQ(CalcRecTime(3661, 1), (RecordTime{0, 1, 1, 1}));
    EXPECT_EQ(CalcRecTime(2, 3), (RecordTime{0, 0, 0, 6}));
    // 65535 x 65535 s need more than 32 signed bits
    EXPECT_EQ(CalcRecTime(65535, 65535), (RecordTime{49708, 18, 3, 45}));
}

}  // namespace
