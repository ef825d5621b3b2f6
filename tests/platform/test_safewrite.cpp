// The safe replacement of a file: through symbolic links to their target, never onto a folder,
// device or FIFO, and never half: a failure leaves the target and no temporary file behind.
#include "platform/files/safewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using plat::SafeWriteError;
using plat::SafeWriteFile;
using plat::SafeWriteOptions;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::perms Perms(const fs::path& p) {
    return fs::status(p).permissions() & fs::perms::all;
}

bool IsRoot() {
    return ::geteuid() == 0;
}

class SafeWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "safewrite-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// ---- regular files ----------------------------------------------------------------------------

TEST_F(SafeWrite, ANewFileIsCreatedWithTheUmasksPermissions) {
    const mode_t mask = ::umask(022);
    const auto r = SafeWriteFile(dir / "new.dat", "content\n");
    ::umask(mask);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(r.target, dir / "new.dat");
    EXPECT_EQ(ReadAll(dir / "new.dat"), "content\n");
    EXPECT_EQ(Perms(dir / "new.dat"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"new.dat"});
}

TEST_F(SafeWrite, AnExistingFileIsReplacedWholeAndKeepsItsPermissions) {
    WriteAll(dir / "old.dat", std::string(10000, 'o'));
    fs::permissions(dir / "old.dat", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string why;
    ASSERT_TRUE(SafeWriteFile(dir / "old.dat", "short", why)) << why;
    EXPECT_EQ(ReadAll(dir / "old.dat"), "short");
    EXPECT_EQ(Perms(dir / "old.dat"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"old.dat"});
    // An empty content gives an empty file.
    ASSERT_TRUE(SafeWriteFile(dir / "old.dat", "", why)) << why;
    EXPECT_EQ(fs::file_size(dir / "old.dat"), 0u);
}

TEST_F(SafeWrite, AFileOfAnotherUserKeepsItsOwnerWhenRootReplacesIt) {
    if (!IsRoot()) GTEST_SKIP() << "only root may give a file away";
    WriteAll(dir / "theirs.dat", "old");
    ASSERT_EQ(::chown((dir / "theirs.dat").c_str(), 65534, 65534), 0);
    ASSERT_TRUE(SafeWriteFile(dir / "theirs.dat", "new").ok());
    struct stat st {};
    ASSERT_EQ(::stat((dir / "theirs.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(ReadAll(dir / "theirs.dat"), "new");
}

TEST_F(SafeWrite, ExactPermissionsHoldForNewAndReplacedFiles) {
    SafeWriteOptions options;
    options.permissions = 0600;
    ASSERT_TRUE(SafeWriteFile(dir / "secret", "a", options));
    EXPECT_EQ(Perms(dir / "secret"), fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir / "secret", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    ASSERT_TRUE(SafeWriteFile(dir / "secret", "b", options));
    EXPECT_EQ(Perms(dir / "secret"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadAll(dir / "secret"), "b");
}

TEST_F(SafeWrite, TemporaryNamesTakeTheFirstFreeNumberAndLeaveOthersAlone) {
    WriteAll(dir / "out.ini", "old");
    WriteAll(dir / "t0.x", "someone else's");
    SafeWriteOptions options;
    options.tempPrefix = "t";
    options.tempSuffix = ".x";
    ASSERT_TRUE(SafeWriteFile(dir / "out.ini", "new", options));
    EXPECT_EQ(ReadAll(dir / "t0.x"), "someone else's");
    EXPECT_EQ(ReadAll(dir / "out.ini"), "new");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"out.ini", "t0.x"}));
}

TEST_F(SafeWrite, ALongFileNameStillGetsATemporaryName) {
    const std::string name(250, 'n');
    std::string why;
    ASSERT_TRUE(SafeWriteFile(dir / name, "x", why)) << why;
    EXPECT_EQ(ReadAll(dir / name), "x");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{name});
}

TEST_F(SafeWrite, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    WriteAll(dir / "out.dat", "old contents");
    // A file-size limit makes the write fail as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto r = SafeWriteFile(dir / "out.dat", std::string(100000, 'v'));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_EQ(r.error, SafeWriteError::WriteFailed);
    EXPECT_NE(r.sysError, 0);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_EQ(ReadAll(dir / "out.dat"), "old contents");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"out.dat"});
}

TEST_F(SafeWrite, MissingFoldersAndEmptyPathsAreRefused) {
    WriteAll(dir / "plain", "file");
    for (const fs::path& p : {dir / "no-dir" / "a.dat", dir / "plain" / "a.dat"}) {
        const auto r = SafeWriteFile(p, "x");
        EXPECT_EQ(r.error, SafeWriteError::TargetNotWritable) << p;
        EXPECT_FALSE(r.reason.empty());
    }
    EXPECT_EQ(SafeWriteFile(fs::path(), "x").error, SafeWriteError::InvalidPath);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"plain"});
}

// Runs `f` as an ordinary user: directly when we are one, in a child process that gives up root
// (to the user and group 65534, who then own `dir`) when we are root, as CI is. f's result must
// fit an exit status (0..254).
int AsOrdinaryUser(const fs::path& dir, const std::function<int()>& f) {
    if (!IsRoot()) return f();
    if (::lchown(dir.c_str(), 65534, 65534) != 0) return 255;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (::lchown(e.path().c_str(), 65534, 65534) != 0) return 255;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
        ::_exit(f());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 255;
    return WEXITSTATUS(status);
}

TEST_F(SafeWrite, WriteProtectedFilesAndFoldersAreRefused) {
    WriteAll(dir / "ro.dat", "keep");
    fs::permissions(dir / "ro.dat", fs::perms::owner_read);
    fs::create_directory(dir / "ro");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const int file =
        AsOrdinaryUser(dir, [this] { return static_cast<int>(SafeWriteFile(dir / "ro.dat", "x").error); });
    const int folder = AsOrdinaryUser(
        dir, [this] { return static_cast<int>(SafeWriteFile(dir / "ro" / "new.dat", "x").error); });
    EXPECT_EQ(file, static_cast<int>(SafeWriteError::TargetNotWritable));
    EXPECT_EQ(folder, static_cast<int>(SafeWriteError::TargetNotWritable));
    EXPECT_EQ(ReadAll(dir / "ro.dat"), "keep");
    EXPECT_TRUE(fs::is_empty(dir / "ro"));
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"ro", "ro.dat"}));
}

// The permission bits decide, not whether this process could open the file: root could.
TEST_F(SafeWrite, AFileWithoutAnyWriteBitIsRefusedWhoeverRuns) {
    for (const fs::perms mode :
         {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perms::owner_read,
          fs::perms::none, fs::perms::owner_all & ~fs::perms::owner_write}) {
        WriteAll(dir / "ro.dat", "keep");
        fs::permissions(dir / "ro.dat", mode);
        fs::create_symlink("ro.dat", dir / "link.dat");
        for (const fs::path& p : {dir / "ro.dat", dir / "link.dat"}) {
            const auto r = SafeWriteFile(p, "x");
            EXPECT_EQ(r.error, SafeWriteError::TargetNotWritable) << p << " mode " << std::oct << int(mode);
            EXPECT_NE(r.reason.find("write-protected"), std::string::npos) << r.reason;
        }
        fs::permissions(dir / "ro.dat", fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadAll(dir / "ro.dat"), "keep");
        EXPECT_EQ(Entries(dir), (std::vector<std::string>{"link.dat", "ro.dat"}));
        fs::remove(dir / "link.dat");
        fs::remove(dir / "ro.dat");
    }
}

// ---- symbolic links ---------------------------------------------------------------------------

TEST_F(SafeWrite, ALinkIsWrittenThroughAndStaysALink) {
    fs::create_directories(dir / "real");
    WriteAll(dir / "real" / "backup.dat", "old");
    fs::create_symlink(dir / "real" / "backup.dat", dir / "link.dat");  // absolute
    const auto r = SafeWriteFile(dir / "link.dat", "new");
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(r.target, dir / "real" / "backup.dat");
    EXPECT_TRUE(fs::is_symlink(dir / "link.dat"));
    EXPECT_EQ(fs::read_symlink(dir / "link.dat"), dir / "real" / "backup.dat");
    EXPECT_EQ(ReadAll(dir / "real" / "backup.dat"), "new");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"link.dat", "real"}));
    EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"backup.dat"});
}

TEST_F(SafeWrite, ARelativeLinkIsReadFromItsOwnFolderAndChainsAreFollowed) {
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    WriteAll(dir / "b" / "real.dat", "old");
    fs::create_symlink("../b/real.dat", dir / "a" / "second");  // relative to a/, not to the cwd
    fs::create_symlink("a/second", dir / "first");
    const auto r = SafeWriteFile(dir / "first", "new");
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(fs::weakly_canonical(r.target), fs::weakly_canonical(dir / "b" / "real.dat"));
    EXPECT_EQ(ReadAll(dir / "b" / "real.dat"), "new");
    EXPECT_EQ(fs::read_symlink(dir / "first"), "a/second");
    EXPECT_EQ(fs::read_symlink(dir / "a" / "second"), "../b/real.dat");
    EXPECT_EQ(Entries(dir / "a"), std::vector<std::string>{"second"});
    EXPECT_EQ(Entries(dir / "b"), std::vector<std::string>{"real.dat"});
}

TEST_F(SafeWrite, ARelativePathFromTheWorkingFolderWorksToo) {
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    WriteAll("real.dat", "old");
    fs::create_symlink("real.dat", "link.dat");
    const auto r = SafeWriteFile("link.dat", "new");
    fs::current_path(cwd);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(ReadAll(dir / "real.dat"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link.dat"));
}

TEST_F(SafeWrite, ADanglingLinkCreatesTheFileItNames) {
    fs::create_directories(dir / "target");
    fs::create_symlink("target/made.dat", dir / "link.dat");
    const auto r = SafeWriteFile(dir / "link.dat", "made");
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_TRUE(fs::is_symlink(dir / "link.dat"));
    EXPECT_EQ(ReadAll(dir / "target" / "made.dat"), "made");
    // ... but no folder is made for it.
    fs::create_symlink("nowhere/x.dat", dir / "lost.dat");
    EXPECT_EQ(SafeWriteFile(dir / "lost.dat", "x").error, SafeWriteError::TargetNotWritable);
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_TRUE(fs::is_symlink(dir / "lost.dat"));
}

TEST_F(SafeWrite, ALinkLoopIsRefused) {
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    const auto r = SafeWriteFile(dir / "a", "x");
    EXPECT_EQ(r.error, SafeWriteError::InvalidPath);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_TRUE(fs::is_symlink(dir / "a"));
    EXPECT_TRUE(fs::is_symlink(dir / "b"));
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SafeWrite, ALinkOfSomeoneElseInASharedStickyFolderIsNotFollowed) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to give the link to another user";
    fs::create_directories(dir / "shared");
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
    WriteAll(dir / "victim", "keep");
    fs::create_symlink(dir / "victim", dir / "shared" / "trap");
    ASSERT_EQ(::lchown((dir / "shared" / "trap").c_str(), 65534, 65534), 0);
    EXPECT_EQ(SafeWriteFile(dir / "shared" / "trap", "x").error, SafeWriteError::LinkNotFollowed);
    EXPECT_EQ(ReadAll(dir / "victim"), "keep");
    // Our own link there is followed.
    ASSERT_EQ(::lchown((dir / "shared" / "trap").c_str(), 0, 0), 0);
    EXPECT_TRUE(SafeWriteFile(dir / "shared" / "trap", "x").ok());
}

// Finding the target alone (for an append) writes nothing and comes to what the safe write comes to:
// the same target, or the same refusal in the same words.
TEST_F(SafeWrite, FindingTheTargetWritesNothingAndAgreesWithTheSafeWrite) {
    fs::create_directories(dir / "real");
    WriteAll(dir / "real" / "kept.dat", "old");
    fs::create_symlink("real/kept.dat", dir / "link.dat");
    fs::create_symlink("real/new.dat", dir / "dangling.dat");
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    struct Case {
        const char* path;
        SafeWriteError error;
        const char* target;  // "" when refused
    };
    const Case cases[] = {
        {"real/kept.dat", SafeWriteError::None, "real/kept.dat"},
        {"link.dat", SafeWriteError::None, "real/kept.dat"},
        {"dangling.dat", SafeWriteError::None, "real/new.dat"},
        {"real", SafeWriteError::NotRegularFile, ""},
        {"loop-a", SafeWriteError::InvalidPath, ""},
        {"missing/new.dat", SafeWriteError::TargetNotWritable, ""},
    };
    for (const Case& c : cases) {
        const auto found = plat::FindWriteTarget(dir / c.path);
        EXPECT_EQ(found.error, c.error) << c.path;
        if (*c.target) {
            EXPECT_EQ(fs::weakly_canonical(found.target), fs::weakly_canonical(dir / c.target)) << c.path;
        }
        EXPECT_EQ(Entries(dir),
                  (std::vector<std::string>{"dangling.dat", "link.dat", "loop-a", "loop-b", "real"}));
        EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"kept.dat"});
        EXPECT_EQ(ReadAll(dir / "real" / "kept.dat"), "old");
        if (c.error != SafeWriteError::None) {
            const auto written = SafeWriteFile(dir / c.path, "new");
            EXPECT_EQ(written.error, found.error) << c.path;
            EXPECT_EQ(written.reason, found.reason) << c.path;
        }
    }
    EXPECT_EQ(plat::FindWriteTarget("").error, SafeWriteError::InvalidPath);
}

// ---- what is not a regular file ----------------------------------------------------------------

struct NotAFile {
    const char* name;
    bool throughLink;
};

class SafeWriteRefuses : public SafeWrite, public ::testing::WithParamInterface<NotAFile> {};

// A FIFO (which anyone may make), a folder and a device node (made here as root, or the real
// /dev/full otherwise, where nothing could be replaced anyway) are left as they are.
TEST_P(SafeWriteRefuses, ANodeThatIsNotARegularFile) {
    const std::string kind = GetParam().name;
    fs::path node = dir / "node";
    if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(node.c_str(), 0666), 0);
    } else if (kind == "folder") {
        fs::create_directory(node);
    } else if (IsRoot()) {  // a copy of /dev/full
        if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "no mknod here";
    } else {
        node = "/dev/full";
    }
    fs::path path = node;
    if (GetParam().throughLink) {
        path = dir / "link";
        fs::create_symlink(node, path);
    }
    const auto before = fs::symlink_status(node).type();
    const auto r = SafeWriteFile(path, "data");
    EXPECT_EQ(r.error, SafeWriteError::NotRegularFile);
    EXPECT_NE(r.reason.find("not a regular file"), std::string::npos) << r.reason;
    EXPECT_EQ(fs::symlink_status(node).type(), before);
    if (GetParam().throughLink) {
        EXPECT_TRUE(fs::is_symlink(path));
    }
    std::vector<std::string> left = Entries(dir);
    std::erase(left, "link");
    std::erase(left, "node");
    EXPECT_TRUE(left.empty()) << left.front();
}

INSTANTIATE_TEST_SUITE_P(Nodes, SafeWriteRefuses,
                         ::testing::Values(NotAFile{"fifo", false}, NotAFile{"fifo", true},
                                           NotAFile{"folder", false}, NotAFile{"folder", true},
                                           NotAFile{"device", false}, NotAFile{"device", true}),
                         [](const auto& info) {
                             return std::string(info.param.name) + (info.param.throughLink ? "_link" : "");
                         });

}  // namespace
