// Table attributes and start-up files: the built-in colours, the 60-line layout, long and
// multi-line texts, and bad files that load nothing.

#include "colour-scope/core/table_attributes.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace colourscope;
using testsupport::ScratchDir;

// Splits only on "\r\n", so a lone "\n" or "\r" stays inside a line, and a final "\r\n" adds no
// empty element: "a\r\n\r\n" gives {"a", ""}, and an empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// Ends every line, the last one too, with "\r\n", so Join(Lines(t)) gives t back for any t that
// ends in "\r\n"; the tests edit a saved file's lines this way and write them back.
std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

// Gives each of the kAnzVec rows its own text, leaves row 3 empty so a blank text line must keep
// its place, and puts bytes at and above 0x80 in row 4.
RowTexts SomeTexts() {
    RowTexts t;
    for (int r = 0; r < kAnzVec; ++r)
        t[static_cast<std::size_t>(r)] = "row " + std::to_string(r);
    t[3] = "";
    t[4] = "Gr\xC3\xBCn \xFF\x80";  // bytes at and above 0x80 pass unchanged
    return t;
}

// Only the first 15 colours are checked one by one: indices 15 to 44 repeat them in turn, so index
// 44 holds the colour of index 14.
TEST(TableAttributes, BuiltInColours) {
    const RowColours c = DefaultRowColours();
    EXPECT_EQ(c[0], 0xFF0000);
    EXPECT_EQ(c[1], 0x80FF00);
    EXPECT_EQ(c[3], 0x000000);
    EXPECT_EQ(c[10], 0x400080);
    EXPECT_EQ(c[14], 0x800000);
    for (int i = 15; i < 45; ++i)
        EXPECT_EQ(c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>(i % 15)]);
}

// The saved file holds 45 colour lines in decimal, right-aligned to ten characters (0xFF0000 is "
// 16711680"), then 15 text lines; an empty RowTexts gives 15 empty lines, so the file ends in
// "\r\n\r\n".
TEST(TableAttributes, SavedBuiltInsHave60Lines) {
    ScratchDir dir;
    const auto path = dir.path() / kTableAttributesDefault;
    RowTexts texts;
    ASSERT_TRUE(SaveTableAttributesFile(path, DefaultRowColours(), texts).ok);
    const std::string text = ScratchDir::Read(path);
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 60u);
    EXPECT_EQ(lines[0], "  16711680");
    EXPECT_EQ(lines[1], "   8453888");
    EXPECT_EQ(lines[2], "       255");
    EXPECT_EQ(lines[3], "         0");
    EXPECT_EQ(lines[44], "   8388608");
    for (int i = 45; i < 60; ++i)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)], "");
    // Empty texts are written as nothing, not as NUL bytes.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
}

// Both ends of the colour range, 0 and 0xFFFFFF, and the empty and high-byte texts from SomeTexts
// must load back exactly as saved.
TEST(TableAttributes, RoundTrip) {
    ScratchDir dir;
    RowColours c = DefaultRowColours();
    c[0] = 0x123456;
    c[20] = 0;
    c[44] = 0xFFFFFF;  // the largest colour
    const RowTexts t = SomeTexts();
    const auto path = dir.path() / kStartupFile;
    ASSERT_TRUE(SaveTableAttributesFile(path, c, t).ok);
    const auto load = LoadTableAttributesFile(path);
    ASSERT_TRUE(load.ok) << load.error;
    EXPECT_EQ(load.colours, c);
    EXPECT_EQ(load.texts, t);
}

// A file as the program writes it, byte for byte: the built-in colours with row 2 recoloured,
// three row texts, "\r\n" line ends.
TEST(TableAttributes, GoldenFile) {
    // The stored file is checked both ways: TableAttributesText must reproduce it byte for byte,
    // and loading it must give these colours and texts back, the 99-character text of row 14
    // included.
    RowColours c = DefaultRowColours();
    c[2] = 0x00FF80;
    RowTexts t;
    t[0] = "red cap";
    t[6] = "LID, blue-green (batch 7)";
    t[14] = std::string(99, 'z');
    const std::string golden = std::string(CS_TEST_DATA) + "/TableAttributes-golden.cfg";
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden;
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(TableAttributesText(c, t), want);
    const auto load = LoadTableAttributesFile(golden);
    ASSERT_TRUE(load.ok) << load.error;
    EXPECT_EQ(load.colours, c);
    EXPECT_EQ(load.texts, t);
}

// Line index 45 + r holds the text of row r, so index 48 is row 3 and index 49 is row 4; the
// 120-character line loads as its first 99 characters, and row 5 is still read from index 50.
TEST(TableAttributes, LongTextIsCutAndTheNextRowStaysInPlace) {
    ScratchDir dir;
    auto lines = Lines(TableAttributesText(DefaultRowColours(), SomeTexts()));
    lines[49] = std::string(120, 'a');  // line 50: row 4
    lines[48] = std::string(99, 'b');   // exactly the limit
    const auto load = LoadTableAttributesFile(dir.Write("long.cfg", Join(lines)));
    ASSERT_TRUE(load.ok) << load.error;
    EXPECT_EQ(load.texts[4], std::string(99, 'a'));
    EXPECT_EQ(load.texts[3], std::string(99, 'b'));
    EXPECT_EQ(load.texts[5], "row 5");
}

// Writing keeps a text only up to its first "\n" or "\r" and to at most 99 characters; indices 47,
// 51 and 52 are rows 2, 6 and 7.
TEST(TableAttributes, TextIsWrittenUpToItsFirstLineBreak) {
    RowTexts t = SomeTexts();
    t[2] = "first\nsecond";
    t[6] = std::string(150, 'x');
    t[7] = "cr\rhere";
    const auto lines = Lines(TableAttributesText(DefaultRowColours(), t));
    ASSERT_EQ(lines.size(), 60u);
    EXPECT_EQ(lines[47], "first");
    EXPECT_EQ(lines[51], std::string(99, 'x'));
    EXPECT_EQ(lines[52], "cr");
    EXPECT_EQ(lines[48], "");  // row 3 keeps its place
    EXPECT_EQ(StoredRowText(std::string(99, 'y')), std::string(99, 'y'));
}

// Forty-five numbers 0 to 44 with trailing spaces and "\n" ends, then 15 texts: the loader accepts
// both, so colour 44 reads as 44 and the last text as "t14".
TEST(TableAttributes, UnixLineEndsAndBlanksAreRead) {
    ScratchDir dir;
    std::string text;
    for (int i = 0; i < 45; ++i)
        text += std::to_string(i) + "  \n";
    for (int r = 0; r < 15; ++r)
        text += "t" + std::to_string(r) + "\n";
    const auto load = LoadTableAttributesFile(dir.Write("unix.cfg", text));
    ASSERT_TRUE(load.ok) << load.error;
    EXPECT_EQ(load.colours[44], 44);
    EXPECT_EQ(load.texts[14], "t14");
}

// mustMention is a part the error text must contain; keep is read only when line is 0.
struct BadAttributes {
    const char* name;
    int line;  // 1-based line to replace; 0 to cut the file to `keep` lines
    std::string replacement;
    int keep;
    std::string mustMention;
};
void PrintTo(const BadAttributes& c, std::ostream* os) {
    *os << c.name;
    if (c.line > 0) *os << ", line " << c.line << " reads " << ::testing::PrintToString(c.replacement);
}

class BadAttributesFile : public ::testing::TestWithParam<BadAttributes> {};

// Starts from a good file of SomeTexts and built-in colours and breaks it one way; a failed load
// must leave every colour at zero rather than keep what it read before the fault.
TEST_P(BadAttributesFile, LoadsNothing) {
    const BadAttributes& c = GetParam();
    ScratchDir dir;
    auto lines = Lines(TableAttributesText(DefaultRowColours(), SomeTexts()));
    if (c.line > 0)
        lines[static_cast<std::size_t>(c.line - 1)] = c.replacement;
    else
        lines.resize(static_cast<std::size_t>(c.keep));
    const auto load = LoadTableAttributesFile(dir.Write("bad.cfg", Join(lines)));
    EXPECT_FALSE(load.ok);
    EXPECT_EQ(load.colours, RowColours{});
    EXPECT_NE(load.error.find(c.mustMention), std::string::npos) << load.error;
    EXPECT_NE(load.error.find("Nothing was loaded."), std::string::npos) << load.error;
}

// The cases cover too few lines (0, 45 and 59 of 60), a text or a blank where a colour belongs,
// 4294967296 which needs more than 32 bits, 16777216 which is one above 0xFFFFFF, a negative
// number and a real number.
INSTANTIATE_TEST_SUITE_P(
    TableAttributes, BadAttributesFile,
    ::testing::Values(BadAttributes{"Empty", 0, "", 0, "holds 0 of 60 lines"},
                      BadAttributes{"NumbersOnly", 0, "", 45, "holds 45 of 60 lines"},
                      BadAttributes{"OneTextMissing", 0, "", 59, "holds 59 of 60 lines"},
                      BadAttributes{"Text", 7, "red", 0, "line 7: no colour number"},
                      BadAttributes{"Blank", 45, "", 0, "line 45: no colour number"},
                      BadAttributes{"TooBig", 1, "4294967296", 0, "line 1:"},
                      BadAttributes{"AboveWhite", 3, "  16777216", 0, "line 3: colour outside"},
                      BadAttributes{"Negative", 4, "        -1", 0, "line 4: colour outside"},
                      BadAttributes{"Real", 2, "1.5", 0, "line 2:"}),
    [](const auto& info) { return std::string(info.param.name); });

// The path lies in a fresh scratch folder and is never written, so opening it fails.
TEST(TableAttributes, MissingFile) {
    ScratchDir dir;
    const auto load = LoadTableAttributesFile(dir.path() / kStartupFile);
    EXPECT_FALSE(load.ok);
    EXPECT_NE(load.error.find("Can not open table attributes file"), std::string::npos);
}

}  // namespace
