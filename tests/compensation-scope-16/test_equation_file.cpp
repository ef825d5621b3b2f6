// Equation files: full-precision round trip, value counts, white space, failures.

#include "compensation-scope-16/core/equation_file.h"
#include "tests/support/huge_file.h"
#include "tests/support/scoped_locale.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using testsupport::ScratchDir;

// Names of the entries directly inside dir, sorted so the comparison does not depend on the order
// the directory iterator yields them; the save tests use it to show which files remain after a
// save.
std::vector<std::string> EntriesOf(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Bits are compared rather than values, so -0.0 must come back as -0.0 (0.0 == -0.0 would pass)
// and every last digit of each double must survive the text form.
TEST(EquationFile, RoundTripIsBitExact) {
    ScratchDir dir;
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1000.0,
                                  0.1,
                                  -3.25e-5,
                                  1.0 / 3.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::min(),
                                  123456789.123456789};
    // The fixed seed gives the same 20 extra values on every run. Casting random 64-bit words to
    // double reaches every exponent, subnormals included. NaN and infinity are skipped because a
    // save refuses values that are not finite.
    std::mt19937_64 rng(42);
    while (values.size() < 30) {
        const double v = std::bit_cast<double>(rng());
        if (std::isfinite(v)) values.push_back(v);
    }
    const auto path = dir.path() / "equation.equ";
    const auto saved = v16::SaveEquationFile(path, values);
    ASSERT_TRUE(saved.ok) << saved.error;
    // Asking for exactly the 30 numbers saved, so numbersRead must be 30 and no zero padding takes
    // place.
    const auto loaded = v16::LoadEquationFile(path, 30);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.numbersRead, 30u);
    ASSERT_EQ(loaded.values.size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(loaded.values[i]), std::bit_cast<std::uint64_t>(values[i]))
            << i << ": " << values[i];
    }
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"equation.equ"});  // no scratch file left
}

// The expected text shows up to 17 significant digits with trailing zeros dropped, right-aligned
// in ten characters: 2.5 becomes seven spaces and 2.5, while -0.1 needs 20 characters and is
// written whole, neither padded nor cut.
TEST(EquationFile, OneNumberPerLineInFieldsOfAtLeastTen) {
    ScratchDir dir;
    const auto path = dir.path() / "e.equ";
    ASSERT_TRUE(v16::SaveEquationFile(path, std::vector<double>{0.0, 0.0, 0.0, 2.5, 1000.0, -0.1}).ok);
    EXPECT_EQ(ScratchDir::Read(path),
              "         0\n"
              "         0\n"
              "         0\n"
              "       2.5\n"
              "      1000\n"
              "-0.10000000000000001\n");
}

// The file is the same, byte for byte, in any locale, and reads back there; a number written with
// a decimal comma is refused in any locale too.
class EquationFileIn : public ::testing::TestWithParam<const char*> {};

// The locale failure is checked first, because if the locale could not be set the test would run
// in the default one and prove nothing. The expected text is one literal for both locales, so a
// decimal comma taken from the locale would break it.
TEST_P(EquationFileIn, TextAndReadingDoNotFollowTheLocale) {
    testsupport::ScopedLocale locale(GetParam());
    ASSERT_EQ(locale.failure(), "");
    ScratchDir dir;
    const auto path = dir.path() / "e.equ";
    const std::vector<double> values = {1000.5, -0.1, 2.5, 0.0, 1.25e-7, 1e21};
    const auto saved = v16::SaveEquationFile(path, values);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(ScratchDir::Read(path),
              "    1000.5\n"
              "-0.10000000000000001\n"
              "       2.5\n"
              "         0\n"
              "1.2499999999999999e-07\n"
              "     1e+21\n");
    const auto loaded = v16::LoadEquationFile(path, values.size());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.values, values);

    // The comma token is quoted whole, so the reader does not take 1000,5 as 1000 followed by
    // something else.
    const auto comma = v16::LoadEquationFile(dir.Write("comma.equ", "1000,5\n"), values.size());
    EXPECT_FALSE(comma.ok);
    EXPECT_NE(comma.error.find("number 1 is not a number: \"1000,5\""), std::string::npos) << comma.error;
}

// Test names come from the first character of the locale string: C for the C locale, comma for the
// other one.
INSTANTIATE_TEST_SUITE_P(Locales, EquationFileIn, ::testing::Values("C", testsupport::ScopedLocale::kComma),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "comma"); });

// The old file holds 1000 bytes, more than the 55 bytes written (five lines of eleven), so an
// exact match shows the file is replaced and no tail of x characters is left.
TEST(EquationFile, SaveReplacesAnEarlierFileWhole) {
    ScratchDir dir;
    const auto path = dir.Write("e.equ", std::string(1000, 'x'));
    ASSERT_TRUE(v16::SaveEquationFile(path, std::vector<double>{1, 2, 3, 4, 5}).ok);
    EXPECT_EQ(ScratchDir::Read(path), "         1\n         2\n         3\n         4\n         5\n");
}

// expectRead is the smaller of inFile and wanted: the loader takes the first wanted numbers and
// counts only those actually present.
struct CountCase {
    const char* name;
    int inFile;  // numbers in the file (values 1, 2, 3, ...)
    std::size_t wanted;
    std::size_t expectRead;
};

std::ostream& operator<<(std::ostream& os, const CountCase& c) {
    return os << c.name;
}

class EquationCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(EquationCounts, FirstNNumbersMissingOnesZero) {
    const auto& cc = GetParam();
    ScratchDir dir;
    std::vector<double> v;
    // Value i + 0.5 puts 1.5 at index 0, 2.5 at index 1 and so on, none of them 0.0, so a padded
    // zero can never pass for a loaded number.
    for (int i = 1; i <= cc.inFile; ++i)
        v.push_back(i + 0.5);
    const auto path = dir.path() / "n.equ";
    ASSERT_TRUE(v16::SaveEquationFile(path, v).ok);
    const auto r = v16::LoadEquationFile(path, cc.wanted);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.numbersRead, cc.expectRead);
    // values always has wanted entries; those past numbersRead are 0.0, e.g.
    // five_into_three_channels gives 5 loaded numbers and then 10 zeros.
    ASSERT_EQ(r.values.size(), cc.wanted);
    for (std::size_t i = 0; i < cc.wanted; ++i) {
        EXPECT_EQ(r.values[i], i < cc.expectRead ? i + 1.5 : 0.0) << i;
    }
    // Into the 30 coefficient fields: the fields after the loaded numbers become 0.0.
    const auto fields = v16::EquationFieldsFromValues(r.values);
    // The loop covers every field, including those past wanted: for thirty_into_one_channel fields
    // 0 to 4 hold 1.5 to 5.5 and all the rest are 0.0.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i], i < cc.expectRead ? i + 1.5 : 0.0) << i;
    }
}

// wanted is 5, 15 or 30 as the case names say; thirty_into_three_channels shows that extra numbers
// in the file are ignored, fifteen_into_six_channels that a short file is padded with zeros.
INSTANTIATE_TEST_SUITE_P(Table, EquationCounts,
                         ::testing::Values(CountCase{"five_into_three_channels", 5, 15, 5},
                                           CountCase{"thirty_into_three_channels", 30, 15, 15},
                                           CountCase{"fifteen_into_three_channels", 15, 15, 15},
                                           CountCase{"fifteen_into_six_channels", 15, 30, 15},
                                           CountCase{"thirty_into_one_channel", 30, 5, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Profile rows 700, 100 and 400 give 5, 15 and 30 numbers; a default profile, with no sensor type,
// gives 0, which the loader refuses with No sensor type selected.
TEST(EquationFile, ValueCountFollowsProfile) {
    EXPECT_EQ(v16::EquationValueCount(*v16::ProfileRow(700)), 5u);
    EXPECT_EQ(v16::EquationValueCount(*v16::ProfileRow(100)), 15u);
    EXPECT_EQ(v16::EquationValueCount(*v16::ProfileRow(400)), 30u);
    EXPECT_EQ(v16::EquationValueCount(v16::SensorProfile{}), 0u);
}

// Spaces, tabs, CR LF pairs, blank lines, vertical tabs and form feeds all separate tokens; a
// leading plus sign is accepted, and the last number is read though no line end follows it.
TEST(EquationFile, AnyWhiteSpaceSeparatesNumbers) {
    ScratchDir dir;
    const auto path = dir.Write("ws.equ", "  1.5\t-2e3\r\n\r\n3   4\n\v\f+5.25 6");  // no final line end
    const auto r = v16::LoadEquationFile(path, 6);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, (std::vector<double>{1.5, -2000.0, 3, 4, 5.25, 6}));
}

// Ten-character fields: leading spaces are skipped, and 1000.00000 fills its whole field with no
// space before it, yet is still its own token because a line end precedes it.
TEST(EquationFile, ReadsFixedWidthFilesOfTenCharacters) {
    ScratchDir dir;
    const auto path = dir.Write("old.equ", "  0.000000\n  0.000000\n -0.001234\n  1.500000\n1000.00000\n");
    const auto r = v16::LoadEquationFile(path, 15);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.numbersRead, 5u);
    EXPECT_EQ(r.values[2], -0.001234);
    EXPECT_EQ(r.values[4], 1000.0);
}

// The ends of the range belong to it; without a range every finite number loads.
TEST(EquationFile, TheEndsOfTheRangeLoad) {
    ScratchDir dir;
    // Both ends, -1e12 and 1e12, count as inside the range; -0 compares equal to 0.0, and the
    // smallest subnormal, 5e-324, lies within the range too.
    auto r = v16::LoadEquationFile(dir.Write("t.equ", "1e12 -1e12 +1e12 -0 5e-324"), 5, {-1e12, 1e12});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, (std::vector<double>{1e12, -1e12, 1e12, 0.0, 5e-324}));
    // Without a range argument, values far beyond 1e12 load, up to the largest finite double.
    r = v16::LoadEquationFile(dir.Write("u.equ", "5e15 -7e20 1e308 1.7e308 -1.7976931348623157e308"), 5);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, (std::vector<double>{5e15, -7e20, 1e308, 1.7e308, -1.7976931348623157e308}));
}

// Only the first five tokens are parsed; the words after them would fail as numbers but are never
// looked at.
TEST(EquationFile, ContentAfterTheNumbersNeededIsNotExamined) {
    ScratchDir dir;
    const auto r = v16::LoadEquationFile(dir.Write("t.equ", "1 2 3 4 5 garbage here"), 5);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, (std::vector<double>{1, 2, 3, 4, 5}));
}

struct BadLoadCase {
    const char* name;
    std::string content;
    std::size_t wanted;
    const char* errorPart;
    comp::ValueRange range = {};  // of the fields loaded into
};

std::ostream& operator<<(std::ostream& os, const BadLoadCase& c) {
    return os << c.name;
}

class EquationLoadFails : public ::testing::TestWithParam<BadLoadCase> {};

// Even when some numbers were read before the failure, as in the word case where 1.0 and 2.0 come
// before abc, values comes back empty rather than partly filled.
TEST_P(EquationLoadFails, ReportsAndGivesNothing) {
    const auto& bc = GetParam();
    ScratchDir dir;
    const auto r = v16::LoadEquationFile(dir.Write("bad.equ", bc.content), bc.wanted, bc.range);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.values.empty());
    EXPECT_NE(r.error.find(bc.errorPart), std::string::npos) << r.error;
}

// Numbers in messages are counted by token from 1. nan, inf and the overflowing 1e999 are all
// reported as not a number. A range failure quotes the token as written and stops at the first one
// outside the range, so -7e20 is never reached in above_the_range. The 5002-character token is cut
// short with ..., and wanted 0 stands for no sensor type.
INSTANTIATE_TEST_SUITE_P(
    Table, EquationLoadFails,
    ::testing::Values(BadLoadCase{"empty", "", 15, "holds no numbers"},
                      BadLoadCase{"blank", " \n\n\t", 15, "holds no numbers"},
                      BadLoadCase{"word", "1.0\n2.0\nabc\n", 15, "number 3 is not a number: \"abc\""},
                      BadLoadCase{"comma_decimal", "1,5\n", 5, "number 1 is not a number"},
                      BadLoadCase{"plus_then_minus", "1\n+-1\n", 5, "number 2 is not a number: \"+-1\""},
                      BadLoadCase{"nan", "1\nnan\n", 5, "number 2 is not a number"},
                      BadLoadCase{"inf", "inf\n", 5, "number 1 is not a number"},
                      BadLoadCase{"overflow", "1e999\n", 5, "number 1 is not a number"},
                      BadLoadCase{"above_the_range",
                                  "1\n5e15\n-7e20\n",
                                  5,
                                  "number 2 is outside the range -1e+12 to 1e+12: \"5e15\"",
                                  {-1e12, 1e12}},
                      BadLoadCase{"below_the_range",
                                  "1\n2\n-7e20\n",
                                  5,
                                  "number 3 is outside the range -1e+12 to 1e+12: \"-7e20\"",
                                  {-1e12, 1e12}},
                      BadLoadCase{"below_a_narrow_range",
                                  "0.5\n",
                                  5,
                                  "number 1 is outside the range 1 to 2.5: \"0.5\"",
                                  {1.0, 2.5}},
                      BadLoadCase{"long_token", std::string(5000, '1') + ".5\n", 5, "..."},
                      BadLoadCase{"no_type", "1 2 3 4 5\n", 0, "No sensor type selected"}),
    [](const auto& info) { return std::string(info.param.name); });

// Files of 2 GB, zero bytes after what is given (sparse, so cheap to make): the reader stops at the
// numbers needed or at the first token too long to be a number, so it reads no more than a little
// of the file, and a message quotes only printable text.
struct HugeCase {
    const char* name;
    std::string start;  // the file's first bytes; zero bytes follow up to 2 GB
    std::size_t wanted;
    const char* errorPart;  // nullptr: loads
};

std::ostream& operator<<(std::ostream& os, const HugeCase& c) {
    return os << c.name;
}

class HugeEquationFiles : public ::testing::TestWithParam<HugeCase> {};

// The bytes the load reads are the difference of the process's read counter before and after the
// call, so the first reading must not be negative before it serves as the base.
TEST_P(HugeEquationFiles, AreNotReadThrough) {
    const auto& hc = GetParam();
    ScratchDir dir;
    const auto path = dir.path() / "huge.equ";
    // std::int64_t{2} << 30 is 2147483648 bytes, a value that does not fit a 32-bit int.
    ASSERT_TRUE(testsupport::MakeSparseFile(path.string(), std::int64_t{2} << 30, hc.start));
    const std::int64_t before = testsupport::BytesReadSoFar();
    ASSERT_GE(before, 0);
    const auto r = v16::LoadEquationFile(path, hc.wanted);
    // 1 << 20 is 1048576 bytes, a 2048th of the file.
    EXPECT_LT(testsupport::BytesReadSoFar() - before, std::int64_t{1} << 20);
    if (hc.errorPart == nullptr) {
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.values, (std::vector<double>{1, 2, 3, 4, 5}));
        return;
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.values.empty());
    EXPECT_NE(r.error.find(hc.errorPart), std::string::npos) << r.error;
    // Zero bytes from the file must not reach the message: only line ends and printable ASCII,
    // 0x20 to 0x7e, may appear in it.
    for (char c : r.error)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << int(static_cast<unsigned char>(c));
}

// Zero bytes do not separate tokens here: a run of them is one bad token, quoted only as ...
// because none of it is printable, and 12ab keeps its printable start before the .... In the last
// case all five numbers come before the zeros, so the load succeeds.
INSTANTIATE_TEST_SUITE_P(
    Table, HugeEquationFiles,
    ::testing::Values(HugeCase{"zeros_only", "", 15, "number 1 is not a number: \"...\""},
                      HugeCase{"zeros_after_two_numbers", "1.5\n2\n", 15,
                               "number 3 is not a number: \"...\""},
                      HugeCase{"text_then_zeros", "1\n12ab", 5, "number 2 is not a number: \"12ab...\""},
                      HugeCase{"numbers_needed_then_zeros", "1 2 3 4 5\n", 5, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad token is quoted up to 40 characters, with "..." when more of it is left out.
TEST(EquationFile, BadTokensAreQuotedPrintableAndShort) {
    // Fifty x characters are quoted as the first 40 followed by .... In the second file the quote
    // stops at the first unprintable byte, giving 1.5... though an x follows later. A short
    // printable token like abc is quoted whole with nothing added.
    ScratchDir dir;
    const std::string fifty(50, 'x');
    auto r = v16::LoadEquationFile(dir.Write("a.equ", fifty), 5);
    EXPECT_NE(r.error.find("number 1 is not a number: \"" + fifty.substr(0, 40) + "...\""), std::string::npos)
        << r.error;
    r = v16::LoadEquationFile(dir.Write("b.equ", std::string("7 1.5\x01\x02x\n")), 5);
    EXPECT_NE(r.error.find("number 2 is not a number: \"1.5...\""), std::string::npos) << r.error;
    r = v16::LoadEquationFile(dir.Write("c.equ", "1 2 abc\n"), 5);
    EXPECT_NE(r.error.find("number 3 is not a number: \"abc\""), std::string::npos) << r.error;
}

// A path that does not exist gives an open failure rather than a file that holds no numbers.
TEST(EquationFile, MissingFileIsReported) {
    ScratchDir dir;
    const auto r = v16::LoadEquationFile(dir.path() / "none.equ", 15);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Can not open equation file"), std::string::npos);
}

// Each failed save leaves no file under the target name, and the directory case also keeps the
// directory; only the missing-directory case checks the message text.
TEST(EquationFile, FailedSavesAreReportedAndWriteNothing) {
    ScratchDir dir;
    // Nothing to save (no type in force): no file is created.
    auto r = v16::SaveEquationFile(dir.path() / "none.equ", {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.equ"));
    // A value that is not finite.
    r = v16::SaveEquationFile(dir.path() / "nan.equ",
                              std::vector<double>{1.0, std::numeric_limits<double>::quiet_NaN()});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "nan.equ"));
    // A directory that does not exist.
    r = v16::SaveEquationFile(dir.path() / "no-such-dir" / "e.equ", std::vector<double>{1.0});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Can not write equation file"), std::string::npos);
    // The target is a directory: it stays, and no scratch file is left behind.
    std::filesystem::create_directory(dir.path() / "d.equ");
    r = v16::SaveEquationFile(dir.path() / "d.equ", std::vector<double>{1.0});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "d.equ"));
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"d.equ"});
}

// The save follows a symbolic link to its file (the link stays) and refuses a FIFO.
TEST(EquationFile, SaveWritesThroughALinkAndRefusesAFifo) {
    // The link target is relative, so it resolves against the link's own directory to
    // store/real.equ; the link is dangling until the first save creates that file.
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "store");
    std::filesystem::create_symlink("store/real.equ", dir.path() / "link.equ");  // dangling: created
    auto r = v16::SaveEquationFile(dir.path() / "link.equ", std::vector<double>{1.5, 2.0});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.equ"));
    EXPECT_EQ(ScratchDir::Read(dir.path() / "store" / "real.equ"), "       1.5\n         2\n");
    // A second, shorter save through the same link replaces the whole content of the target.
    r = v16::SaveEquationFile(dir.path() / "link.equ", std::vector<double>{3.0});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(ScratchDir::Read(dir.path() / "store" / "real.equ"), "         3\n");

    // A FIFO is refused for not being a regular file and stays a FIFO; the entry lists afterwards
    // show that neither directory gained a scratch file.
    ASSERT_EQ(::mkfifo((dir.path() / "f.equ").c_str(), 0666), 0);
    r = v16::SaveEquationFile(dir.path() / "f.equ", std::vector<double>{1.0});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Can not write equation file"), std::string::npos);
    EXPECT_NE(r.error.find("not a regular file"), std::string::npos) << r.error;
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path() / "f.equ"));
    EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string>{"f.equ", "link.equ", "store"}));
    EXPECT_EQ(EntriesOf(dir.path() / "store"), std::vector<std::string>{"real.equ"});
}

// Profile 100 takes 15 numbers, the fields of the first three channels. The span saves only those,
// and EquationFieldsFromValues pads the rest with 0.0, which matches the zero coefficients of the
// unset channels, so fields and curves compare exactly.
TEST(EquationFile, FitSaveLoadGivesSameCurves) {
    ScratchDir dir;
    v16::Coefficients coef{};
    coef[0] = {1000.123456789, 2.0 / 3.0, -0.0123, 4.5e-5, -1.25e-7};
    coef[1] = {512.0, -1.0 / 7.0, 0.0, 0.0, 0.0};
    coef[2] = {999.9, 0.0, 0.0, 0.0, 0.0};
    const auto fields = v16::CoefToFields(coef);
    const auto profile = *v16::ProfileRow(100);
    const auto n = v16::EquationValueCount(profile);
    const auto path = dir.path() / "fit.equ";
    ASSERT_TRUE(v16::SaveEquationFile(path, std::span<const double>(fields.data(), n)).ok);
    const auto r = v16::LoadEquationFile(path, n);
    ASSERT_TRUE(r.ok);
    const auto back = v16::EquationFieldsFromValues(r.values);
    EXPECT_EQ(back, fields);
    EXPECT_EQ(v16::CalcCurves(v16::FieldsToCoef(back)), v16::CalcCurves(coef));
}

}  // namespace
