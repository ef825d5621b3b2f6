// Line and byte file I/O, and numeric arrays to and from files in every layout the programs use.
#include "platform/files/fileio.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/scoped_locale.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Each test gets a fresh QTemporaryDir, which Qt removes with its contents when the fixture is
// destroyed, so the fixed file names used below never collide between tests.
class Files : public ::testing::Test {
  protected:
    // Joins the temporary directory and a name with "/"; an empty name yields the directory itself
    // with a trailing slash, which the open-mode test uses as a path that cannot be opened as a
    // file.
    std::string path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
    std::string write(const std::string& name, const std::string& content) const {
        const std::string p = path(name);
        // Binary mode lets CR, LF and NUL bytes reach the file unchanged; the temporary stream is
        // flushed and closed at the end of this statement, so the file is complete before the code
        // under test opens it.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        // Reads the whole file as raw bytes; a missing file gives an empty string rather than a
        // failure.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Splits on CR LF only and drops the terminators, so "a\r\nb\r\n" gives {"a", "b"}; a lone LF
    // stays inside a line.
    static std::vector<std::string> splitCrlf(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2)
            lines.push_back(text.substr(start, pos - start));
        // Any bytes after the last CR LF, such as "a\r\nb", are reported here; EXPECT is used
        // because ASSERT cannot appear in a function that returns a value.
        EXPECT_EQ(start, text.size()) << "text after the last line end";
        return lines;
    }

  private:
    QTemporaryDir dir_;
};

// ---------------------------------------------------------------- ReadLine

struct ReadLineCase {
    const char* name;
    std::string content;
    // The most characters ReadLine may store for one line; the NUL it adds comes on top of this.
    int maxChars;
    std::vector<std::string> lines;  // expected lines, then end of file
};

// Each case rewrites lines.txt, then reads it back line by line. With maxChars 3, "abcdefgh\n"
// yields "abc" and the next call yields "xy", so the rest of a long line is dropped rather than
// returned as a further line.
TEST_F(Files, ReadLineCases) {
    const std::vector<ReadLineCase> cases = {
        {"lf", "abc\ndef\n", 100, {"abc", "def"}},
        {"crlf and empty line", "abc\r\n\r\nx", 100, {"abc", "", "x"}},
        {"last line without line end", "one\ntwo", 100, {"one", "two"}},
        {"long line: the rest is skipped", "abcdefgh\nxy\n", 3, {"abc", "xy"}},
        {"cut just before CR LF", "abc\r\nnext\r\n", 3, {"abc", "nex"}},
        {"CR LF is never data", "abc\r\n", 4, {"abc"}},
        {"lone CR is data", "a\rb\n", 10, {"a\rb"}},
        {"NUL bytes are kept", "ab\0\0cd\nz\n"s, 10, {"ab\0\0cd"s, "z"}},
        {"zero characters wanted", "abc\n\n", 0, {"", ""}},
        {"empty file", "", 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int h = plat::OpenFile(write("lines.txt", c.content), plat::VAL_READ_ONLY, plat::VAL_OPEN_AS_IS,
                                     plat::VAL_ASCII);
        // Valid handles are positive; 0 is rejected as a bad handle further down.
        ASSERT_GT(h, 0);
        // One byte beyond the NUL is kept as a sentinel, which shows whether ReadLine writes too
        // far.
        std::vector<char> buf(static_cast<size_t>(c.maxChars) + 2);
        for (const auto& expected : c.lines) {
            // Refilled before each call so that any byte the call writes can be told apart from
            // earlier data.
            std::fill(buf.begin(), buf.end(), '#');
            const int n = plat::ReadLine(h, buf.data(), c.maxChars);
            // The return value is the number of characters stored, without the NUL and without the
            // line end.
            ASSERT_EQ(n, static_cast<int>(expected.size()));
            EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(n)), expected);
            // The NUL follows the data even when the line contains NULs, so callers must use the
            // count rather than strlen.
            EXPECT_EQ(buf[static_cast<size_t>(n)], '\0');
            // For the "CR LF is never data" case, maxChars 4 would leave room for the CR, but
            // ReadLine must still stop before it and write no more than maxChars + 1 bytes.
            EXPECT_EQ(buf[static_cast<size_t>(c.maxChars) + 1], '#') << "written past maxChars + 1";
        }
        // End of file has its own code, distinct from an empty line (which returns 0); a second
        // call must keep returning it.
        EXPECT_EQ(plat::ReadLine(h, buf.data(), c.maxChars), plat::kReadLineEof);
        EXPECT_EQ(plat::ReadLine(h, buf.data(), c.maxChars), plat::kReadLineEof);
        EXPECT_EQ(plat::CloseFile(h), 0);
    }
}

TEST_F(Files, ReadLineOnABadHandleFails) {
    char buf[8];
    // A handle of 0 and a number that was never handed out both give the error code, not end of
    // file.
    EXPECT_EQ(plat::ReadLine(0, buf, 7), plat::kReadLineError);
    EXPECT_EQ(plat::ReadLine(4711, buf, 7), plat::kReadLineError);
}

// ---------------------------------------------------------------- OpenFile, WriteLine, raw I/O

TEST_F(Files, OpenFileModes) {
    const std::string p = path("f.txt");
    // A failed open returns -1, not 0.
    EXPECT_EQ(plat::OpenFile(p, plat::VAL_READ_ONLY, plat::VAL_OPEN_AS_IS, plat::VAL_ASCII), -1);  // missing
    EXPECT_EQ(
        plat::OpenFile(path("no/such/dir/f.txt"), plat::VAL_WRITE_ONLY, plat::VAL_TRUNCATE, plat::VAL_ASCII),
        -1);
    // The directory itself exists but cannot be opened as a file.
    EXPECT_EQ(plat::OpenFile(path(""), plat::VAL_READ_ONLY, plat::VAL_OPEN_AS_IS, plat::VAL_ASCII),
              -1);  // a directory

    // Append creates the file when it is missing.
    int h = plat::OpenFile(p, plat::VAL_WRITE_ONLY, plat::VAL_APPEND, plat::VAL_ASCII);  // append creates
    ASSERT_GT(h, 0);
    // A length of -1 writes up to the NUL, here 3 bytes.
    EXPECT_EQ(plat::WriteFile(h, "one", -1), 3);
    EXPECT_EQ(plat::CloseFile(h), 0);
    // Appending again, in binary mode, continues after "one"; WriteFile adds no line end in either
    // mode, so the file holds "onetwo".
    h = plat::OpenFile(p, plat::VAL_WRITE_ONLY, plat::VAL_APPEND, plat::VAL_BINARY);
    EXPECT_EQ(plat::WriteFile(h, "two", 3), 3);
    EXPECT_EQ(plat::CloseFile(h), 0);
    EXPECT_EQ(read(p), "onetwo");

    // Truncate discards the old content.
    h = plat::OpenFile(p, plat::VAL_WRITE_ONLY, plat::VAL_TRUNCATE, plat::VAL_ASCII);
    EXPECT_EQ(plat::WriteFile(h, "x", 1), 1);
    EXPECT_EQ(plat::CloseFile(h), 0);
    EXPECT_EQ(read(p), "x");

    h = plat::OpenFile(p, plat::VAL_READ_ONLY, plat::VAL_OPEN_AS_IS, plat::VAL_BINARY);
    char buf[8] = {};
    // ReadFile returns how many bytes it got, 1 of the 8 asked for, and 0 once at the end.
    EXPECT_EQ(plat::ReadFile(h, buf, 8), 1);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(plat::ReadFile(h, buf, 8), 0);
    // Writing through a read-only handle fails with a negative result.
    EXPECT_LT(plat::WriteFile(h, "y", 1), 0);  // read-only
    EXPECT_EQ(plat::CloseFile(h), 0);
    // The handle is no longer valid after the first close.
    EXPECT_LT(plat::CloseFile(h), 0);  // closed twice
}

TEST_F(Files, WriteLineWritesTheCountThenANewline) {
    const std::string p = path("IPComboBox.cfg");
    const int h = plat::OpenFile(p, plat::VAL_WRITE_ONLY, plat::VAL_TRUNCATE, plat::VAL_ASCII);
    ASSERT_GT(h, 0);
    char record[100] = {};
    std::strcpy(record, "sensor-host");
    // The count, not the NUL, decides what is written: all 100 bytes of the NUL-padded record plus
    // "\n", giving 101.
    EXPECT_EQ(plat::WriteLine(h, record, 100), 101);  // the whole NUL-padded record
    // -1 measures up to the NUL: "1" plus "\n" is 2 bytes.
    EXPECT_EQ(plat::WriteLine(h, "1", -1), 2);        // -1: up to the NUL
    // A count of 0 writes the newline alone.
    EXPECT_EQ(plat::WriteLine(h, "", 0), 1);
    // A null buffer and an unknown handle both fail with a negative result and write nothing, as
    // the size check below confirms.
    EXPECT_LT(plat::WriteLine(h, nullptr, 5), 0);
    EXPECT_LT(plat::WriteLine(99, "x", 1), 0);
    EXPECT_EQ(plat::CloseFile(h), 0);

    const std::string text = read(p);
    // 101 + 2 + 1 bytes: WriteLine ends lines with a lone LF even in ASCII mode, unlike
    // ArrayToFile's CR LF.
    ASSERT_EQ(text.size(), 101u + 2u + 1u);
    EXPECT_EQ(text.substr(0, 101), std::string(record, 100) + "\n");
    EXPECT_EQ(text.substr(101), "1\n\n");

    // ... and the record reads back whole, NULs included.
    const int r = plat::OpenFile(p, plat::VAL_READ_ONLY, plat::VAL_OPEN_AS_IS, plat::VAL_ASCII);
    char buf[101];
    // With maxChars 100 the whole record comes back with its embedded NULs; buf has 101 bytes for
    // the added NUL.
    EXPECT_EQ(plat::ReadLine(r, buf, 100), 100);
    EXPECT_EQ(std::memcmp(buf, record, 100), 0);
    plat::CloseFile(r);
}

// ---------------------------------------------------------------- ArrayToFile / FileToArray

TEST_F(Files, RecordLineIsOneTabSeparatedLinePerCall) {
    const std::string p = path("record.dat");
    const uint16_t first[8] = {1, 22, 333, 4444, 55555, 65535, 0, 7};
    const uint16_t second[8] = {8, 7, 6, 5, 4, 3, 2, 1};
    // Eight groups of one value laid out as columns make a single row of eight tab-separated
    // fields; in tab mode the width of 10 pads nothing.
    ASSERT_EQ(plat::ArrayToFile(p, first, plat::VAL_UNSIGNED_SHORT_INTEGER, 8, 8, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_SEP_BY_TAB, 10, plat::VAL_ASCII,
                                plat::VAL_APPEND),
              0);
    // Append mode adds the second array as a new line after the first, each line ending in CR LF.
    ASSERT_EQ(plat::ArrayToFile(p, second, plat::VAL_UNSIGNED_SHORT_INTEGER, 8, 8, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_SEP_BY_TAB, 10, plat::VAL_ASCII,
                                plat::VAL_APPEND),
              0);
    EXPECT_EQ(read(p), "1\t22\t333\t4444\t55555\t65535\t0\t7\r\n8\t7\t6\t5\t4\t3\t2\t1\r\n");
}

TEST_F(Files, ParameterFileHasOneTenCharacterFieldPerLine) {
    const std::string p = path("Parameter.ini");
    // One group of 106 values as a column gives one value per line.
    std::vector<uint16_t> pp(106);
    for (size_t i = 0; i < pp.size(); ++i)
        pp[i] = static_cast<uint16_t>(i * 617u);
    // Sets the widest 16-bit value, which still fits the 10-character field.
    pp[5] = 65535;
    // Constant width right-aligns each value in 10 characters, so 0 becomes nine blanks and "0".
    ASSERT_EQ(plat::ArrayToFile(p, pp.data(), plat::VAL_UNSIGNED_SHORT_INTEGER, 106, 1,
                                plat::VAL_GROUPS_TOGETHER, plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_CONST_WIDTH,
                                10, plat::VAL_ASCII, plat::VAL_TRUNCATE),
              0);
    const auto lines = splitCrlf(read(p));
    ASSERT_EQ(lines.size(), 106u);
    EXPECT_EQ(lines[0], "         0");
    EXPECT_EQ(lines[5], "     65535");
    for (const auto& line : lines)
        EXPECT_EQ(line.size(), 10u);

    // Filled with 1 so that any element FileToArray did not set would differ from pp.
    std::vector<uint16_t> back(106, 1);
    // FileToArray returns the number of values it read, here all 106.
    EXPECT_EQ(plat::FileToArray(p, back.data(), plat::VAL_UNSIGNED_SHORT_INTEGER, 106, 1,
                                plat::VAL_GROUPS_TOGETHER, plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_ASCII),
              106);
    EXPECT_EQ(back, pp);
}

TEST_F(Files, TableAttributesFileReadsItsNumbersAndLeavesTheTextLines) {
    const std::string p = path("TableAttributes.cfg");
    std::vector<int> attrs(45);
    for (int i = 0; i < 45; ++i)
        attrs[static_cast<size_t>(i)] = (i % 3 == 0) ? 0xFFFFFF - i : -i * 1000;
    // INT_MIN needs 11 characters, one more than the field width.
    attrs[44] = std::numeric_limits<int>::min();
    ASSERT_EQ(plat::ArrayToFile(p, attrs.data(), plat::VAL_INTEGER, 45, 1, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_CONST_WIDTH, 10, plat::VAL_ASCII,
                                plat::VAL_TRUNCATE),
              0);
    // Fifteen LF-terminated text lines are appended after the 45 numeric lines.
    const int h = plat::OpenFile(p, plat::VAL_WRITE_ONLY, plat::VAL_APPEND, plat::VAL_ASCII);
    for (int row = 1; row <= 15; ++row) {
        // Row 3 is an empty line, to check that empty lines among the texts are kept in place.
        const std::string text = (row == 3) ? "" : "row 12 text " + std::to_string(row);
        plat::WriteLine(h, text.c_str(), static_cast<int>(text.size()));
    }
    plat::CloseFile(h);

    // A number wider than the field is written whole, not cut.
    EXPECT_NE(read(p).find("-2147483648\r\n"), std::string::npos);

    std::vector<int> back(45, 7);
    // Only 45 values are asked for, so reading stops before the text lines.
    EXPECT_EQ(plat::FileToArray(p, back.data(), plat::VAL_INTEGER, 45, 1, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_ASCII),
              45);
    EXPECT_EQ(back, attrs);

    // The reader of the texts skips 45 lines and finds the 15 texts.
    const int r = plat::OpenFile(p, plat::VAL_READ_ONLY, plat::VAL_OPEN_AS_IS, plat::VAL_ASCII);
    char buf[100];
    // The 45 CR LF numeric lines are skipped with ReadLine, which does not return the CR as data.
    for (int i = 0; i < 45; ++i)
        ASSERT_GE(plat::ReadLine(r, buf, 99), 0);
    for (int row = 1; row <= 15; ++row) {
        ASSERT_GE(plat::ReadLine(r, buf, 99), 0);
        EXPECT_EQ(std::string(buf), (row == 3) ? "" : "row 12 text " + std::to_string(row));
    }
    EXPECT_EQ(plat::ReadLine(r, buf, 99), plat::kReadLineEof);
    plat::CloseFile(r);
}

TEST_F(Files, EquationFileRoundTripsDoublesBitExact) {
    const std::string p = path("equation.equ");
    // The values cover negative zero, the largest double, the smallest denormal, values needing 17
    // significant digits and very large exponents.
    const std::vector<double> coeffs = {1.0 / 3.0,
                                        -2.5e-7,
                                        1000.0,
                                        0.0,
                                        -0.0,
                                        123456789.123456789,
                                        std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::denorm_min(),
                                        -std::numeric_limits<double>::min(),
                                        0.1,
                                        1e21,
                                        -987654.3210987654,
                                        3.0000000000000004,
                                        42.0,
                                        -1.0};
    // Constant width pads to 10 characters but never cuts, so every digit needed for an exact
    // round trip is written.
    ASSERT_EQ(plat::ArrayToFile(p, coeffs.data(), plat::VAL_DOUBLE, 15, 1, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_CONST_WIDTH, 10, plat::VAL_ASCII,
                                plat::VAL_TRUNCATE),
              0);
    const auto lines = splitCrlf(read(p));
    ASSERT_EQ(lines.size(), 15u);
    // An integral double is written without a decimal point or exponent.
    EXPECT_EQ(lines[2], "      1000");
    for (const auto& line : lines)
        EXPECT_GE(line.size(), 10u);

    std::vector<double> back(15, 99.0);
    ASSERT_EQ(plat::FileToArray(p, back.data(), plat::VAL_DOUBLE, 15, 1, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_ASCII),
              15);
    // memcmp compares bit patterns, which tells -0.0 from 0.0; EXPECT_EQ on doubles would treat
    // them as equal.
    for (size_t i = 0; i < coeffs.size(); ++i)
        EXPECT_EQ(std::memcmp(&back[i], &coeffs[i], sizeof(double)), 0) << "value " << i << ": " << coeffs[i];

    // A 30-value reader given a 15-value file learns it is short; a 5-value reader stops after 5.
    std::vector<double> wide(30, 0.0);
    // Asking for more values than the file holds is not an error; the return is the 15 actually
    // read.
    EXPECT_EQ(plat::FileToArray(p, wide.data(), plat::VAL_DOUBLE, 30, 1, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_ASCII),
              15);
    std::vector<double> narrow(5, 0.0);
    EXPECT_EQ(plat::FileToArray(p, narrow.data(), plat::VAL_DOUBLE, 5, 1, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_ASCII),
              5);
}

TEST_F(Files, EepromBackupHasSixteenLinesOfOnePageEach) {
    const std::string p = path("EEPROM_Backup.dat");
    std::vector<uint16_t> image(4096);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint16_t>((i * 40503u) & 0xFFFF);
    // Sixteen groups laid out as rows put each group of 4096 / 16 = 256 values on its own line.
    ASSERT_EQ(plat::ArrayToFile(p, image.data(), plat::VAL_UNSIGNED_SHORT_INTEGER, 4096, 16,
                                plat::VAL_GROUPS_TOGETHER, plat::VAL_GROUPS_AS_ROWS, plat::VAL_SEP_BY_TAB, 10,
                                plat::VAL_ASCII, plat::VAL_TRUNCATE),
              0);
    const auto lines = splitCrlf(read(p));
    ASSERT_EQ(lines.size(), 16u);
    for (size_t page = 0; page < 16; ++page) {
        std::istringstream fields(lines[page]);
        std::string field;
        size_t word = 0;
        while (std::getline(fields, field, '\t')) {
            // Stops the check before image is indexed past the page's 256 words.
            ASSERT_LT(word, 256u);
            EXPECT_EQ(std::stoul(field), image[page * 256 + word]);
            ++word;
        }
        EXPECT_EQ(word, 256u) << "page " << page;
    }

    std::vector<uint16_t> back(4096, 0);
    EXPECT_EQ(plat::FileToArray(p, back.data(), plat::VAL_UNSIGNED_SHORT_INTEGER, 4096, 16,
                                plat::VAL_GROUPS_TOGETHER, plat::VAL_GROUPS_AS_ROWS, plat::VAL_ASCII),
              4096);
    EXPECT_EQ(back, image);
}

TEST_F(Files, ArrayOrderAndFileLayoutCombinations) {
    // Two groups of three: a0 a1 a2 and b0 b1 b2.
    const int together[6] = {10, 11, 12, 20, 21, 22};     // a0 a1 a2 b0 b1 b2
    // Multiplexed order interleaves the groups element by element.
    const int multiplexed[6] = {10, 20, 11, 21, 12, 22};  // a0 b0 a1 b1 a2 b2
    struct Case {
        const int* array;
        int order;
        int layout;
        int separation;
        const char* text;
    };
    const Case cases[] = {
        {together, plat::VAL_GROUPS_TOGETHER, plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_SEP_BY_COMMA,
         "10,20\r\n11,21\r\n12,22\r\n"},
        {together, plat::VAL_GROUPS_TOGETHER, plat::VAL_GROUPS_AS_ROWS, plat::VAL_SEP_BY_COMMA,
         "10,11,12\r\n20,21,22\r\n"},
        {multiplexed, plat::VAL_DATA_MULTIPLEXED, plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_SEP_BY_TAB,
         "10\t20\r\n11\t21\r\n12\t22\r\n"},
        {multiplexed, plat::VAL_DATA_MULTIPLEXED, plat::VAL_GROUPS_AS_ROWS, plat::VAL_CONST_WIDTH,
         "  10  11  12\r\n  20  21  22\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string p = path("layout.txt");
        ASSERT_EQ(plat::ArrayToFile(p, c.array, plat::VAL_INTEGER, 6, 2, c.order, c.layout, c.separation, 4,
                                    plat::VAL_ASCII, plat::VAL_TRUNCATE),
                  0);
        EXPECT_EQ(read(p), c.text);
        int back[6] = {};
        // Reading with the same order and layout restores the array exactly as written.
        EXPECT_EQ(plat::FileToArray(p, back, plat::VAL_INTEGER, 6, 2, c.order, c.layout, plat::VAL_ASCII), 6);
        EXPECT_EQ(std::vector<int>(back, back + 6), std::vector<int>(c.array, c.array + 6));
    }
}

TEST_F(Files, ConstantWidthKeepsColumnsApartWhenANumberIsWide) {
    const std::string p = path("wide.txt");
    const double values[2] = {1.0 / 3.0, 2.0};
    ASSERT_EQ(plat::ArrayToFile(p, values, plat::VAL_DOUBLE, 2, 2, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_CONST_WIDTH, 10, plat::VAL_ASCII,
                                plat::VAL_TRUNCATE),
              0);
    // The 18-character third is written whole; the next value still takes its own 10 characters,
    // and that padding keeps a blank between the two.
    EXPECT_EQ(read(p), "0.3333333333333333         2\r\n");
}

TEST_F(Files, BinaryArraysRoundTrip) {
    const std::string p = path("data.bin");
    const uint16_t words[6] = {1, 2, 3, 0xFFFF, 0x8000, 0};
    // In binary mode separation and width are not used; the array's bytes are written as they are
    // in memory.
    ASSERT_EQ(plat::ArrayToFile(p, words, plat::VAL_UNSIGNED_SHORT_INTEGER, 6, 2, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_ROWS, plat::VAL_SEP_BY_TAB, 0, plat::VAL_BINARY,
                                plat::VAL_TRUNCATE),
              0);
    // 12 bytes: no separators, line ends or header.
    EXPECT_EQ(read(p).size(), sizeof words);
    uint16_t back[6] = {};
    EXPECT_EQ(plat::FileToArray(p, back, plat::VAL_UNSIGNED_SHORT_INTEGER, 6, 2, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_ROWS, plat::VAL_BINARY),
              6);
    EXPECT_EQ(std::memcmp(back, words, sizeof words), 0);
    uint16_t more[8] = {};
    // Asking for 8 values from a 6-value file returns 6, even with a different group count and
    // layout.
    EXPECT_EQ(plat::FileToArray(p, more, plat::VAL_UNSIGNED_SHORT_INTEGER, 8, 1, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_BINARY),
              6);
}

TEST_F(Files, FileToArrayReaderCases) {
    struct Case {
        const char* name;
        std::string content;
        int wanted;
        int read;
        std::vector<uint16_t> values;  // the first `read` values
    };
    const std::vector<Case> cases = {
        {"blanks, tabs and either line end", "  1\t2 \r\n3\n\n   4\t\r\n", 4, 4, {1, 2, 3, 4}},
        {"commas", "5,6,,7\r\n", 3, 3, {5, 6, 7}},
        {"text after the numbers is never read", "1\n2\nrow text 1\n\nrow 2\n", 2, 2, {1, 2}},
        {"short file reports the count", "10\n20\n30\n", 106, 3, {10, 20, 30}},
        {"reading stops at text", "10\n20\nabc\n30\n", 4, 2, {10, 20}},
        {"a value too big for 16 bits stops reading", "1\n70000\n3\n", 3, 1, {1}},
        {"a negative value stops reading", "1\n-1\n", 2, 1, {1}},
        {"an integral real is taken", "12.0 1e3\n", 2, 2, {12, 1000}},
        {"a hexadecimal number stops reading", "1\n0x10\n3\n", 3, 1, {1}},
        {"a hexadecimal real stops reading", "0x1p3\n", 1, 0, {}},
        {"a hexadecimal real of integral value stops reading", "2\t0x1.8p1\n", 2, 1, {2}},
        {"a fraction stops reading", "1.5\n", 1, 0, {}},
        {"empty file", "", 5, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = write("numbers.txt", c.content);
        // Filled with 0xABCD so that elements FileToArray did not reach can be checked as
        // untouched.
        std::vector<uint16_t> out(static_cast<size_t>(c.wanted), 0xABCD);
        ASSERT_EQ(plat::FileToArray(p, out.data(), plat::VAL_UNSIGNED_SHORT_INTEGER, c.wanted, 1,
                                    plat::VAL_GROUPS_TOGETHER, plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_ASCII),
                  c.read);
        for (int i = 0; i < c.read; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], c.values[static_cast<size_t>(i)]);
        for (int i = c.read; i < c.wanted; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], 0xABCD) << "element not read was changed";
    }
}

// A machine whose locale writes a decimal comma writes and reads the same array files as any other.
TEST_F(Files, ArraysKeepTheDecimalPointInACommaLocale) {
    // Switches the process to a locale whose decimal separator is a comma until the end of the
    // test; failure() is empty when the switch worked.
    testsupport::ScopedLocale comma(testsupport::ScopedLocale::kComma);
    ASSERT_EQ(comma.failure(), "");
    const double coeffs[] = {1000.5, -2.5e-7, 0.1, 1e21};
    const std::string p = path("comma.equ");
    ASSERT_EQ(plat::ArrayToFile(p, coeffs, plat::VAL_DOUBLE, 4, 1, plat::VAL_GROUPS_TOGETHER,
                                plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_CONST_WIDTH, 10, plat::VAL_ASCII,
                                plat::VAL_TRUNCATE),
              0);
    // The point stays a point, and values use the shortest form that reads back, e.g. -2.5e-07 and
    // 1e+21.
    EXPECT_EQ(read(p), "    1000.5\r\n  -2.5e-07\r\n       0.1\r\n     1e+21\r\n");

    struct Case {
        const char* name;
        std::string content;
        int type;
        int read;
        std::vector<double> values;  // the first `read` values
    };
    const std::vector<Case> cases = {
        {"reals with a point", "    1000.5\r\n  -2.5e-07\r\n", plat::VAL_DOUBLE, 2, {1000.5, -2.5e-7}},
        {"a comma separates numbers", "1000,5\n", plat::VAL_DOUBLE, 2, {1000.0, 5.0}},
        {"an integral real is an integer", "12.0 1e3 2.5e1\n", plat::VAL_INTEGER, 3, {12, 1000, 25}},
        {"a fraction stops an integer reader", "7 1.5\n", plat::VAL_INTEGER, 1, {7}},
        {"a hexadecimal number stops an integer reader", "7 0x10\n", plat::VAL_INTEGER, 1, {7}},
        {"a hexadecimal real stops a real reader", "0.5 0x1p3\n", plat::VAL_DOUBLE, 1, {0.5}},
        {"inf stops a real reader", "0.5 inf\n", plat::VAL_DOUBLE, 1, {0.5}},
        {"nan stops a real reader", "nan 0.5\n", plat::VAL_DOUBLE, 0, {}},
        {"a number too large for a double is an infinity", "-1e400\n", plat::VAL_DOUBLE, 1, {-HUGE_VAL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write("numbers.txt", c.content);
        double reals[4] = {};
        int ints[4] = {};
        // Points at whichever array matches the element type being read.
        void* out = c.type == plat::VAL_DOUBLE ? static_cast<void*>(reals) : static_cast<void*>(ints);
        ASSERT_EQ(plat::FileToArray(file, out, c.type, 4, 1, plat::VAL_GROUPS_TOGETHER,
                                    plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_ASCII),
                  c.read);
        for (int i = 0; i < c.read; ++i)
            EXPECT_EQ(c.type == plat::VAL_DOUBLE ? reals[i] : ints[i], c.values[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(Files, FailuresAreReported) {
    uint16_t words[4] = {1, 2, 3, 4};
    // Writes four words, varying only the target, type, count and group count.
    const auto write4 = [&](const std::string& p, int type, int n, int groups) {
        return plat::ArrayToFile(p, words, type, n, groups, plat::VAL_GROUPS_TOGETHER,
                                 plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_SEP_BY_TAB, 10, plat::VAL_ASCII,
                                 plat::VAL_TRUNCATE);
    };
    EXPECT_EQ(write4(path("no/such/dir/x.dat"), plat::VAL_UNSIGNED_SHORT_INTEGER, 4, 1),
              plat::kFileOpenError);
    // /dev/full opens but every write fails for lack of space, which must give the I/O error code
    // rather than the open error.
    EXPECT_EQ(write4("/dev/full", plat::VAL_UNSIGNED_SHORT_INTEGER, 4, 1), plat::kFileIoError);  // disk full
    EXPECT_EQ(write4(path("x.dat"), 3, 4, 1), plat::kFileBadArgument);  // unknown type
    // Four values cannot be split into three equal groups.
    EXPECT_EQ(write4(path("x.dat"), plat::VAL_UNSIGNED_SHORT_INTEGER, 4, 3),
              plat::kFileBadArgument);  // 4 % 3
    EXPECT_EQ(plat::FileToArray(path("missing.dat"), words, plat::VAL_UNSIGNED_SHORT_INTEGER, 4, 1,
                                plat::VAL_GROUPS_TOGETHER, plat::VAL_GROUPS_AS_COLUMNS, plat::VAL_ASCII),
              plat::kFileOpenError);
    // A failed open leaves the output array unchanged.
    EXPECT_EQ(words[0], 1);
}

}  // namespace
