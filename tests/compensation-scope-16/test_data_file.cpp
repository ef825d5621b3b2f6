// Reader of temperature-run data files, on small files written into a scratch directory.

#include "compensation-scope-16/core/data_file.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::ScratchDir;
using v16::DataFileStatus;

// One store is shared by every test in this file, and reads leave rows and cells behind for later
// tests. That is why some tests preset values to see them reset or kept.
v16::DataFileStore& Store() {
    static v16::DataFileStore store;
    return store;
}

// Joins lines with the given line end (after every line).
std::string Lines(const std::vector<std::string>& lines, const std::string& eol) {
    // A line end follows the last line too, so a file built this way ends with a complete line.
    std::string s;
    for (const auto& l : lines)
        s += l + eol;
    return s;
}

// A type-100/200/300 row: 9 integer fields, temperature in field 8.
std::string Row9(int r, int g, int b, int temp, const char* trail = "OK") {
    // Seconds vary with temp to keep rows distinct. The fields are r, g, b, five zeros and temp,
    // then a trailing token that a row needs to count as complete.
    return "12.03.2024 10:15:" + std::to_string(10 + temp % 50) + " " + std::to_string(r) + " " +
           std::to_string(g) + " " + std::to_string(b) + " 0 0 0 0 0 " + std::to_string(temp) + " " + trail;
}

// The third line holds "DATE", which ends the header; rows begin after it.
const std::vector<std::string> kHeader100 = {"Temperature run of sensor 4711", "operator: X",
                                             "DATE     TIME     R G B ... TEMP"};

struct Expected {
    std::vector<int> temp;
    std::vector<std::vector<int>> channels;
};

// Checks the row count, the temperature column as reals and as integers, and each channel column,
// numbered from 1.
void ExpectRows(const v16::SensorProfile& p, const Expected& e) {
    const auto& store = Store();
    ASSERT_EQ(store.anzRow, e.temp.size());
    const auto t = v16::TemperatureColumn(store, p);
    const auto ti = v16::TemperatureColumnInt(store, p);
    for (std::size_t r = 0; r < e.temp.size(); ++r) {
        EXPECT_EQ(t[r], e.temp[r]) << "row " << r;
        EXPECT_EQ(ti[r], e.temp[r]) << "row " << r;
    }
    for (std::size_t c = 0; c < e.channels.size(); ++c) {
        const auto y = v16::ChannelColumn(store, p, static_cast<int>(c) + 1);
        ASSERT_EQ(y.size(), e.temp.size());
        for (std::size_t r = 0; r < y.size(); ++r)
            EXPECT_EQ(y[r], e.channels[c][r]) << c << "," << r;
    }
}

class LineEnds : public ::testing::TestWithParam<const char*> {};

TEST_P(LineEnds, OwnLayoutOfType100) {
    ScratchDir dir;
    auto lines = kHeader100;
    lines.push_back(Row9(1000, 2000, 3000, 20));
    lines.push_back(Row9(1010, 2010, 3010, 21));
    lines.push_back(Row9(1020, 2020, 3020, 22));
    lines.push_back(Row9(1030, 2030, 3030, 23));
    // Written with the parameter's line end, so CRLF and LF files must yield the same rows.
    const auto path = dir.Write("run.dat", Lines(lines, GetParam()));
    v16::SensorProfile p;
    const auto res = v16::ReadDataFile(path, 100, p, Store());
    ASSERT_EQ(res.status, DataFileStatus::Ok) << res.message;
    EXPECT_TRUE(res.message.empty());
    EXPECT_FALSE(res.monitoringLayout);
    // For this own layout, the profile is the ring's row for type 100.
    EXPECT_EQ(p, *v16::ProfileRow(100));
    ExpectRows(p, {{20, 21, 22, 23},
                   {{1000, 1010, 1020, 1030}, {2000, 2010, 2020, 2030}, {3000, 3010, 3020, 3030}}});
    ASSERT_TRUE(res.setPoint);
    EXPECT_EQ(*res.setPoint, 22);  // second-to-last row
}

TEST_P(LineEnds, MonitoringLayoutOfType400) {
    ScratchDir dir;
    // The first line's "Data Monitoring Results" selects the 16-field monitoring layout for type
    // 400.
    std::vector<std::string> lines = {"Data Monitoring Results", "sensor QV-HUEX-MR", "DATE TIME ..."};
    // 16 fields: channels at 0, 1, 2, 12, 13, 14; temperature at 10.
    for (int r = 0; r < 3; ++r) {
        std::string row = "01.01.2024 00:00:0" + std::to_string(r);
        // Field 10 holds temperature 30 + r, and every other field j holds 100 * j + r, so each
        // channel value shows its field.
        for (int j = 0; j < 16; ++j)
            row += " " + std::to_string(j == 10 ? 30 + r : 100 * j + r);
        // The trailing token closes each row.
        row += " -";
        lines.push_back(row);
    }
    const auto path = dir.Write("mon.dat", Lines(lines, GetParam()));
    v16::SensorProfile p;
    const auto res = v16::ReadDataFile(path, 400, p, Store());
    ASSERT_EQ(res.status, DataFileStatus::Ok) << res.message;
    EXPECT_TRUE(res.monitoringLayout);
    EXPECT_EQ(p.anzColumn, 16);
    EXPECT_EQ(p.colIdx[0], 10);
    // The six channels sit in fields 0, 1, 2, 12, 13 and 14, so channel 4 reads 1200 + r.
    EXPECT_EQ(p.anzChannel, 6);
    ExpectRows(p, {{30, 31, 32},
                   {{0, 1, 2},
                    {100, 101, 102},
                    {200, 201, 202},
                    {1200, 1201, 1202},
                    {1300, 1301, 1302},
                    {1400, 1401, 1402}}});
    // Of three rows, the second-to-last (index 1) has temperature 31.
    EXPECT_EQ(*res.setPoint, 31);
}

INSTANTIATE_TEST_SUITE_P(CrLfAndLf, LineEnds, ::testing::Values("\r\n", "\n"),
                         [](const auto& info) { return std::string(info.param[0] == '\r' ? "CRLF" : "LF"); });

TEST(DataFile, Type500RealFieldsAndMonitoringHeader) {
    ScratchDir dir;
    const std::string rows =
        "d t 11 12 13 0 0 1.25 -2.5e1 0 40 x\n"
        "d t 21 22 23 0 0 2.5 3 0 41 x\n";
    v16::SensorProfile p;
    auto& store = Store();
    // A marker in field 5's integer cell, showing that a real field leaves that cell alone.
    store.fileDataInt[5][0] = -77;
    auto res = v16::ReadDataFile(dir.Write("own.dat", "DATE\n" + rows), 500, p, store);
    ASSERT_EQ(res.status, DataFileStatus::Ok) << res.message;
    EXPECT_EQ(store.anzRow, 2);
    // Fields 5 and 6 are real for type 500; "-2.5e1" reads as -25 and "3" as 3.0.
    EXPECT_EQ(store.fileDataDbl[5][0], 1.25);
    EXPECT_EQ(store.fileDataDbl[6][0], -25.0);
    EXPECT_EQ(store.fileDataDbl[6][1], 3.0);
    EXPECT_EQ(store.fileDataInt[5][0], -77);  // a real field leaves its integer cell alone
    ExpectRows(p, {{40, 41}, {{11, 21}, {12, 22}, {13, 23}}});
    EXPECT_FALSE(res.setPoint);  // two rows: no set point proposed

    // The same type with the monitoring header: 16 integer fields, so 1.25 is no integer.
    res = v16::ReadDataFile(
        dir.Write("mon.dat", "QvMonitoringScope DATE\nd t 1 2 3 4 5 1.25 7 8 9 10 11 12 13 14 15 16 x\n"),
        500, p, store);
    // The monitoring header switches to 16 integer fields with no real ones. "1.25" in field 5 is
    // then bad, so the only row is rejected and 0 rows remain.
    EXPECT_TRUE(res.monitoringLayout);
    EXPECT_EQ(p.floatCols, 0);
    EXPECT_EQ(p.anzColumn, 16);
    EXPECT_EQ(store.anzRow, 0);
    EXPECT_TRUE(res.badField);
    EXPECT_EQ(res.badFieldIndex, 5);
    EXPECT_EQ(res.badToken, "1.25");

    res = v16::ReadDataFile(
        dir.Write("mon2.dat", "QvMonitoringScope DATE\nd t 1 2 3 4 5 6 7 77 9 10 11 12 13 14 15 16 x\n"), 500,
        p, store);
    ASSERT_EQ(res.status, DataFileStatus::Ok);
    ExpectRows(p, {{77}, {{1}, {2}, {3}}});  // temperature field 7 for type 500

    // A following read of a plain file undoes the monitoring layout.
    res = v16::ReadDataFile(dir.Write("own2.dat", "DATE\n" + rows), 500, p, store);
    EXPECT_FALSE(res.monitoringLayout);
    // After the plain file, the profile is back to type 500's own row.
    EXPECT_EQ(p, *v16::ProfileRow(500));
}

TEST(DataFile, TwoFieldLayoutOfType700) {
    ScratchDir dir;
    // Type 700 rows have two fields: the value (500) and the temperature (10).
    const auto path = dir.Write("wrp.dat", "header\nUPDATE 2024\nd t 500 10 e\nd t 510 11 e\nd t 520 12 e\n");
    v16::SensorProfile p;
    const auto res = v16::ReadDataFile(path, 700, p, Store());
    ASSERT_EQ(res.status, DataFileStatus::Ok);  // "UPDATE" holds "DATE": the header ends there
    ExpectRows(p, {{10, 11, 12}, {{500, 510, 520}}});
    // The second-to-last of three rows has temperature 11.
    EXPECT_EQ(*res.setPoint, 11);
}

struct ShortCase {
    const char* name;
    std::string rows;  // after the header line
    // Rows the store must hold after reading.
    int expectedRows;
    // A last row too short to be complete was dropped.
    bool incomplete;
    // A field failed to parse, and reading stopped at its row.
    bool bad;
    // Text that must appear in the message.
    const char* says = "";  // part of the message
};

// Prints only the case name in failure messages.
std::ostream& operator<<(std::ostream& os, const ShortCase& c) {
    return os << c.name;
}

class RowEnds : public ::testing::TestWithParam<ShortCase> {};

// A row counts only with date, time, the 8 fields and a trailing token, as missing_trailing_token
// shows; a short row is dropped and reported. A field that is no integer, such as "x3", "6.5",
// "+-2212" or one past the int range, stops reading at its row but keeps the rows before it. Blank
// lines and a missing final line end change nothing.
TEST_P(RowEnds, OnlyCompleteRowsCount) {
    const auto& sc = GetParam();
    ScratchDir dir;
    v16::SensorProfile p;
    // Message rows and fields count from 1, so the second data row's third field is "row 2, field
    // 3".
    const auto res = v16::ReadDataFile(dir.Write("f.dat", "DATE\n" + sc.rows), 600, p, Store());
    ASSERT_EQ(res.status, DataFileStatus::Ok);
    EXPECT_EQ(Store().anzRow, sc.expectedRows);
    EXPECT_EQ(res.incompleteRowDropped, sc.incomplete);
    EXPECT_EQ(res.badField, sc.bad);
    // A message appears exactly when a row was dropped or a field was bad.
    EXPECT_EQ(res.message.empty(), !sc.incomplete && !sc.bad);
    EXPECT_NE(res.message.find(sc.says), std::string::npos) << res.message;
}

// Type 600: 8 fields, temperature in field 7.
INSTANTIATE_TEST_SUITE_P(
    Table, RowEnds,
    ::testing::Values(
        ShortCase{"no_rows", "", 0, false, false},
        ShortCase{"blank_tail", "d t 1 2 3 4 5 6 7 8 e\n\n   \r\n\t", 1, false, false},
        ShortCase{"no_final_line_end", "d t 1 2 3 4 5 6 7 8 e", 1, false, false},
        ShortCase{"partial_last_row", "d t 1 2 3 4 5 6 7 8 e\nd t 1 2 3\n", 1, true, false},
        ShortCase{"missing_trailing_token", "d t 1 2 3 4 5 6 7 8 e\nd t 1 2 3 4 5 6 7 8\n", 1, true, false},
        ShortCase{"only_date", "d t 1 2 3 4 5 6 7 8 e\nd\n", 1, true, false},
        ShortCase{"not_an_integer", "d t 1 2 3 4 5 6 7 8 e\nd t 1 2 x3 4 5 6 7 8 e\n", 1, false, true},
        ShortCase{"real_in_integer_field", "d t 1 2 3 4 5 6.5 7 8 e\n", 0, false, true},
        ShortCase{"integer_overflow", "d t 1 2 3 4 5 6 7 99999999999 e\n", 0, false, true},
        ShortCase{"signed_integers", "d t -1 +2 3 4 5 6 7 -8 e\n", 1, false, false},
        ShortCase{"plus_then_minus", "d t 1 2 3 4 5 6 7 8 e\nd t 1 +-2212 3 4 5 6 7 8 e\n", 1, false, true,
                  "row 2, field 2 is not a number (\"+-2212\")"},
        ShortCase{"two_plus_signs", "d t 1 2 3 4 5 6 7 8 e\nd t 1 2 ++3 4 5 6 7 8 e\n", 1, false, true,
                  "row 2, field 3 is not a number (\"++3\")"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFile, LongTokensNeverShiftOrOverrun) {
    ScratchDir dir;
    // A 5000-character date and a 70000-character trailing token must be skipped whole, without
    // shifting the fields between them.
    const std::string longDate(5000, 'D');
    const std::string longTrail(70000, 'T');
    // The second row's time token is 300 nines and an x. Only the numeric fields are checked, so
    // that row reads like any other.
    const std::string rows = longDate + " t 1 2 3 4 5 6 7 50 " + longTrail + "\n" + "d " +
                             std::string(300, '9') + "x 11 12 13 4 5 6 7 51 e\n" +
                             "d t 21 22 23 4 5 6 7 52 e\n";
    v16::SensorProfile p;
    auto res = v16::ReadDataFile(dir.Write("long.dat", "DATE\n" + rows), 600, p, Store());
    ASSERT_EQ(res.status, DataFileStatus::Ok);
    EXPECT_FALSE(res.badField);
    ExpectRows(p, {{50, 51, 52}, {{1, 11, 21}, {2, 12, 22}, {3, 13, 23}}});

    // A numeric field of 200 digits is no integer: reading stops before that row, and says so.
    const std::string longNumber(200, '7');
    res = v16::ReadDataFile(
        dir.Write("longnum.dat", "DATE\nd t 1 2 3 4 5 6 7 50 e\nd t 1 " + longNumber + " 3 4 5 6 7 8 e\n"),
        600, p, Store());
    ASSERT_EQ(res.status, DataFileStatus::Ok);
    EXPECT_EQ(Store().anzRow, 1);
    EXPECT_TRUE(res.badField);
    // badRow and badFieldIndex count from 0, while the message counts from 1.
    EXPECT_EQ(res.badRow, 1);
    EXPECT_EQ(res.badFieldIndex, 1);
    // The bad token is cut to its first 40 characters plus "...", in the result and in the
    // message.
    EXPECT_EQ(res.badToken, std::string(40, '7') + "...");
    EXPECT_EQ(res.message, "Data file: row 2, field 2 is not a number (\"" + res.badToken +
                               "\").\nOnly the 1 rows before it were read.");
}

TEST(DataFile, HeaderRules) {
    ScratchDir dir;
    v16::SensorProfile p;
    const std::string row = "d t 1 2 3 4 5 6 7 8 e\n";

    // "DATE" beyond the first 255 characters of a header line is not seen.
    auto res = v16::ReadDataFile(dir.Write("a.dat", std::string(300, '-') + "DATE\n" + row), 600, p, Store());
    EXPECT_EQ(res.status, DataFileStatus::NoDateMarker);
    // "DATE" starts at column 250 and ends within the first 255, so the long rest of the line does
    // not hide it.
    res = v16::ReadDataFile(
        dir.Write("b.dat", std::string(250, '-') + "DATE" + std::string(5000, '-') + "\n" + row), 600, p,
        Store());
    EXPECT_EQ(res.status, DataFileStatus::Ok);
    EXPECT_EQ(Store().anzRow, 1);

    // Only the first 30 lines are examined.
    std::string header;
    for (int i = 0; i < 29; ++i)
        header += "line\n";
    res = v16::ReadDataFile(dir.Write("c.dat", header + "DATE\n" + row), 600, p, Store());
    EXPECT_EQ(res.status, DataFileStatus::Ok);
    res = v16::ReadDataFile(dir.Write("d.dat", header + "line\nDATE\n" + row), 600, p, Store());
    EXPECT_EQ(res.status, DataFileStatus::NoDateMarker);

    // Case-sensitive.
    res = v16::ReadDataFile(dir.Write("e.dat", "date time\n" + row), 600, p, Store());
    EXPECT_EQ(res.status, DataFileStatus::NoDateMarker);

    // The monitoring marker after "DATE" is not seen any more; on the same line it is.
    res = v16::ReadDataFile(dir.Write("f.dat", "DATE\nQvMonitoringScope\n"), 600, p, Store());
    EXPECT_FALSE(res.monitoringLayout);
    res = v16::ReadDataFile(dir.Write("g.dat", "Data Monitoring Results DATE\n"), 600, p, Store());
    EXPECT_TRUE(res.monitoringLayout);
}

TEST(DataFile, MissingMarkerAndMissingFile) {
    ScratchDir dir;
    v16::SensorProfile p;
    auto& store = Store();
    // Rows left from an earlier read, which each failed read here must reset to 0.
    store.anzRow = 5;
    auto res =
        v16::ReadDataFile(dir.Write("nodate.dat", "header only\nd t 1 2 3 4 5 6 7 8 e\n"), 100, p, store);
    EXPECT_EQ(res.status, DataFileStatus::NoDateMarker);
    EXPECT_EQ(res.message, "Can not find string DATE. \nCheck data file and try again!");
    EXPECT_STREQ(v16::kNoDateTitle, "ATTENTION!");
    EXPECT_EQ(store.anzRow, 0);
    EXPECT_EQ(p, *v16::ProfileRow(100));  // the ring's profile is applied in any case

    store.anzRow = 5;
    const auto missing = dir.path() / "does-not-exist.dat";
    res = v16::ReadDataFile(missing, 100, p, store);
    EXPECT_EQ(res.status, DataFileStatus::OpenFailed);
    // The message names the path that failed to open.
    EXPECT_EQ(res.message, "Can not open data file\n" + missing.string());
    EXPECT_EQ(store.anzRow, 0);

    res = v16::ReadDataFile(dir.path(), 100, p, store);  // a directory is no data file
    EXPECT_NE(res.status, DataFileStatus::Ok);
    EXPECT_EQ(store.anzRow, 0);
}

TEST(DataFile, RowLimit) {
    ScratchDir dir;
    std::string rows;
    // Three rows past the limit, so that both the cap and its report show.
    const int total = v16::kMaxRows + 3;
    rows.reserve(total * 24);
    for (int r = 0; r < total; ++r)
        rows += "d t " + std::to_string(r) + " " + std::to_string(r % 100) + " e\n";
    v16::SensorProfile p;
    auto res = v16::ReadDataFile(dir.Write("big.dat", "DATE\n" + rows), 800, p, Store());
    ASSERT_EQ(res.status, DataFileStatus::Ok);
    EXPECT_EQ(Store().anzRow, v16::kMaxRows);
    EXPECT_TRUE(res.rowLimitReached);
    EXPECT_EQ(res.message, "Data file: only the first 32767 rows were read.");
    // The last kept row is index kMaxRows - 1, and its value equals its index.
    EXPECT_EQ(v16::ChannelColumn(Store(), p, 1).back(), v16::kMaxRows - 1);
    // The set point comes from the second-to-last kept row, so the rows past the limit play no
    // part.
    EXPECT_EQ(*res.setPoint, (v16::kMaxRows - 2) % 100);

    // Exactly 32767 rows: all read, nothing to report.
    rows.clear();
    // Exactly the limit: rowLimitReached stays false and no message is made.
    for (int r = 0; r < v16::kMaxRows; ++r)
        rows += "d t " + std::to_string(r) + " 1 e\n";
    res = v16::ReadDataFile(dir.Write("exact.dat", "DATE\n" + rows), 800, p, Store());
    EXPECT_EQ(Store().anzRow, v16::kMaxRows);
    EXPECT_FALSE(res.rowLimitReached);
    EXPECT_TRUE(res.message.empty());
}

TEST(DataFile, NoTypeReadsWithLastLayout) {
    ScratchDir dir;
    v16::SensorProfile p;
    // Sets the layout to type 700's two fields before a read with no type.
    v16::ShowChildPanel(p, 700);
    const auto res = v16::ReadDataFile(dir.Write("x.dat", "DATE\nd t 5 6 e\nd t 7 8 e\n"), 0, p, Store());
    ASSERT_EQ(res.status, DataFileStatus::Ok);
    // Type 0 keeps the last field count but gives no channels, so any channel number yields an
    // empty column.
    EXPECT_EQ(p.anzChannel, 0);
    EXPECT_EQ(p.anzColumn, 2);  // fields of the last profile
    EXPECT_EQ(Store().anzRow, 2);
    // Temperature is the second of the two fields, so row 1 gives 8.
    EXPECT_EQ(v16::TemperatureColumn(Store(), p)[1], 8.0);
    EXPECT_TRUE(v16::ChannelColumn(Store(), p, 0).empty());
    EXPECT_TRUE(v16::ChannelColumn(Store(), p, 7).empty());
}

}  // namespace
