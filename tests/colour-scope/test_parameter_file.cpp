// The parameter file: the golden file, round trips, every kind of bad file, the save that replaces
// a file as a whole, and the append that finds its file by the same rules.

#include "colour-scope/core/parameter_file.h"
#include "colour-scope/core/parameters.h"
#include "colour-scope/core/safe_write.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace colourscope;
using testsupport::ScratchDir;

// The set held in the golden file data/Parameter.ini.
ParaWords GoldenSet() {
    // Starts from all zeros. The 16 block words come first, then 15 rows of 6 words starting at
    // 16+6r, for 106 words in all. For r=2, words 28..33 are 1002, 802, 200, 3200, 100, 2.
    ParaWords w{};
    const std::uint16_t block[16] = {500, 1, 16, 1, 10, 100, 15, 1, 0, 0, 0, 1000, 3000, 1, 0, 65535};
    for (int i = 0; i < 16; ++i)
        w[static_cast<std::size_t>(i)] = block[i];
    for (int r = 0; r < 15; ++r) {
        const std::uint16_t row[6] = {static_cast<std::uint16_t>(1000 + r),
                                      static_cast<std::uint16_t>(800 + r),
                                      200,
                                      static_cast<std::uint16_t>(3000 + 100 * r),
                                      100,
                                      static_cast<std::uint16_t>(r)};
        for (int k = 0; k < 6; ++k)
            w[static_cast<std::size_t>(16 + 6 * r + k)] = row[k];
    }
    return w;
}

std::string Golden() {
    // CS_TEST_DATA is a build-time macro naming the test data folder.
    return ScratchDir::Read(std::string(CS_TEST_DATA) + "/Parameter.ini");
}

// The lines of a good file, to be spoiled one by one.
std::vector<std::string> GoodLines() {
    // The text is split at each CRLF, and every piece is kept without its line end. Since every
    // line ends in "\r\n", pos lands exactly on size() after the last line and the loop stops.
    std::vector<std::string> lines;
    const std::string text = ParameterFileText(GoldenSet());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// The line end is added after every line, the last one included, as in a good file.
std::string Join(const std::vector<std::string>& lines, const char* eol = "\r\n") {
    std::string s;
    for (const auto& l : lines)
        s += l + eol;
    return s;
}

// Both the text alone and the file written by the save are compared byte for byte with the golden
// file.
TEST(ParameterFile, WritesTheGoldenFile) {
    EXPECT_EQ(ParameterFileText(GoldenSet()), Golden());
    ScratchDir dir;
    const auto path = dir.path() / "Parameter.ini";
    const WriteResult w = SaveParameterFile(path, GoldenSet());
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(ScratchDir::Read(path), Golden());
}

TEST(ParameterFile, ReadsTheGoldenFile) {
    const auto load = LoadParameterFile(std::string(CS_TEST_DATA) + "/Parameter.ini");
    ASSERT_TRUE(load.ok) << load.error;
    EXPECT_EQ(load.words, GoldenSet());
}

// Each word is right-aligned in 10 columns and followed by CRLF, 12 bytes per line; 106 lines make
// 1272 bytes. For example, 65535 is written as five spaces and "65535".
TEST(ParameterFile, EveryLineIsTenCharactersAndCrLf) {
    ParaWords w{};
    w[0] = 0;
    w[1] = 1;
    w[2] = 65535;
    const std::string text = ParameterFileText(w);
    ASSERT_EQ(text.size(), 106u * 12u);
    EXPECT_EQ(text.substr(0, 36), "         0\r\n         1\r\n     65535\r\n");
}

TEST(ParameterFile, RoundTripOfRandomSets) {
    ScratchDir dir;
    // The fixed seed makes the 20 sets the same on every run.
    std::mt19937 rng(7);
    for (int n = 0; n < 20; ++n) {
        ParaWords w{};
        for (auto& x : w)
            x = static_cast<std::uint16_t>(rng());
        // Ring words are kept within 0..last, because the loader rejects anything above that, as
        // the bad-file cases show. With last 3, rng() % 4 gives 0..3.
        for (const RingWord& ring : kRingWords)
            w[static_cast<std::size_t>(ring.word)] = static_cast<std::uint16_t>(rng() % (ring.last + 1u));
        const auto path = dir.path() / "set.ini";
        ASSERT_TRUE(SaveParameterFile(path, w).ok);
        const auto load = LoadParameterFile(path);
        ASSERT_TRUE(load.ok) << load.error;
        EXPECT_EQ(load.words, w);
    }
}

TEST(ParameterFile, AcceptsOtherLineEndsBlanksAndTrailingContent) {
    ScratchDir dir;
    std::vector<std::string> lines = GoodLines();
    for (auto& l : lines)
        l = "  " + l.substr(l.find_first_not_of(' ')) + "\t ";
    // Content after the 106th line is ignored by the loader.
    lines.push_back("anything after the set");
    const auto path = dir.Write("unix.ini", Join(lines, "\n"));
    const auto load = LoadParameterFile(path);
    ASSERT_TRUE(load.ok) << load.error;
    EXPECT_EQ(load.words, GoldenSet());

    std::string noFinalEol = Golden();
    // This drops the final CRLF, so the last line ends at the end of the file.
    noFinalEol.resize(noFinalEol.size() - 2);
    const auto load2 = LoadParameterFile(dir.Write("noeol.ini", noFinalEol));
    ASSERT_TRUE(load2.ok) << load2.error;
    EXPECT_EQ(load2.words, GoldenSet());
}

// ---- bad files: nothing is loaded, and the message says what and where ----

struct BadFile {
    const char* name;
    int line;                 // 1-based line to replace, 0: use `whole` instead
    std::string replacement;  // the line's new text
    std::string whole;        // the whole file when line is 0
    // A piece of text that the loader's error message must contain.
    std::string mustMention;
};
// gtest uses this to name the case in failure output instead of dumping the struct's bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
    if (c.line > 0) *os << ", line " << c.line << " reads " << ::testing::PrintToString(c.replacement);
}

class BadParameterFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadParameterFile, ChangesNothingAndSaysWhich) {
    const BadFile& c = GetParam();
    ScratchDir dir;
    std::string content = c.whole;
    if (c.line > 0) {
        std::vector<std::string> lines = GoodLines();
        lines[static_cast<std::size_t>(c.line - 1)] = c.replacement;
        content = Join(lines);
    }
    const auto load = LoadParameterFile(dir.Write("bad.ini", content));
    EXPECT_FALSE(load.ok);
    // A failed load must leave every word at zero, not a partly filled set.
    EXPECT_EQ(load.words, ParaWords{}) << "no word of a bad file is handed out";
    EXPECT_NE(load.error.find(c.mustMention), std::string::npos) << load.error;
    EXPECT_NE(load.error.find("bad.ini"), std::string::npos) << load.error;
    EXPECT_NE(load.error.find("Nothing was loaded."), std::string::npos) << load.error;
}

// The first n lines of a good file, each ending in CRLF. It builds the too-short cases, such as 16
// lines holding only the block.
std::string FirstLines(int n) {
    std::vector<std::string> lines = GoodLines();
    lines.resize(static_cast<std::size_t>(n));
    return Join(lines);
}

// The naming lambda makes each case's name the suffix of its test name, for example
// ParameterFile/BadParameterFile.ChangesNothingAndSaysWhich/Pmode.
INSTANTIATE_TEST_SUITE_P(
    ParameterFile, BadParameterFile,
    ::testing::Values(BadFile{"Empty", 0, "", "", "holds 0 of 106 lines"},
                      BadFile{"Short", 0, "", FirstLines(105), "holds 105 of 106 lines"},
                      BadFile{"OnlyBlock", 0, "", FirstLines(16), "holds 16 of 106 lines"},
                      BadFile{"Text", 5, "abc", "", "line 5: \"abc\" is not a whole number"},
                      BadFile{"Real", 40, "  12.5", "", "line 40:"},
                      BadFile{"TwoNumbers", 17, "1 2", "", "line 17:"},
                      BadFile{"EmptyLine", 50, "", "", "line 50: no number"},
                      BadFile{"Above65535", 1, "     65536", "",
                              "line 1: \"     65536\" is outside 0..65535"},
                      BadFile{"Huge", 20, "99999999999999999999999", "", "line 20:"},
                      BadFile{"Negative", 106, "-1", "", "line 106: \"-1\" is outside 0..65535"},
                      BadFile{"LongLine", 30, std::string(5000, '7'), "", "line 30:"},
                      BadFile{"Nul", 8, std::string("1\0", 2), "", "line 8:"},
                      BadFile{"HighBytes", 9, "\xC3\xA4\xFF", "", "line 9:"},
                      BadFile{"Pmode", 2, "2", "", "line 2: pmode 2 is outside 0..1"},
                      BadFile{"Evalmode", 4, "4", "", "line 4: evalmode 4 is outside 0..3"},
                      BadFile{"Outmode", 8, "3", "", "line 8: outmode 3 is outside 0..2"},
                      BadFile{"Trigger", 9, "6", "", "line 9: trigger 6 is outside 0..5"},
                      BadFile{"Exteach", 10, "4", "", "line 10: exteach 4 is outside 0..3"},
                      BadFile{"Calcmode", 11, "65535", "", "line 11: calcmode 65535 is outside 0..3"},
                      BadFile{"Colorgroup", 14, "2", "", "line 14: colorgroup 2 is outside 0..1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParameterFile, MissingFile) {
    ScratchDir dir;
    const auto load = LoadParameterFile(dir.path() / "none.ini");
    EXPECT_FALSE(load.ok);
    EXPECT_NE(load.error.find("Can not open parameter file"), std::string::npos);
}

TEST(ParameterFile, ADirectoryIsNoFile) {
    ScratchDir dir;
    // Opening the scratch folder itself must fail like any file that cannot be read.
    const auto load = LoadParameterFile(dir.path());
    EXPECT_FALSE(load.ok);
}

// ---- the save replaces a file as a whole ----

TEST(SafeWrite, ReplacesAndKeepsPermissionsLeavesNoTemporaryFile) {
    ScratchDir dir;
    // The file starts with other content and mode 0640, so the test can see that the save replaced
    // the content and kept the mode.
    const auto path = dir.Write("Parameter.ini", "old content");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(SaveParameterFile(path, GoldenSet()).ok);
    EXPECT_EQ(ScratchDir::Read(path), Golden());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Exactly one entry must remain in the folder, so no temporary file is left beside the target.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(SafeWrite, FollowsSymbolicLinksToTheTarget) {
    // The save writes through the link: the link stays a link, and the file it names gets the new
    // content.
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "real");
    const auto target = dir.Write("real/Parameter.ini", "old");
    const auto link = dir.path() / "Parameter.ini";
    std::filesystem::create_symlink("real/Parameter.ini", link);
    ASSERT_TRUE(SaveParameterFile(link, GoldenSet()).ok);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ScratchDir::Read(target), Golden());

    // A link whose target does not exist yet: the target is created.
    const auto dangling = dir.path() / "new.ini";
    // A relative dangling link: the file is created at real/new.ini, and the link is left in
    // place.
    std::filesystem::create_symlink("real/new.ini", dangling);
    ASSERT_TRUE(SafeWriteFile(dangling, "x").ok);
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(ScratchDir::Read(dir.path() / "real/new.ini"), "x");
}

TEST(SafeWrite, RefusesWhatIsNotARegularFile) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    // A folder is refused with "not a regular file" and must still be a folder afterwards.
    const WriteResult w = SaveParameterFile(dir.path() / "sub", GoldenSet());
    EXPECT_FALSE(w.ok);
    EXPECT_NE(w.error.find("not a regular file"), std::string::npos) << w.error;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "sub"));

    // A character device is refused as well.
    const WriteResult dev = SafeWriteFile("/dev/null", "x");
    EXPECT_FALSE(dev.ok);

    // The links a and b point at each other, so following them never reaches a file; the write
    // must fail.
    std::filesystem::create_symlink("a", dir.path() / "b");
    std::filesystem::create_symlink("b", dir.path() / "a");
    EXPECT_FALSE(SafeWriteFile(dir.path() / "a", "x").ok);
}

TEST(SafeWrite, AFailedSaveSaysSoAndKeepsTheOldFile) {
    ScratchDir dir;
    // The parent folder does not exist, so the write cannot start.
    const WriteResult w = SaveParameterFile(dir.path() / "missing-dir" / "Parameter.ini", GoldenSet());
    EXPECT_FALSE(w.ok);
    EXPECT_NE(w.error.find("Can not write file"), std::string::npos);

    // Skipped when running as root, because root is not held back by a folder's missing write bit.
    if (::geteuid() != 0) {
        std::filesystem::create_directory(dir.path() / "ro");
        const auto path = dir.Write("ro/Parameter.ini", "old");
        ::chmod((dir.path() / "ro").c_str(), 0555);
        // With the folder read-only, the file cannot be replaced, and its old content must
        // survive.
        EXPECT_FALSE(SaveParameterFile(path, GoldenSet()).ok);
        ::chmod((dir.path() / "ro").c_str(), 0755);
        EXPECT_EQ(ScratchDir::Read(path), "old");
    }
    // An empty path is refused.
    EXPECT_FALSE(SafeWriteFile("", "x").ok);
}

TEST(SafeWrite, AppendCreatesAndExtends) {
    ScratchDir dir;
    const auto path = dir.path() / "record.dat";
    // The first append creates the file and the second extends it, with no separator added between
    // them.
    ASSERT_TRUE(AppendToFile(path, "a\r\n").ok);
    ASSERT_TRUE(AppendToFile(path, "b\r\n").ok);
    EXPECT_EQ(ScratchDir::Read(path), "a\r\nb\r\n");
    // Appending to a folder, or to a file in a missing folder, fails.
    EXPECT_FALSE(AppendToFile(dir.path(), "x").ok);
    EXPECT_FALSE(AppendToFile(dir.path() / "no" / "record.dat", "x").ok);
}

// Write-protected means no write permission bit, whoever runs the program (root too, as CI runs).
TEST(SafeWrite, AWriteProtectedFileIsNeitherReplacedNorAppendedTo) {
    ScratchDir dir;
    const auto path = dir.Write("kept.dat", "old\r\n");
    std::filesystem::create_symlink("kept.dat", dir.path() / "link.dat");
    // All write bits are cleared, so the file is read-only for owner, group and others.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // Both the file itself and a link to it are tried, and both ways must be refused.
    for (const auto& p : {path, dir.path() / "link.dat"}) {
        const WriteResult appended = AppendToFile(p, "new\r\n");
        EXPECT_FALSE(appended.ok);
        EXPECT_NE(appended.error.find("write-protected"), std::string::npos) << appended.error;
        const WriteResult replaced = SafeWriteFile(p, "new\r\n");
        EXPECT_FALSE(replaced.ok);
        EXPECT_EQ(appended.error, replaced.error);  // one rule, one text
    }
    EXPECT_EQ(ScratchDir::Read(path), "old\r\n");
}

// What a folder holds: each regular file with its bytes, each link with what it says.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
    // Names are kept relative to dir. A link is recorded as "-> target" rather than by content, so
    // a link replaced by a file shows as a change. recursive_directory_iterator does not descend
    // into folder links by default.
    std::map<std::string, std::string> seen;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = e.path().lexically_relative(dir).string();
        if (e.is_symlink())
            seen[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            seen[name] = ScratchDir::Read(e.path());
    }
    return seen;
}

// An append finds its file by the safe write's rule for links: followed to the file at the end of
// the chain (created when the last link dangles), every link left as it was; refused, in the safe
// write's own words, for a loop and for someone else's link in a shared sticky folder, the file's own
// or a folder's on the way (the kernel's rule for such links).
struct AppendLinkCase {
    const char* name;
    // Builds the case's files and links inside the scratch folder.
    void (*make)(const std::filesystem::path& dir);
    const char* path;   // what is appended to, in the scratch folder
    const char* lands;  // the file that gets the line, "" when refused
    bool asRoot;        // the case gives a link to another user
};
void PrintTo(const AppendLinkCase& c, std::ostream* os) {
    *os << c.name << ": append to " << c.path << ", lands in " << (*c.lands ? c.lands : "nothing");
}

void MakeSharedFolderWithTrap(const std::filesystem::path& dir, bool othersLink) {
    namespace fs = std::filesystem;
    fs::create_directory(dir / "shared");
    // Mode 01777 makes the folder writable by all, with the sticky bit set.
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
    std::ofstream(dir / "victim.dat", std::ios::binary) << "keep\r\n";
    // The absolute link in the shared folder points at a file outside it.
    fs::create_symlink(dir / "victim.dat", dir / "shared" / "trap.dat");
    if (othersLink) {
        // lchown changes the owner of the link itself, not of its target; this needs root, hence
        // asRoot on the cases that use it.
        ASSERT_EQ(::lchown((dir / "shared" / "trap.dat").c_str(), 65534, 65534), 0);
    }
}

// A shared sticky folder whose link `sub` leads to the folder `real` (ours or someone else's link),
// the path then going on through it: the rule holds for a link in the middle of the path too.
void MakeSharedFolderWithFolderLink(const std::filesystem::path& dir, bool othersLink) {
    namespace fs = std::filesystem;
    fs::create_directory(dir / "shared");
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
    fs::create_directory(dir / "real");
    std::ofstream(dir / "real" / "record.dat", std::ios::binary) << "keep\r\n";
    // This link names a folder, so a path through shared/sub goes on into real/.
    fs::create_symlink(dir / "real", dir / "shared" / "sub");
    if (othersLink) {
        ASSERT_EQ(::lchown((dir / "shared" / "sub").c_str(), 12345, 12345), 0);
    }
}

// Each case gives its name, its setup, the path to append to, the file that should get the line
// ("" when the append is refused), and whether it needs root.
const AppendLinkCase kAppendLinkCases[] = {
    {"AbsoluteLink",
     [](const std::filesystem::path& d) {
         std::filesystem::create_directory(d / "real");
         std::ofstream(d / "real" / "record.dat", std::ios::binary) << "old\r\n";
         std::filesystem::create_symlink(d / "real" / "record.dat", d / "record.dat");
     },
     "record.dat", "real/record.dat", false},
    {"RelativeChain",
     [](const std::filesystem::path& d) {
         std::filesystem::create_directory(d / "a");
         std::filesystem::create_directory(d / "b");
         std::ofstream(d / "b" / "real.dat", std::ios::binary) << "old\r\n";
         std::filesystem::create_symlink("../b/real.dat", d / "a" / "second");  // from a/, not the cwd
         std::filesystem::create_symlink("a/second", d / "first");
     },
     "first", "b/real.dat", false},
    {"DanglingLink",
     [](const std::filesystem::path& d) {
         std::filesystem::create_directory(d / "real");
         std::filesystem::create_symlink("real/new.dat", d / "record.dat");
     },
     "record.dat", "real/new.dat", false},
    {"DanglingLinkIntoNoFolder",
     [](const std::filesystem::path& d) {
         // The link dangles into a folder that does not exist, so no file can be created and the
         // append is refused.
         std::filesystem::create_symlink("nowhere/new.dat", d / "record.dat");
     },
     "record.dat", "", false},
    {"Loop",
     [](const std::filesystem::path& d) {
         std::filesystem::create_symlink("b", d / "a");
         std::filesystem::create_symlink("a", d / "b");
     },
     "a", "", false},
    {"OwnLinkInSharedStickyFolder",
     [](const std::filesystem::path& d) { MakeSharedFolderWithTrap(d, false); }, "shared/trap.dat",
     "victim.dat", false},
    {"OthersLinkInSharedStickyFolder",
     [](const std::filesystem::path& d) { MakeSharedFolderWithTrap(d, true); }, "shared/trap.dat", "", true},
    {"OwnFolderLinkInSharedStickyFolder",
     [](const std::filesystem::path& d) { MakeSharedFolderWithFolderLink(d, false); },
     "shared/sub/record.dat", "real/record.dat", false},
    {"OthersFolderLinkInSharedStickyFolder",
     [](const std::filesystem::path& d) { MakeSharedFolderWithFolderLink(d, true); }, "shared/sub/record.dat",
     "", true},
    {"OwnLinkChainedToOthersFolderLink",
     [](const std::filesystem::path& d) {
         // Our own link is fine by itself, but its chain passes through another user's folder link
         // in the sticky folder, so the append is refused.
         MakeSharedFolderWithFolderLink(d, true);
         std::filesystem::create_symlink("shared/sub/record.dat", d / "mine.dat");
     },
     "mine.dat", "", true},
};

class AppendThroughLinks : public ::testing::TestWithParam<AppendLinkCase> {};

TEST_P(AppendThroughLinks, FollowsTheSafeWritesRule) {
    const AppendLinkCase& c = GetParam();
    // Cases that hand a link to another user can only be set up as root.
    if (c.asRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    ScratchDir dir;
    c.make(dir.path());
    // The setup helpers use ASSERT, which only leaves the helper; this check stops the test if any
    // of them failed.
    ASSERT_FALSE(HasFatalFailure());
    // The folder is recorded before the append. On success, only the landing file may gain the
    // line; on refusal, nothing may change, and the safe write must fail with the same text.
    auto want = Snapshot(dir.path());
    const auto path = dir.path() / c.path;
    const WriteResult w = AppendToFile(path, "line\r\n");
    if (*c.lands) {
        ASSERT_TRUE(w.ok) << w.error;
        want[c.lands] += "line\r\n";
        EXPECT_EQ(Snapshot(dir.path()), want);
    } else {
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(Snapshot(dir.path()), want);
        const WriteResult replaced = SafeWriteFile(path, "x");
        EXPECT_FALSE(replaced.ok);
        EXPECT_EQ(w.error, replaced.error);
    }
}

INSTANTIATE_TEST_SUITE_P(SafeWrite, AppendThroughLinks, ::testing::ValuesIn(kAppendLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
