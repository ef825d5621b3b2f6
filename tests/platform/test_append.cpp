// The append, for a file that grows line by line: it creates and extends the file, each append on a
// line of its own and all or nothing, refuses what the safe write refuses in the same words (a full
// disk too), and finds its file by the safe write's rule for links.
#include "platform/files/safewrite.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/own_mount.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using plat::AppendToFile;
using plat::SafeWriteError;
using plat::SafeWriteFile;
using plat::SafeWriteResult;
using testsupport::ScratchDir;

TEST(Append, CreatesAndExtends) {
    ScratchDir dir;
    const auto path = dir.path() / "record.dat";
    ASSERT_TRUE(AppendToFile(path, "a\r\n").ok());
    ASSERT_TRUE(AppendToFile(path, "b\r\n").ok());
    EXPECT_EQ(ScratchDir::Read(path), "a\r\nb\r\n");
    EXPECT_EQ(AppendToFile(dir.path(), "x").error, SafeWriteError::NotRegularFile);
    EXPECT_EQ(AppendToFile(dir.path() / "no" / "record.dat", "x").error, SafeWriteError::TargetNotWritable);
    EXPECT_EQ(AppendToFile("", "x").error, SafeWriteError::InvalidPath);
}

// Write-protected means no write permission bit, whoever runs the program (root too, as CI runs).
TEST(Append, AWriteProtectedFileIsNeitherReplacedNorAppendedTo) {
    ScratchDir dir;
    const auto path = dir.Write("kept.dat", "old\r\n");
    std::filesystem::create_symlink("kept.dat", dir.path() / "link.dat");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    for (const auto& p : {path, dir.path() / "link.dat"}) {
        const SafeWriteResult appended = AppendToFile(p, "new\r\n");
        EXPECT_EQ(appended.error, SafeWriteError::TargetNotWritable);
        EXPECT_NE(appended.reason.find("write-protected"), std::string::npos) << appended.reason;
        const SafeWriteResult replaced = SafeWriteFile(p, "new\r\n");
        EXPECT_EQ(replaced.error, appended.error);
        EXPECT_EQ(appended.reason, replaced.reason);  // one rule, one text
    }
    EXPECT_EQ(ScratchDir::Read(path), "old\r\n");
}

// Each append starts on a line of its own and is all or nothing: a file whose last line lacks its
// line end gets it first; on a full disk a file that was there keeps ending where it ended, and a
// file that the append created is gone again.
struct AppendCase {
    const char* name;
    std::optional<std::string> before;  // the file before the append, nullopt when missing
    std::string bytes;
    std::optional<std::size_t> room;   // the bytes the file may grow to (a full disk), nullopt: enough
    std::optional<std::string> after;  // the file after it, nullopt when there is none
};

void PrintTo(const AppendCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr const char* kHeader = "DATE\tTIME\r\n";

const AppendCase kAppendCases[] = {
    {"MissingGetsTheHeader", std::nullopt, "b\r\n", std::nullopt, "DATE\tTIME\r\nb\r\n"},
    {"EmptyGetsTheHeader", "", "b\r\n", std::nullopt, "DATE\tTIME\r\nb\r\n"},
    {"AfterCrLf", "a\r\n", "b\r\n", std::nullopt, "a\r\nb\r\n"},
    {"AfterLf", "a\n", "b\r\n", std::nullopt, "a\nb\r\n"},
    {"NoLineEndGetsTheLinesCrLf", "a", "b\r\n", std::nullopt, "a\r\nb\r\n"},
    {"NoLineEndGetsTheLinesLf", "a", "b\n", std::nullopt, "a\nb\n"},
    {"NoLineEndBeforeBytesWithout", "a", "b", std::nullopt, "a\nb"},
    {"LoneCrGetsItsLf", "a\r", "b\r\n", std::nullopt, "a\r\nb\r\n"},
    {"HeaderWithoutLineEnd", "DATE\tTIME", "b\r\n", std::nullopt, "DATE\tTIME\r\nb\r\n"},
    {"FullDiskMissingStaysMissing", std::nullopt, "b\r\n", 5, std::nullopt},
    {"FullDiskNothingFitsMissingStaysMissing", std::nullopt, "b\r\n", 0, std::nullopt},
    {"FullDiskEmptyStaysEmpty", "", "b\r\n", 5, ""},
    {"FullDiskKeepsTheLines", "a\r\n", "b\r\n", 4, "a\r\n"},
    {"FullDiskKeepsTheLastLineAsItWas", "a", "b\r\n", 2, "a"},
};

class Appends : public ::testing::TestWithParam<AppendCase> {};

TEST_P(Appends, StartOnALineOfTheirOwnAndAreAllOrNothing) {
    const AppendCase& c = GetParam();
    ScratchDir dir;
    const auto path = dir.path() / "record.dat";
    if (c.before) dir.Write("record.dat", *c.before);
    SafeWriteResult w;
    {
        std::optional<testsupport::FileSizeLimit> full;
        if (c.room) {
            full.emplace(*c.room);
            ASSERT_TRUE(full->ok());
        }
        w = AppendToFile(path, c.bytes, kHeader);
    }
    EXPECT_EQ(w.ok(), c.room == std::nullopt) << w.reason;
    if (!w.ok()) {
        EXPECT_EQ(w.error, SafeWriteError::WriteFailed);
        EXPECT_EQ(w.sysError, EFBIG);
        EXPECT_EQ(w.reason, "Writing failed (disk full?): " + std::string(std::strerror(EFBIG)) + ".");
    }
    EXPECT_EQ(std::filesystem::exists(path), c.after.has_value());
    if (c.after) {
        EXPECT_EQ(ScratchDir::Read(path), *c.after);
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    EXPECT_LE(left.size(), 1u) << "no other file beside it";
}

INSTANTIATE_TEST_SUITE_P(Cases, Appends, ::testing::ValuesIn(kAppendCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On a disk that is really full (a tiny file system mounted in a child process of its own mount
// namespace, root only, so that nothing outside the test sees the mount) the append and the safe
// write say the same: the disk may be full, and the system's words for it; a new file that cannot
// be made is said so as the safe write says it for a folder that refuses new files.
TEST(Append, OnAFullDiskSaysWhatTheSafeWriteSays) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    ScratchDir dir;
    const std::filesystem::path small = dir.path() / "small";
    std::filesystem::create_directory(small);
    const std::optional<std::string> texts = testsupport::InOwnMount(small, "size=16k,nr_inodes=16", [&] {
        // Fill it up.
        const int fd = ::open((small / "record.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(1024, 'x');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
        std::string seen = AppendToFile(small / "record.dat", "b\r\n").reason + "\n" +
                           SafeWriteFile(small / "record.dat", "b\r\n").reason + "\n";
        // No room for another file either: a new record file cannot be made.
        for (int n = 0, made = 0; n < 100 && made >= 0; ++n) {
            made = ::open((small / ("empty" + std::to_string(n))).c_str(), O_WRONLY | O_CREAT, 0644);
            if (made >= 0) ::close(made);
        }
        seen += AppendToFile(small / "new.dat", "b\r\n").reason + "\n";
        return std::optional<std::string>(seen);
    });
    if (!texts) GTEST_SKIP() << "no mount namespace here";
    const std::string full = "Writing failed (disk full?): " + std::string(std::strerror(ENOSPC)) + ".";
    EXPECT_EQ(*texts, full + "\n" + full + "\nNo file can be created in the folder " + small.string() + ": " +
                          std::strerror(ENOSPC) + ".\n");
    EXPECT_TRUE(std::filesystem::is_empty(small)) << "the mount was the child's own";
}

// What a folder holds: each regular file with its bytes, each link with what it says.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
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
    void (*make)(const std::filesystem::path& dir);
    const char* path;   // what is appended to, in the scratch folder
    const char* lands;  // the file that gets the line, "" when refused
    bool asRoot;        // the case gives a link to another user
};

void PrintTo(const AppendLinkCase& c, std::ostream* os) {
    *os << c.name << " (" << c.path << ")";
}

void MakeSharedFolderWithTrap(const std::filesystem::path& dir, bool othersLink) {
    namespace fs = std::filesystem;
    fs::create_directory(dir / "shared");
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
    std::ofstream(dir / "victim.dat", std::ios::binary) << "keep\r\n";
    fs::create_symlink(dir / "victim.dat", dir / "shared" / "trap.dat");
    if (othersLink) {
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
    fs::create_symlink(dir / "real", dir / "shared" / "sub");
    if (othersLink) {
        ASSERT_EQ(::lchown((dir / "shared" / "sub").c_str(), 12345, 12345), 0);
    }
}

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
         MakeSharedFolderWithFolderLink(d, true);
         std::filesystem::create_symlink("shared/sub/record.dat", d / "mine.dat");
     },
     "mine.dat", "", true},
};

class AppendThroughLinks : public ::testing::TestWithParam<AppendLinkCase> {};

TEST_P(AppendThroughLinks, FollowsTheSafeWritesRule) {
    const AppendLinkCase& c = GetParam();
    if (c.asRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    ScratchDir dir;
    c.make(dir.path());
    ASSERT_FALSE(HasFatalFailure());
    auto want = Snapshot(dir.path());
    const auto path = dir.path() / c.path;
    const SafeWriteResult w = AppendToFile(path, "line\r\n");
    if (*c.lands) {
        ASSERT_TRUE(w.ok()) << w.reason;
        want[c.lands] += "line\r\n";
        EXPECT_EQ(Snapshot(dir.path()), want);
    } else {
        EXPECT_FALSE(w.ok());
        EXPECT_EQ(Snapshot(dir.path()), want);
        const SafeWriteResult replaced = SafeWriteFile(path, "x");
        EXPECT_EQ(replaced.error, w.error);
        EXPECT_EQ(w.reason, replaced.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, AppendThroughLinks, ::testing::ValuesIn(kAppendLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
