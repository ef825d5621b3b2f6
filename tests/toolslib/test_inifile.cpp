/*
 * Exercises the Ini_ interface end to end through real files in a fresh temporary folder for each
 * test. Values are either put directly or loaded from bytes written to in.ini; they are then saved
 * to out.ini and compared byte for byte or read back. The IniFileTest fixture holds one object at
 * a time. load() replaces that object before reading, and saved() always writes the same out.ini,
 * so load(readBytes(out.ini)) after saved() checks a full write-then-read round trip. Suites
 * derived from the fixture cover escaping, the splitting of long values into numbered Line pieces,
 * integer parsing and damaged lines. The remaining tests cover refused names, null handles, and
 * targets that cannot be read or written, which must be left as they were.
 */
#include "platform/toolslib/inifile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/case_names.h"
#include "tests/support/own_mount.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// Reads the whole file as raw bytes, so carriage returns and NUL bytes reach the comparison
// unchanged. A missing file yields an empty string.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so a file left by an earlier step of the same test never shows through in the
// new contents.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sorted file names, so tests can compare the folder's contents with a fixed list and catch any
// leftover temporary file.
std::vector<std::string> dirEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Values of one update INI file, put in the order the loader's save uses.
struct UpdateValues {
    // Written quoted, as the golden text shows.
    std::string comment;
    // Sixteen entries written as items Page 0 to Page 15. Negative entries are written with their
    // sign.
    int pages[16];
    // Written as a bare decimal in its own section.
    int progMemFirst;
    int createBackup;
    std::string pRecFile;
    std::string sRecFile;
};

// Puts the items in the same order as the golden text, because an unsorted object writes sections
// in first-put order and items in put order. Each ASSERT_EQ here only returns from this helper on
// failure, and the calling test keeps running.
void putUpdateValues(IniText ini, const UpdateValues& v) {
    ASSERT_EQ(Ini_PutString(ini, "Comment", "Comment", v.comment), 0);
    for (int k = 0; k < 16; ++k)
        ASSERT_EQ(Ini_PutInt(ini, "Page", "Page " + std::to_string(k), v.pages[k]), 0);
    ASSERT_EQ(Ini_PutInt(ini, "Program Memory", "Program Memory First", v.progMemFirst), 0);
    ASSERT_EQ(Ini_PutInt(ini, "EEPROM", "Create EEPROM Backup", v.createBackup), 0);
    ASSERT_EQ(Ini_PutString(ini, "File Names", "P.S Record File", v.pRecFile), 0);
    ASSERT_EQ(Ini_PutString(ini, "File Names", "S Record File", v.sRecFile), 0);
}

// Values whose saved form must equal kUpdateGolden exactly. The two -1 pages check that a sign
// survives the write.
const UpdateValues kUpdate{"Release 4.2 for the B housing",
                           {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, -1, 15, 14},
                           1,
                           0,
                           "P_SENSOR_42.S19",
                           "SENSOR_42.S19"};

// The bytes the loader's save writes for kUpdate.
const std::string kUpdateGolden =
    "[Comment]\r\n"
    "Comment = \"Release 4.2 for the B housing\"\r\n"
    "\r\n"
    "[Page]\r\n"
    "Page 0 = 0\r\n"
    "Page 1 = 1\r\n"
    "Page 2 = 2\r\n"
    "Page 3 = 3\r\n"
    "Page 4 = 4\r\n"
    "Page 5 = 5\r\n"
    "Page 6 = 6\r\n"
    "Page 7 = 7\r\n"
    "Page 8 = 8\r\n"
    "Page 9 = 9\r\n"
    "Page 10 = 10\r\n"
    "Page 11 = 11\r\n"
    "Page 12 = -1\r\n"
    "Page 13 = -1\r\n"
    "Page 14 = 15\r\n"
    "Page 15 = 14\r\n"
    "\r\n"
    "[Program Memory]\r\n"
    "Program Memory First = 1\r\n"
    "\r\n"
    "[EEPROM]\r\n"
    "Create EEPROM Backup = 0\r\n"
    "\r\n"
    "[File Names]\r\n"
    "P.S Record File = \"P_SENSOR_42.S19\"\r\n"
    "S Record File = \"SENSOR_42.S19\"\r\n"
    "\r\n";

// Fixture giving each test its own mkdtemp folder and an unsorted object. Derived parameterised
// fixtures reuse its load, saved and getString helpers.
class IniFileTest : public ::testing::Test {
  protected:
    // mkdtemp fills in the XXXXXX suffix of the writable std::string buffer in place, and the
    // result becomes the folder every path in the test is built from.
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "inifile-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
        // Argument 0 gives the put-order layout. SortedObjectWritesByName shows that 1 gives an
        // object that writes by name.
        ini.reset(Ini_New(0));
        ASSERT_NE(ini, nullptr);
    }
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Reads `bytes` from a file into a fresh object.
    IniText load(const std::string& bytes) {
        // The fresh object keeps earlier puts from mixing into what was read. EXPECT rather than
        // ASSERT is used because ASSERT cannot return from a function that has a value.
        writeBytes(dir / "in.ini", bytes);
        ini.reset(Ini_New(0));
        EXPECT_EQ(Ini_ReadFromFile(ini.get(), (dir / "in.ini").string()), 0);
        return ini.get();
    }
    // Every call overwrites the same out.ini, so the returned bytes are always those of this write
    // alone.
    std::string saved() {
        EXPECT_EQ(Ini_WriteToFile(ini.get(), (dir / "out.ini").string()), 0);
        return readBytes(dir / "out.ini");
    }
    // The "<unset>" sentinel shows whether the lookup touched the string. The damage cases rely on
    // it staying "<unset>" when the item is missing.
    std::string getString(std::string_view section, std::string_view item, int expectFound = 1) {
        std::string v = "<unset>";
        EXPECT_EQ(Ini_GetStringCopy(ini.get(), section, item, v), expectFound) << section << "/" << item;
        return v;
    }

    // Removed with everything in it by TearDown.
    fs::path dir;
    // Owner of the object under test. Tests pass ini.get() and never free it themselves.
    IniTextOwner ini;
};

// ---- the written layout -------------------------------------------------------

TEST_F(IniFileTest, LoaderLayoutIsWrittenByteExact) {
    // Also checks that the write leaves only out.ini in the folder, with no temporary file beside
    // it.
    putUpdateValues(ini.get(), kUpdate);
    EXPECT_EQ(saved(), kUpdateGolden);
    EXPECT_EQ(dirEntries(dir), std::vector<std::string>{"out.ini"}) << "temporary file left behind";
}

// Reads the golden bytes back through each getter kind, then saves them again. The rewrite must
// reproduce the very bytes read.
TEST_F(IniFileTest, FieldFileReadsBackAndRewritesIdentically) {
    load(kUpdateGolden);
    EXPECT_EQ(getString("Comment", "Comment"), kUpdate.comment);
    for (int k = 0; k < 16; ++k) {
        int v = 99;
        EXPECT_EQ(Ini_GetInt(ini.get(), "Page", "Page " + std::to_string(k), &v), 1);
        EXPECT_EQ(v, kUpdate.pages[k]) << k;
    }
    int v = 99;
    EXPECT_EQ(Ini_GetInt(ini.get(), "Program Memory", "Program Memory First", &v), 1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(Ini_GetInt(ini.get(), "EEPROM", "Create EEPROM Backup", &v), 1);
    EXPECT_EQ(v, 0);
    // Both overloads are used: a pointer with a size, and a span that carries the array's size.
    char buf[100];
    EXPECT_EQ(Ini_GetStringIntoBuffer(ini.get(), "File Names", "P.S Record File", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "P_SENSOR_42.S19");
    EXPECT_EQ(Ini_GetStringIntoBuffer(ini.get(), "File Names", "S Record File", std::span<char>(buf)), 1);
    EXPECT_STREQ(buf, "SENSOR_42.S19");
    EXPECT_EQ(saved(), kUpdateGolden);
}

// Section B is put first, so it is written first even though A is put in between. The put of z
// appends after x, while the re-put of x keeps its place.
TEST_F(IniFileTest, SectionsInFirstPutOrderItemsInPutOrderAndPutReplacesInPlace) {
    ASSERT_EQ(Ini_PutInt(ini.get(), "B", "x", 1), 0);
    ASSERT_EQ(Ini_PutInt(ini.get(), "A", "y", 2), 0);
    ASSERT_EQ(Ini_PutInt(ini.get(), "B", "z", 3), 0);
    // Matching ignores case and the blanks around names, so " b "/"X" hits B/x. The item becomes a
    // quoted string in x's old position, and the spelling first put stays.
    ASSERT_EQ(Ini_PutString(ini.get(), " b ", "X", "new"), 0);  // same item, other spelling
    EXPECT_EQ(saved(), "[B]\r\nx = \"new\"\r\nz = 3\r\n\r\n[A]\r\ny = 2\r\n\r\n");
    EXPECT_EQ(Ini_NumberOfSections(ini.get()), 2);
    std::string name;
    // Positions are 1-based: position 2 is A, and 0 or one past the end gives a negative result.
    EXPECT_EQ(Ini_NthSectionName(ini.get(), 2, name), 0);
    EXPECT_EQ(name, "A");
    // Section lookup for counting also ignores case.
    EXPECT_EQ(Ini_NumberOfItems(ini.get(), "b"), 2);
    EXPECT_EQ(Ini_NthItemName(ini.get(), "B", 2, name), 0);
    EXPECT_EQ(name, "z");
    EXPECT_LT(Ini_NthItemName(ini.get(), "B", 3, name), 0);
    EXPECT_LT(Ini_NthSectionName(ini.get(), 0, name), 0);
}

TEST_F(IniFileTest, EmptyObjectWritesEmptyFile) {
    EXPECT_EQ(saved(), "");
}

// Sections and items come out in alphabetical order without regard to case (Alpha before zeta, a1
// before B2), not in put order.
TEST_F(IniFileTest, SortedObjectWritesByName) {
    ini.reset(Ini_New(1));
    Ini_PutInt(ini.get(), "zeta", "b", 1);
    Ini_PutInt(ini.get(), "Alpha", "B2", 2);
    Ini_PutInt(ini.get(), "Alpha", "a1", 3);
    EXPECT_EQ(saved(), "[Alpha]\r\na1 = 3\r\nB2 = 2\r\n\r\n[zeta]\r\nb = 1\r\n\r\n");
}

TEST_F(IniFileTest, RemoveSectionAndItem) {
    putUpdateValues(ini.get(), kUpdate);
    // The name is matched without regard to case. The first removal returns 1; a second finds
    // nothing and returns 0.
    EXPECT_EQ(Ini_RemoveSection(ini.get(), "eeprom"), 1);
    EXPECT_EQ(Ini_RemoveSection(ini.get(), "eeprom"), 0);
    EXPECT_EQ(Ini_RemoveItem(ini.get(), "File Names", "P.S Record File"), 1);
    EXPECT_EQ(Ini_SectionExists(ini.get(), "EEPROM"), 0);
    EXPECT_EQ(Ini_ItemExists(ini.get(), "File Names", "S Record File"), 1);
    EXPECT_EQ(Ini_ItemExists(ini.get(), "File Names", "P.S Record File"), 0);
    // Extra must land after S Record File, which shows that the item list of File Names is still
    // in order after P.S Record File was removed from its front.
    Ini_PutInt(ini.get(), "File Names", "Extra", 5);  // index still right after a removal
    const std::string text = saved();
    EXPECT_NE(text.find("[File Names]\r\nS Record File = \"SENSOR_42.S19\"\r\nExtra = 5\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("EEPROM"), std::string::npos);
}

// ---- escaping -------------------------------------------------------------------

struct EscapeCase {
    const char* what;
    std::string value;
    std::string written;  // value part of the item line
};
// gtest calls this to name a failing parameter, showing the case label and the value with its
// escapes visible.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.what << ": " << ::testing::PrintToString(c.value);
}

class IniEscapeTest : public IniFileTest, public ::testing::WithParamInterface<EscapeCase> {};

// Checks both the written escape form and that reading it restores the exact bytes, including NUL
// and bytes of 0x80 and above.
TEST_P(IniEscapeTest, WrittenEscapedAndReadBackUnchanged) {
    const EscapeCase& c = GetParam();
    ASSERT_EQ(Ini_PutString(ini.get(), "Comment", "Comment", c.value), 0);
    EXPECT_EQ(saved(), "[Comment]\r\nComment = " + c.written + "\r\n\r\n");
    load(readBytes(dir / "out.ini"));
    EXPECT_EQ(getString("Comment", "Comment"), c.value);
}

// Every value is written quoted, even plain text. Tab, CR, LF, quote and backslash get short
// escapes, other bytes below 0x20 and 0x7f get lower-case \xNN, and bytes from 0x80 are copied
// raw.
INSTANTIATE_TEST_SUITE_P(
    Values, IniEscapeTest,
    ::testing::Values(EscapeCase{"plain", "plain text", "\"plain text\""}, EscapeCase{"empty", "", "\"\""},
                      EscapeCase{"blanks kept", "  padded  ", "\"  padded  \""},
                      EscapeCase{"tab", "a\tb", "\"a\\tb\""},
                      EscapeCase{"line breaks", "line 1\r\nline 2\n", "\"line 1\\r\\nline 2\\n\""},
                      EscapeCase{"quotes", "say \"hi\"", "\"say \\\"hi\\\"\""},
                      EscapeCase{"backslashes", "C:\\dir\\", "\"C:\\\\dir\\\\\""},
                      EscapeCase{"other controls", "\x01\x1b[0m\x1f\x7f", "\"\\x01\\x1b[0m\\x1f\\x7f\""},
                      EscapeCase{"NUL", std::string("a\0b", 3), "\"a\\x00b\""},
                      EscapeCase{"high bytes as they are", "\xe4\xf6\xfc \xc3\xa4",
                                 "\"\xe4\xf6\xfc \xc3\xa4\""},
                      EscapeCase{"INI syntax inside", "[x] ; a = b", "\"[x] ; a = b\""}),
    [](const auto& info) {
        // gtest test names may hold only letters, digits and underscores, so every other character
        // of the label becomes an underscore.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// ---- splitting of long values -------------------------------------------------

TEST_F(IniFileTest, ValueOfEightyStaysOneItem) {
    // 80 escaped characters is the largest value that still fits one item line.
    const std::string v(80, 'a');
    Ini_PutString(ini.get(), "Comment", "Comment", v);
    EXPECT_EQ(saved(), "[Comment]\r\nComment = \"" + v + "\"\r\n\r\n");
}

TEST_F(IniFileTest, ValueOfEightyOneIsTwoQuotedPieces) {
    // One character over 80 makes the writer split the value into items named with the base name
    // plus a 4-digit LineNNNN number.
    const std::string v = std::string(80, 'a') + "b";
    Ini_PutString(ini.get(), "Comment", "Comment", v);
    EXPECT_EQ(saved(),
              "[Comment]\r\n"
              "Comment Line0001 = \"" +
                  std::string(80, 'a') +
                  "\"\r\n"
                  "Comment Line0002 = \"b\"\r\n"
                  "\r\n");
    load(readBytes(dir / "out.ini"));
    EXPECT_EQ(getString("Comment", "Comment"), v);
    // On reading, the pieces are joined back into one item under the base name, and the piece
    // names do not exist as items of their own.
    EXPECT_EQ(Ini_ItemExists(ini.get(), "Comment", "Comment Line0001"), 0);
}

// A value with the escaped text expected in each piece. Each piece holds at most 80 escaped
// characters, and the last holds the remainder.
struct SplitCase {
    const char* what;
    std::string value;
    std::vector<std::string> pieces;  // escaped text of each written piece
};
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.what << ": " << c.value.size() << " characters";
}

class IniSplitTest : public IniFileTest, public ::testing::WithParamInterface<SplitCase> {};

// Builds the expected text from the pieces with the same %04u numbering the writer uses, then
// checks the round trip. The cut counts escaped characters, so it may fall inside an escape
// sequence and the value must still read back whole.
TEST_P(IniSplitTest, PiecesOfEightyAndExactRoundTrip) {
    const SplitCase& c = GetParam();
    ASSERT_EQ(Ini_PutString(ini.get(), "Comment", "Comment", c.value), 0);
    std::string expected = "[Comment]\r\n";
    char name[32];
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        std::snprintf(name, sizeof name, "Comment Line%04u", static_cast<unsigned>(i + 1));
        expected += std::string(name) + " = \"" + c.pieces[i] + "\"\r\n";
    }
    expected += "\r\n";
    EXPECT_EQ(saved(), expected);
    load(readBytes(dir / "out.ini"));
    EXPECT_EQ(getString("Comment", "Comment"), c.value);
}

SplitCase allQuotes() {
    // 511 quotes escape to 1022 characters: 12 pieces of 80 and one of 62.
    std::string full;
    // Each escaped quote is two characters, so 40 of them fill exactly one 80-character piece and
    // no escape is split.
    for (int i = 0; i < 40; ++i)
        full += "\\\"";
    std::vector<std::string> pieces(12, full);
    std::string last;
    for (int i = 0; i < 31; ++i)
        last += "\\\"";
    pieces.push_back(last);
    return {"quotes", std::string(511, '"'), pieces};
}

INSTANTIATE_TEST_SUITE_P(
    Values, IniSplitTest,
    ::testing::Values(
        SplitCase{"exactly two", std::string(160, 'c'), {std::string(80, 'c'), std::string(80, 'c')}},
        SplitCase{"three", std::string(161, 'd'), {std::string(80, 'd'), std::string(80, 'd'), "d"}},
        SplitCase{"escape across the cut", std::string(79, 'e') + "\n", {std::string(79, 'e') + "\\", "n"}},
        SplitCase{"escaped quote across the cut",
                  std::string(79, 'f') + "\"g",
                  {std::string(79, 'f') + "\\", "\"g"}},
        SplitCase{"blanks at the cut", std::string(79, 'h') + "  i", {std::string(79, 'h') + " ", " i"}},
        allQuotes()),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// ---- every value reads back as it was written ------------------------------------

// What an object holds: every item's value and its reading as an integer, in write order.
struct ItemValue {
    std::string section, item, value;
    int intFound = 0, intValue = 0;
    friend bool operator==(const ItemValue&, const ItemValue&) = default;
};

// Walks the object through the 1-based Nth accessors in write order. For each item it records the
// string value and the outcome of Ini_GetInt.
std::vector<ItemValue> contents(IniText ini) {
    std::vector<ItemValue> all;
    for (int i = 1; i <= Ini_NumberOfSections(ini); ++i) {
        std::string section, item;
        EXPECT_EQ(Ini_NthSectionName(ini, i, section), 0);
        for (int j = 1; j <= Ini_NumberOfItems(ini, section); ++j) {
            EXPECT_EQ(Ini_NthItemName(ini, section, j, item), 0);
            ItemValue v{section, item, {}, 0, 0};
            EXPECT_EQ(Ini_GetStringCopy(ini, section, item, v.value), 1);
            // intFound keeps Ini_GetInt's 1 or 0. intValue stays 0 when no integer is found,
            // because a miss leaves the target as it was.
            v.intFound = Ini_GetInt(ini, section, item, &v.intValue);
            all.push_back(v);
        }
    }
    return all;
}

// For failure messages only: blanks become '_' and bytes below 0x20 become '^' plus their decimal
// code, e.g. "\r\n" prints as ^13^10. Bytes of 0x80 and above are copied unchanged.
std::string printable(const std::string& v) {
    std::string out;
    for (char c : v) {
        if (c == ' ')
            out += '_';
        else if (static_cast<unsigned char>(c) < 0x20)
            out += "^" + std::to_string(static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

// Values of many lengths around every cut (80, 160, 240) with blanks, quotes and backslashes at
// and around the cuts, at the ends, and alone. One item per value, one file for all of them.
std::vector<std::string> valuesAroundTheCuts() {
    // Short edge values first: empty, blanks only, lone quotes, backslashes and line breaks.
    std::vector<std::string> values = {"", " ", "  ", "\"", "\"\"", "\\", "\\\\", "\t", "\r", "\n", "\r\n"};
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    const char specials[] = {' ', '\t', '"', '\\', '\r', '\n', ';', '='};
    // Lengths 1 to 250 cover values of one, two, three and four pieces.
    for (std::size_t len = 1; len <= 250; ++len) {
        std::string base(len, 'x');
        for (std::size_t i = 0; i < len; ++i)
            base[i] = letters[i % letters.size()];
        values.push_back(base);
        // One special character at the ends and at the positions next to every cut.
        std::vector<std::size_t> at = {0, len - 1};
        // Positions 78 to 81, 158 to 161 and 238 to 241 sit on either side of the 80-character
        // cuts. Positions past the end are dropped, and for length 1 the start and end are the
        // same position.
        for (std::size_t cut : {79u, 80u, 159u, 160u, 239u, 240u})
            for (std::size_t p : {cut - 1, cut, cut + 1})
                if (p < len) at.push_back(p);
        for (char special : specials) {
            // Blank and quote are tried at every length; the other specials only at lengths
            // divisible by 3.
            if (len % 3 != 0 && special != ' ' && special != '"') continue;  // keep the file small
            for (std::size_t p : at) {
                std::string v = base;
                v[p] = special;
                values.push_back(v);
            }
        }
        // Runs of blanks over a cut and all-blank values.
        if (len >= 85) {
            std::string v = base;
            // Characters 75 to 84 become blanks, a run across the first cut at 80.
            std::fill(v.begin() + 75, v.begin() + 85, ' ');
            values.push_back(v);
        }
        // All-blank values of 40, 80, 120, 160, 200 and 240 characters.
        if (len % 40 == 0) values.push_back(std::string(len, ' '));
    }
    return values;
}

TEST_F(IniFileTest, EveryPutStringReadsBackUnchanged) {
    const std::vector<std::string> values = valuesAroundTheCuts();
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(Ini_PutString(ini.get(), "Values", "v" + std::to_string(i), values[i]), 0);
    // The first write serves both as the text to read back and as the bytes a second write must
    // match.
    const std::string first = saved();
    load(first);
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(getString("Values", "v" + std::to_string(i)), values[i])
            << i << ": " << printable(values[i]);
    // A value read back and written again must give the very same bytes.
    EXPECT_EQ(saved(), first);
}

// Unquoted values, as a hand-edited file holds them (no blanks at their ends: reading drops
// those), survive a write and a read, also where a cut of a long value falls on a blank, a
// quote or a carriage return.
TEST_F(IniFileTest, EveryUnquotedValueReadsBackUnchanged) {
    std::vector<std::string> values;
    // Trims blanks and tabs at the start, and blanks, tabs and CRs at the end, because reading an
    // unquoted value drops them. Values holding LF are skipped because they cannot fit on one
    // line.
    for (const std::string& v : valuesAroundTheCuts()) {
        std::string_view t = v;
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
            t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r'))
            t.remove_suffix(1);
        if (t.empty() || t.find('\n') != std::string_view::npos) continue;
        // Something that starts and ends with a quote would be read as a quoted value, not as the
        // text itself.
        if (t.size() >= 2 && t.front() == '"' && t.back() == '"') continue;  // that is a quoted value
        values.emplace_back(t);
    }
    // The first seen: 81 characters with a blank at position 80 once read back as 80.
    values.push_back(std::string(79, 'a') + " b");
    // The first 80 characters of this value start and end with a quote, so a piece written
    // unquoted would be read as a quoted string.
    values.push_back("\"" + std::string(78, 'q') + "\"tail");  // the first piece would look quoted
    values.push_back(std::string(79, 'c') + "\rd");            // a piece ending in CR
    // 85 zeros and a 7: leading zeros must not overflow the integer reading, which gives 7.
    values.push_back(std::string(85, '0') + "7");              // a long number stays a number
    // A sign and 200 leading zeros still read as -42.
    values.push_back("-" + std::string(200, '0') + "42");
    std::string text = "[Values]\r\n";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += "v" + std::to_string(i) + " = " + values[i] + "\r\n";
    load(text);
    const std::vector<ItemValue> before = contents(ini.get());
    ASSERT_EQ(before.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(before[i].value, values[i]) << i;
    // Second to last is the 86-character number, then the signed one.
    EXPECT_EQ(before[before.size() - 2].intValue, 7);
    EXPECT_EQ(before.back().intValue, -42);

    const std::string first = saved();
    load(first);
    const std::vector<ItemValue> after = contents(ini.get());
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i], before[i]) << i << ": " << printable(values[i]);
    EXPECT_EQ(saved(), first);
    // Plain text and numbers stay unquoted; the risky ones became quoted strings.
    EXPECT_NE(first.find("v" + std::to_string(values.size() - 2) + " Line0001 = " + std::string(80, '0')),
              std::string::npos);
    // The value with a blank at position 80 is written quoted, so its first piece keeps the
    // trailing blank.
    EXPECT_NE(first.find("Line0001 = \"" + std::string(79, 'a') + " \"\r\n"), std::string::npos);
}

// Whatever a file holds, what the object makes of it is written so that it reads back the same.
TEST_F(IniFileTest, RandomFilesReadBackTheSameAfterAWrite) {
    // A fixed seed makes every run build the same 200 files, so a failure can be repeated.
    std::mt19937 gen(7031);
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 9);
    const char special[] = "[]=\";\\\r\n \t";
    for (int round = 0; round < 200; ++round) {
        // Lengths range from 1 to 2701 in steps of 300.
        std::string text(static_cast<std::size_t>(pick(gen) * 300 + 1), ' ');
        for (char& c : text)
            c = pick(gen) < 6 ? special[pick(gen)] : static_cast<char>(byte(gen));
        // The leading section makes lines before any section header still count, so most rounds
        // produce items.
        load("[S]\n" + text);
        const std::vector<ItemValue> before = contents(ini.get());
        const std::string first = saved();
        load(first);
        // Whatever the object made of random input must survive a write and a read with every
        // value and integer reading unchanged, and a second write must give the same bytes.
        ASSERT_EQ(contents(ini.get()), before) << "round " << round;
        ASSERT_EQ(saved(), first) << "round " << round;
    }
}

// ---- missing items and integer values -------------------------------------------

TEST_F(IniFileTest, MissingItemsLeaveDefaultsInPlace) {
    // An update file without its EEPROM section: the rest is still taken.
    std::string text = kUpdateGolden;
    // Removes the whole EEPROM block, blank line included, so the rest of the file stays well
    // formed.
    text.erase(text.find("[EEPROM]"), std::string("[EEPROM]\r\nCreate EEPROM Backup = 0\r\n\r\n").size());
    load(text);
    int v = 0;
    // A missing item returns 0 and leaves the target untouched. The preset 0 stays 0.
    EXPECT_EQ(Ini_GetInt(ini.get(), "EEPROM", "Create EEPROM Backup", &v), 0);
    EXPECT_EQ(v, 0);
    v = -1;
    EXPECT_EQ(Ini_GetInt(ini.get(), "Page", "Page 16", &v), 0);
    EXPECT_EQ(v, -1) << "a missing item must leave the default";
    char buf[512] = "No Comment";
    // The buffer keeps its preset text, so a caller can preset a default and just call the getter.
    EXPECT_EQ(Ini_GetStringIntoBuffer(ini.get(), "Comment", "Missing", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "No Comment");
    EXPECT_EQ(Ini_GetInt(ini.get(), "Program Memory", "Program Memory First", &v), 1);
    EXPECT_EQ(v, 1);
    // Sections after the missing one are still read.
    EXPECT_EQ(getString("File Names", "S Record File"), "SENSOR_42.S19");
}

// One integer text: found is Ini_GetInt's expected result, and expected is the value when found is
// 1.
struct IntCase {
    const char* value;
    int found;
    int expected;
};
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.value));
}

class IniIntTest : public IniFileTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(IniIntTest, DecimalOrMissing) {
    const IntCase& c = GetParam();
    // Unquoted on purpose, so the text reaches the integer parsing as it stands.
    load(std::string("[Page]\nPage 0 = ") + c.value + "\n");
    int v = 12345;
    EXPECT_EQ(Ini_GetInt(ini.get(), "Page", "Page 0", &v), c.found) << '"' << c.value << '"';
    // On a miss the preset 12345 must survive, which shows that a failed parse writes nothing.
    EXPECT_EQ(v, c.found ? c.expected : 12345);
}

// Only plain decimal with an optional sign and surrounding blanks reads as an integer. The limits
// INT_MIN and INT_MAX read, and 2147483648 fails. Hex, fractions, inner blanks, trailing letters
// and a quoted number do not read.
INSTANTIATE_TEST_SUITE_P(Values, IniIntTest,
                         ::testing::Values(IntCase{"7", 1, 7}, IntCase{"-1", 1, -1}, IntCase{"+7", 1, 7},
                                           IntCase{"007", 1, 7}, IntCase{"  42  ", 1, 42},
                                           IntCase{"-2147483648", 1, INT_MIN},
                                           IntCase{"2147483647", 1, INT_MAX}, IntCase{"2147483648", 0, 0},
                                           IntCase{"99999999999999999999", 0, 0}, IntCase{"", 0, 0},
                                           IntCase{"   ", 0, 0}, IntCase{"abc", 0, 0}, IntCase{"12x", 0, 0},
                                           IntCase{"0x10", 0, 0}, IntCase{"- 5", 0, 0}, IntCase{"-", 0, 0},
                                           IntCase{"1.5", 0, 0}, IntCase{"\"3\"", 0, 0}),
                         [](const auto& info) { return testsupport::TextName(info.param.value); });

TEST_F(IniFileTest, GetStringCutsToTheBuffer) {
    // 600 characters split into pieces on write, and the getter returns them joined again.
    const std::string longText(600, 'k');
    Ini_PutString(ini.get(), "Comment", "Comment", longText);
    std::vector<char> buf(512, '#');
    EXPECT_EQ(Ini_GetStringIntoBuffer(ini.get(), "Comment", "Comment", buf.data(), buf.size()), 1);
    // A 512-byte buffer receives 511 characters and the terminating NUL.
    EXPECT_EQ(std::string(buf.data()), std::string(511, 'k'));
    char one[1] = {'#'};
    // A 1-byte buffer can only hold the terminator, and the call still counts as found.
    EXPECT_EQ(Ini_GetStringIntoBuffer(ini.get(), "Comment", "Comment", one, 1), 1);
    EXPECT_EQ(one[0], '\0');
    // A zero size or a null buffer gives a negative result, not a found or missing answer.
    EXPECT_LT(Ini_GetStringIntoBuffer(ini.get(), "Comment", "Comment", one, 0), 0);
    EXPECT_LT(Ini_GetStringIntoBuffer(ini.get(), "Comment", "Comment", nullptr, 10), 0);
}

TEST_F(IniFileTest, UnquotedStringIsTakenAsItStands) {
    // Backslashes in an unquoted value are not escapes, and a numeric-looking unquoted value is
    // still readable as a string.
    load("[File Names]\nS Record File = C:\\flash\\new.s19\nP.S Record File = 12\n");
    EXPECT_EQ(getString("File Names", "S Record File"), "C:\\flash\\new.s19");
    EXPECT_EQ(getString("File Names", "P.S Record File"), "12");
}

// ---- reading: names, line ends, damaged lines --------------------------------------

TEST_F(IniFileTest, NamesMatchWithoutCaseAndSurroundingBlanks) {
    // Blanks around brackets, names and values are dropped, and names match without regard to
    // case. Blanks inside a name are kept.
    load("  [  comment ]  \n   COMMENT   =   \"x y\"   \n[PAGE]\npage 0=3\n");
    EXPECT_EQ(getString("Comment", "Comment"), "x y");
    EXPECT_EQ(getString(" comment", "comment  "), "x y");
    int v = 0;
    EXPECT_EQ(Ini_GetInt(ini.get(), "Page", "Page 0", &v), 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(Ini_GetInt(ini.get(), "Page", "Page  0", &v), 0) << "inner blanks count";
    EXPECT_EQ(Ini_SectionExists(ini.get(), "page"), 1);
}

TEST_F(IniFileTest, LfCrLfAndMixedLineEndsReadAlike) {
    // Turns every CRLF into LF by removing each CR.
    std::string lf = kUpdateGolden;
    for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;)
        lf.erase(p, 1);
    std::string mixed = kUpdateGolden;
    // Only one line, the one before Page 3, loses its CR.
    mixed.erase(mixed.find("\r\nPage 3"), 1);
    // The lf text ends in a quote, LF and the blank LF, and dropping the last two bytes leaves a
    // last line with no break.
    std::string noFinalBreak = lf.substr(0, lf.size() - 2);  // ends in "...S19\""
    // Each form must be read the same way and written back as the CRLF golden text.
    for (const std::string& text : {lf, mixed, noFinalBreak, kUpdateGolden}) {
        load(text);
        EXPECT_EQ(saved(), kUpdateGolden);
    }
}

struct DamageCase {
    const char* what;
    std::string file;
    const char* section;
    const char* item;
    int found;
    // Compared only when found is 1. Otherwise the getter must leave the sentinel.
    std::string value;  // as Ini_GetStringCopy gives it
};
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.what;
}

class IniDamageTest : public IniFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(IniDamageTest, DamagedLinesAreSkippedOrTakenAsText) {
    const DamageCase& c = GetParam();
    load(c.file);
    // The damaged part must not stop the lines around it from being read.
    EXPECT_EQ(getString(c.section, c.item, c.found), c.found ? c.value : "<unset>");
    // Whatever was read, writing it out again must work.
    EXPECT_EQ(Ini_WriteToFile(ini.get(), (dir / "again.ini").string()), 0);
}

const std::string kGood = "[S]\ngood = \"ok\"\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, IniDamageTest,
    ::testing::Values(
        DamageCase{"line without equals", "[S]\nno equals here\ngood = \"ok\"\n", "S", "good", 1, "ok"},
        DamageCase{"empty name", "[S]\n = \"x\"\ngood = \"ok\"\n", "S", "good", 1, "ok"},
        DamageCase{"empty value", "[S]\nx =   \n", "S", "x", 0, ""},
        DamageCase{"item before first section", "x = 1\n" + kGood, "S", "x", 0, ""},
        DamageCase{"comment line", "[S]\n ; x = 1\n", "S", "; x", 0, ""},
        DamageCase{"section without bracket: its items are skipped", kGood + "[T\ngood = \"no\"\n", "S",
                   "good", 1, "ok"},
        DamageCase{"section with text after bracket", kGood + "[T] x\nlost = 1\n", "T", "lost", 0, ""},
        DamageCase{"empty section name", kGood + "[ ]\nlost = 1\n", "S", "lost", 0, ""},
        DamageCase{"bracket inside section name", "[a]b]\nx = 1\n", "a]b", "x", 1, "1"},
        DamageCase{"unterminated quote", "[S]\nx = \"abc\n", "S", "x", 1, "\"abc"},
        DamageCase{"lone quote", "[S]\nx = \"\n", "S", "x", 1, "\""},
        DamageCase{"unknown escape", "[S]\nx = \"a\\qb\"\n", "S", "x", 1, "aqb"},
        DamageCase{"short hex escape", "[S]\nx = \"\\x4\"\n", "S", "x", 1, "x4"},
        DamageCase{"bad hex escape", "[S]\nx = \"\\xZZ\"\n", "S", "x", 1, "xZZ"},
        DamageCase{"upper-case hex escape", "[S]\nx = \"\\x4A\"\n", "S", "x", 1, "J"},
        DamageCase{"backslash before closing quote", "[S]\nx = \"end\\\"\n", "S", "x", 1, "end\\"},
        DamageCase{"NUL bytes", std::string("[S]\nx = \"a\0b\"\n", 14), "S", "x", 1, std::string("a\0b", 3)},
        DamageCase{"line over 255 taken whole", "[S]\nx = \"" + std::string(1000, 'w') + "\"\n", "S", "x", 1,
                   std::string(1000, 'w')},
        DamageCase{"line over the limit skipped",
                   "[S]\nx = \"" + std::string(kIniMaxLineLength, 'w') + "\"\ngood = \"ok\"\n", "S", "good",
                   1, "ok"},
        DamageCase{"line over the limit not taken",
                   "[S]\nx = \"" + std::string(kIniMaxLineLength, 'w') + "\"\n", "S", "x", 0, ""},
        DamageCase{"duplicate item: last wins", "[S]\nx = 1\n[T]\n[s]\nx = 2\n", "S", "x", 1, "2"},
        DamageCase{"byte-order mark", "\xEF\xBB\xBF" + kGood, "S", "good", 1, "ok"},
        DamageCase{"carriage returns only at the end", "[S]\r\r\nx = 5\r\r\n", "S", "x", 1, "5"},
        DamageCase{"run with a gap: joined up to the gap",
                   "[S]\nx Line0001 = \"ab\"\nx Line0002 = \"cd\"\nx Line0004 = \"ef\"\n", "S", "x", 1,
                   "abcd"},
        DamageCase{"run with a gap: the rest stays apart",
                   "[S]\nx Line0001 = \"ab\"\nx Line0002 = \"cd\"\nx Line0004 = \"ef\"\n", "S", "x Line0004",
                   1, "ef"},
        DamageCase{"run not starting at one", "[S]\nx Line0002 = \"cd\"\n", "S", "x", 0, ""},
        DamageCase{"run broken by another item", "[S]\nx Line1 = \"a\"\ny = 1\nx Line2 = \"b\"\n", "S", "x",
                   1, "a"},
        DamageCase{"comments inside a run", "[S]\nx line1 = \"a\"\n; note\n\nX LINE0002 = \"b\"\n", "S", "x",
                   1, "ab"},
        DamageCase{"run ended by a section", "[S]\nx Line1 = \"a\"\n[T]\nx Line2 = \"b\"\n", "S", "x", 1,
                   "a"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(IniFileTest, RandomBytesNeverCrash) {
    // Fixed seed for repeatable rounds.
    std::mt19937 gen(20240611);
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 9);
    // Half the bytes come from the INI syntax characters plus 'x', so names and values often form.
    const char special[] = "[]=\";\\\r\n x";
    for (int round = 0; round < 200; ++round) {
        std::string text(static_cast<std::size_t>(pick(gen) * 300 + 1), ' ');
        for (char& c : text)
            c = pick(gen) < 5 ? special[pick(gen)] : static_cast<char>(byte(gen));
        // No section header is put in front, so items before any header and broken headers also
        // come up.
        load(text);
        std::string v;
        // Every section and item the object reports must be reachable by name, and the whole
        // object must be writable.
        for (int i = 1; i <= Ini_NumberOfSections(ini.get()); ++i) {
            std::string s, item;
            ASSERT_EQ(Ini_NthSectionName(ini.get(), i, s), 0);
            for (int j = 1; j <= Ini_NumberOfItems(ini.get(), s); ++j) {
                ASSERT_EQ(Ini_NthItemName(ini.get(), s, j, item), 0);
                ASSERT_EQ(Ini_GetStringCopy(ini.get(), s, item, v), 1);
            }
        }
        ASSERT_EQ(Ini_WriteToFile(ini.get(), (dir / "again.ini").string()), 0);
    }
}

TEST_F(IniFileTest, ReadAddsToTheObject) {
    Ini_PutInt(ini.get(), "Kept", "a", 1);
    Ini_PutInt(ini.get(), "S", "x", 1);
    writeBytes(dir / "more.ini", "[S]\nx = 2\ny = 3\n");
    // Reading into an object that already holds items merges into it: Kept stays, x is replaced in
    // place and y is appended to S.
    ASSERT_EQ(Ini_ReadFromFile(ini.get(), (dir / "more.ini").string()), 0);
    EXPECT_EQ(saved(), "[Kept]\r\na = 1\r\n\r\n[S]\r\nx = 2\r\ny = 3\r\n\r\n");
}

// ---- names that can't be written, null handles ----------------------------------

TEST_F(IniFileTest, NamesThatCannotBeWrittenAreRefused) {
    struct Case {
        const char* section;
        std::string item;
    };
    // Refused: empty or blank section names, empty items, and names with '=', a leading ';' or
    // '[', CR, LF or NUL. Item names ending in a Line number are also refused because reading
    // would take them as pieces of a split value.
    for (const Case& c : {Case{"", "x"}, Case{"  ", "x"}, Case{"S\nT", "x"}, Case{"S", ""}, Case{"S", "a=b"},
                          Case{"S", ";x"}, Case{"S", "[x"}, Case{"S", "a\rb"},
                          Case{"S", std::string("a\0b", 3)}, Case{"S", "x Line0001"}, Case{"S", "x line7"}})
        EXPECT_EQ(Ini_PutInt(ini.get(), c.section, c.item, 1), IniErr_InvalidArgument)
            << c.section << "/" << c.item;
    // A refused put creates no section.
    EXPECT_EQ(Ini_NumberOfSections(ini.get()), 0);
    // The blanks around accepted names are dropped before they are stored.
    EXPECT_EQ(Ini_PutInt(ini.get(), "  S  ", "  x  ", 1), 0);
    EXPECT_EQ(saved(), "[S]\r\nx = 1\r\n\r\n");
}

TEST(IniNullHandle, EveryCallRefusesANullHandle) {
    int v = 0;
    char buf[8];
    std::string s;
    EXPECT_LT(Ini_ReadFromFile(nullptr, "x.ini"), 0);
    EXPECT_LT(Ini_WriteToFile(nullptr, "x.ini"), 0);
    EXPECT_LT(Ini_PutString(nullptr, "S", "x", "v"), 0);
    EXPECT_LT(Ini_PutInt(nullptr, "S", "x", 1), 0);
    EXPECT_LT(Ini_GetStringIntoBuffer(nullptr, "S", "x", buf, sizeof buf), 0);
    EXPECT_LT(Ini_GetStringCopy(nullptr, "S", "x", s), 0);
    EXPECT_LT(Ini_GetInt(nullptr, "S", "x", &v), 0);
    EXPECT_LT(Ini_SectionExists(nullptr, "S"), 0);
    EXPECT_LT(Ini_ItemExists(nullptr, "S", "x"), 0);
    EXPECT_LT(Ini_NumberOfSections(nullptr), 0);
    EXPECT_LT(Ini_NumberOfItems(nullptr, "S"), 0);
    EXPECT_LT(Ini_RemoveSection(nullptr, "S"), 0);
    EXPECT_LT(Ini_RemoveItem(nullptr, "S", "x"), 0);
    // Disposing a null handle must simply return.
    Ini_Dispose(nullptr);
}

// ---- files that can't be read or written ------------------------------------------

TEST_F(IniFileTest, UnreadableFileGivesNegativeResultAndLeavesTheObject) {
    Ini_PutInt(ini.get(), "S", "x", 1);
    fs::create_directory(dir / "sub.ini");
    // A missing file, a folder and a device that never ends all give IniErr_CannotOpenFile.
    for (const fs::path& p : {dir / "missing.ini", dir / "sub.ini", fs::path("/dev/zero")})
        EXPECT_EQ(Ini_ReadFromFile(ini.get(), p.string()), IniErr_CannotOpenFile) << p;
    EXPECT_LT(Ini_ReadFromFile(ini.get(), ""), 0);
    // The failed reads left the earlier put as it was.
    EXPECT_EQ(saved(), "[S]\r\nx = 1\r\n\r\n");
}

TEST_F(IniFileTest, TargetThatCannotBeWrittenGivesNegativeResult) {
    Ini_PutInt(ini.get(), "S", "x", 1);
    fs::create_directory(dir / "sub.ini");
    writeBytes(dir / "plain", "file");
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0666), 0);
    fs::create_symlink("fifo.ini", dir / "link.ini");
    // Refused targets: a missing folder, a folder, a path through a regular file, a FIFO, and a
    // symlink to that FIFO.
    for (const fs::path& p : {dir / "no-dir" / "a.ini", dir / "sub.ini", dir / "plain" / "a.ini",
                              dir / "fifo.ini", dir / "link.ini"})
        EXPECT_EQ(Ini_WriteToFile(ini.get(), p.string()), IniErr_TargetNotWritable) << p;
    EXPECT_LT(Ini_WriteToFile(ini.get(), ""), 0);
    // Nothing new was created, and the FIFO and the link are still what they were.
    EXPECT_EQ(dirEntries(dir), (std::vector<std::string>{"fifo.ini", "link.ini", "plain", "sub.ini"}));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.ini"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_STRNE(Ini_ErrorText(IniErr_TargetNotWritable), Ini_ErrorText(IniErr_None));
}

TEST_F(IniFileTest, NoFreeTemporaryNameLeavesTheTarget) {
    // All names ini$$0.TMP to ini$$999.TMP are taken, so the write finds no free temporary name.
    for (int n = 0; n <= 999; ++n)
        writeBytes(dir / ("ini$$" + std::to_string(n) + ".TMP"), "busy");
    writeBytes(dir / "out.ini", "old");
    Ini_PutInt(ini.get(), "S", "x", 1);
    EXPECT_EQ(Ini_WriteToFile(ini.get(), (dir / "out.ini").string()), IniErr_NoFreeTempName);
    EXPECT_EQ(readBytes(dir / "out.ini"), "old");
    // 1000 busy files plus out.ini, so the write added no file of its own.
    EXPECT_EQ(dirEntries(dir).size(), 1001u);
    // The last candidate was not overwritten.
    EXPECT_EQ(readBytes(dir / "ini$$999.TMP"), "busy");
}

TEST_F(IniFileTest, TakesTheFirstFreeTemporaryNameAndLeavesOthersAlone) {
    // The occupied first name must be skipped, not overwritten.
    writeBytes(dir / "ini$$0.TMP", "someone else's");
    Ini_PutInt(ini.get(), "S", "x", 1);
    EXPECT_EQ(saved(), "[S]\r\nx = 1\r\n\r\n");
    EXPECT_EQ(readBytes(dir / "ini$$0.TMP"), "someone else's");
    // The temporary file that was used does not remain after the save.
    EXPECT_EQ(dirEntries(dir), (std::vector<std::string>{"ini$$0.TMP", "out.ini"}));
}

TEST_F(IniFileTest, WriteThatFailsHalfwayLeavesTheTarget) {
    writeBytes(dir / "out.ini", "old contents");
    // 200 items of roughly 85 bytes each come to well over 4096 bytes, so the limit is reached
    // partway through the write.
    for (int i = 0; i < 200; ++i)
        Ini_PutString(ini.get(), "S", "item " + std::to_string(i), std::string(70, 'v'));
    // A file-size limit makes the write fail as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string why;
    const int result = Ini_WriteToFile(ini.get(), (dir / "out.ini").string(), &why);
    // The limit is restored before any check, so a failed check cannot leave later writes limited.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_EQ(result, IniErr_WriteFailed);
    // The reason gives the system's text for EFBIG.
    EXPECT_EQ(why, "Writing failed (disk full?): " + std::string(std::strerror(EFBIG)) + ".");
    // The old target stays intact, and the partly written temporary file was removed.
    EXPECT_EQ(readBytes(dir / "out.ini"), "old contents");
    EXPECT_EQ(dirEntries(dir), std::vector<std::string>{"out.ini"});
}

TEST_F(IniFileTest, OverwriteKeepsPermissionsAndSymlinks) {
    writeBytes(dir / "real.ini", "old");
    // Mode 0640, which a write must not reset.
    fs::permissions(dir / "real.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.ini", dir / "link.ini");
    Ini_PutInt(ini.get(), "S", "x", 1);
    // Writing through the link must replace the file it points to, not the link itself.
    ASSERT_EQ(Ini_WriteToFile(ini.get(), (dir / "link.ini").string()), 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(readBytes(dir / "real.ini"), "[S]\r\nx = 1\r\n\r\n");
    EXPECT_EQ(fs::status(dir / "real.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dirEntries(dir), (std::vector<std::string>{"link.ini", "real.ini"}));
}

// A failed write says why: the safe write's reason when the file cannot be written, the result's
// text for any other failure. The result's text stays the same whatever was written before.
TEST_F(IniFileTest, AFailedWriteSaysWhy) {
    Ini_PutInt(ini.get(), "S", "x", 1);
    fs::create_directory(dir / "sub.ini");
    std::string why = "left from before";
    // For a folder, the write's own reason replaces whatever the string held before.
    EXPECT_EQ(Ini_WriteToFile(ini.get(), (dir / "sub.ini").string(), &why), IniErr_TargetNotWritable);
    EXPECT_EQ(why, "It is a folder, not a regular file; it was left as it is and nothing was written.");
    EXPECT_STREQ(Ini_ErrorText(IniErr_TargetNotWritable), "The file cannot be written.");
    // Other failures report the code's fixed text in the reason, here for a null handle and for an
    // empty path.
    EXPECT_EQ(Ini_WriteToFile(nullptr, (dir / "out.ini").string(), &why), IniErr_InvalidArgument);
    EXPECT_EQ(why, "Invalid argument.");
    EXPECT_EQ(Ini_WriteToFile(ini.get(), "", &why), IniErr_InvalidArgument);
    EXPECT_EQ(why, "Invalid argument.");
    why = "untouched";
    // A successful write leaves the reason string untouched.
    ASSERT_EQ(Ini_WriteToFile(ini.get(), (dir / "out.ini").string(), &why), 0);
    EXPECT_EQ(why, "untouched");
    EXPECT_STREQ(Ini_ErrorText(IniErr_WriteFailed), "Writing failed (disk full?).");
}

// A read-only file system, for a new file and for one that is there: mounted in a child process of
// its own mount namespace (root only), so that nothing outside the test sees the mount.
TEST_F(IniFileTest, AReadOnlyFileSystemIsNamed) {
    // Mounting needs root, so others skip instead of failing.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a read-only file system";
    fs::create_directory(dir / "ro");
    const std::string ro = (dir / "ro").string();
    const std::optional<std::string> texts =
        testsupport::InOwnMount(ro, "size=64k", [&]() -> std::optional<std::string> {
            // there.ini is written while the mount is still writable, so the second case meets an
            // existing file.
            std::ofstream(dir / "ro" / "there.ini") << "old";
            // Turns the mount read-only. If that fails, the test skips rather than fails.
            if (::mount("tmpfs", ro.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") != 0)
                return std::nullopt;
            // One line per target: the result code and the reason.
            std::string seen;
            for (const char* name : {"new.ini", "there.ini"}) {
                std::string why;
                const int r = Ini_WriteToFile(ini.get(), (dir / "ro" / name).string(), &why);
                seen += std::to_string(r) + " " + why + "\n";
            }
            return seen;
        });
    if (!texts) GTEST_SKIP() << "no mount namespace here";
    const std::string rofs = std::strerror(EROFS);
    const std::string target = std::to_string(IniErr_TargetNotWritable) + " ";
    // A new file fails at creation in the folder. An existing one fails as write-protected, and
    // both name EROFS's text.
    EXPECT_EQ(*texts, target + "No file can be created in the folder " + (dir / "ro").string() + ": " + rofs +
                          ".\n" + target + "The file cannot be written (write-protected?): " + rofs + ".\n");
    // The file written inside the mount is not visible here, which shows the mount stayed in the
    // child.
    EXPECT_TRUE(fs::is_empty(dir / "ro")) << "the mount was the child's own";
}

TEST(IniErrorText, EveryCodeHasItsOwnText) {
    std::vector<std::string> texts;
    // Walks every code from IniErr_None down to IniErr_CannotReplaceTarget, one step at a time.
    for (int code = IniErr_None; code >= IniErr_CannotReplaceTarget; --code)
        texts.push_back(Ini_ErrorText(code));
    std::vector<std::string> unique = texts;
    std::sort(unique.begin(), unique.end());
    // After sorting, std::unique returns the end only when no two texts are equal.
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
}

}  // namespace
