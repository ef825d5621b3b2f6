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
#include <map>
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

// ---- links anywhere on the path ----------------------------------------------------------------

// Every link met while the path is walked, a folder of it as well as the file, and every link in a
// chain or inside what a link says, is followed only when the kernel's rule for shared folders lets
// it: a link in a sticky, world-writable folder must be ours or the folder owner's. The rule is kept
// here whether the kernel keeps it or not (fs.protected_symlinks may be off), so that root's save
// never lands in a file that another user's link leads to.
constexpr uid_t kStranger = 12345;     // owns links that are neither ours nor the folder owner's
constexpr uid_t kFolderOwner = 23456;  // owns the shared folder and some links in it

struct LinkOnTheWay {
    const char* name;
    const char* path;  // what is written, in the scene
    bool followed;     // false: refused, nothing written anywhere
    bool namesLink;    // a refusal names the link on the way (the path itself is no link)
};

void PrintTo(const LinkOnTheWay& c, std::ostream* os) {
    *os << c.path;
}

class SafeWriteLinksOnTheWay : public SafeWrite, public ::testing::WithParamInterface<LinkOnTheWay> {
  protected:
    // victim/      root's folder with x.equ, where every followed path lands
    // st/          sticky and world-writable (1777), owned by kFolderOwner
    // open/        world-writable but not sticky (0777)
    // sticky/      sticky but not world-writable (1755), owned by kFolderOwner
    // plain/       our own folder, with our links into st/
    void SetUp() override {
        SafeWrite::SetUp();
        if (!IsRoot()) GTEST_SKIP() << "needs root to give links to other users";
        for (const char* d : {"victim", "st", "open", "sticky", "plain"})
            fs::create_directory(dir / d);
        WriteAll(dir / "victim" / "x.equ", "keep");
        Folder("st", 01777, kFolderOwner);
        Folder("open", 0777, 0);
        Folder("sticky", 01755, kFolderOwner);
        Link(dir / "victim", "st/foreign", kStranger);
        Link("../victim", "st/foreign-relative", kStranger);
        Link(dir / "victim" / "x.equ", "st/foreign-file", kStranger);
        Link(dir / "victim" / "new-folder", "st/foreign-dangling", kStranger);
        Link(dir / "victim", "st/mine", 0);
        Link(dir / "victim", "st/owners", kFolderOwner);
        Link("foreign", "st/mine-to-foreign", 0);  // our link, then the stranger's
        Link("owners", "st/mine-to-owners", 0);
        Link(dir / "victim", "open/foreign", kStranger);
        Link(dir / "victim", "sticky/foreign", kStranger);
        Link(dir / "st", "plain/to-st", 0);  // the shared folder under another name
        Link(dir / "st" / "foreign", "plain/via-foreign", 0);
        Link(dir / "st" / "foreign" / "x.equ", "plain/into-foreign", 0);
        Link(dir / "st" / "mine" / "x.equ", "plain/into-mine", 0);
        Link("../st/mine-to-foreign/x.equ", "plain/chain-to-foreign", 0);
        scene = Scene();
    }

    void Folder(const char* name, mode_t mode, uid_t owner) {
        ASSERT_EQ(::chown((dir / name).c_str(), owner, owner), 0);
        ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0);
    }
    void Link(const fs::path& to, const char* at, uid_t owner) {
        fs::create_symlink(to, dir / at);
        ASSERT_EQ(::lchown((dir / at).c_str(), owner, owner), 0);
    }
    // Every name in the scene with what it holds: a file's bytes, a link's text.
    std::map<std::string, std::string> Scene() const {
        std::map<std::string, std::string> seen;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string name = e.path().lexically_relative(dir).string();
            seen[name] = e.is_symlink()        ? "-> " + fs::read_symlink(e.path()).string()
                         : e.is_regular_file() ? ReadAll(e.path())
                                               : "folder";
        }
        return seen;
    }
    std::map<std::string, std::string> scene;
};

TEST_P(SafeWriteLinksOnTheWay, FollowedOnlyByTheSharedFolderRule) {
    const LinkOnTheWay& c = GetParam();
    const fs::path path = dir / c.path;
    const auto found = plat::FindWriteTarget(path);
    if (c.followed) {
        ASSERT_TRUE(found.ok()) << found.reason;
        EXPECT_EQ(found.target, fs::canonical(dir / "victim" / "x.equ")) << "no link left in the target";
        const auto written = SafeWriteFile(path, "new");
        ASSERT_TRUE(written.ok()) << written.reason;
        EXPECT_EQ(written.target, found.target);
        scene["victim/x.equ"] = "new";
        EXPECT_EQ(Scene(), scene);
        return;
    }
    EXPECT_EQ(found.error, SafeWriteError::LinkNotFollowed);
    EXPECT_EQ(found.sysError, EACCES);
    EXPECT_TRUE(found.target.empty());
    EXPECT_NE(found.reason.find("a symbolic link in a shared folder that belongs to someone else; it is "
                                "not followed and nothing was written."),
              std::string::npos)
        << found.reason;
    EXPECT_EQ(found.reason.find(dir.string() + "/st/") != std::string::npos, c.namesLink) << found.reason;
    const auto written = SafeWriteFile(path, "new");
    EXPECT_EQ(written.error, found.error);
    EXPECT_EQ(written.reason, found.reason);
    EXPECT_EQ(Scene(), scene) << "nothing written, no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    Scene, SafeWriteLinksOnTheWay,
    ::testing::Values(
        // a folder link in the middle of the path
        LinkOnTheWay{"StrangersFolderLink", "st/foreign/x.equ", false, true},
        LinkOnTheWay{"StrangersRelativeFolderLink", "st/foreign-relative/x.equ", false, true},
        LinkOnTheWay{"StrangersDanglingFolderLink", "st/foreign-dangling/x.equ", false, true},
        LinkOnTheWay{"OwnFolderLink", "st/mine/x.equ", true, false},
        LinkOnTheWay{"FolderOwnersFolderLink", "st/owners/x.equ", true, false},
        LinkOnTheWay{"StrangersLinkInAFolderNotSticky", "open/foreign/x.equ", true, false},
        LinkOnTheWay{"StrangersLinkInAStickyFolderNotWorldWritable", "sticky/foreign/x.equ", true, false},
        // the file itself
        LinkOnTheWay{"StrangersFileLink", "st/foreign-file", false, false},
        // chains: a later link is the stranger's, or one inside what a link says
        LinkOnTheWay{"OwnLinkToAStrangersLink", "st/mine-to-foreign/x.equ", false, true},
        LinkOnTheWay{"OwnLinkToTheFolderOwnersLink", "st/mine-to-owners/x.equ", true, false},
        LinkOnTheWay{"OwnFolderLinkToAStrangersLink", "plain/via-foreign/x.equ", false, true},
        LinkOnTheWay{"OwnFileLinkThroughAStrangersFolderLink", "plain/into-foreign", false, true},
        LinkOnTheWay{"OwnFileLinkThroughAnOwnFolderLink", "plain/into-mine", true, false},
        LinkOnTheWay{"RelativeChainEndingAtAStrangersLink", "plain/chain-to-foreign", false, true},
        // the shared folder reached through a link of ours: its own links are judged all the same
        LinkOnTheWay{"SharedFolderUnderAnotherName", "plain/to-st/foreign/x.equ", false, true},
        LinkOnTheWay{"OwnLinkInSharedFolderUnderAnotherName", "plain/to-st/mine/x.equ", true, false},
        // ".." after a link leads up from where the link led, as the kernel walks it
        LinkOnTheWay{"UpFromAStrangersLink", "st/foreign/../victim/x.equ", false, true},
        LinkOnTheWay{"UpFromAnOwnLink", "st/mine/../victim/x.equ", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Names that are no link: ".", "..", doubled and trailing separators, a file used as a folder.
TEST_F(SafeWrite, PathsAreWalkedNameByNameAsTheKernelWalksThem) {
    fs::create_directories(dir / "a" / "b");
    WriteAll(dir / "a" / "f.dat", "old");
    fs::create_symlink("a/b", dir / "to-b");
    struct Case {
        const char* path;
        SafeWriteError error;
        const char* target;  // "" when refused
    };
    const Case cases[] = {
        {"a/./f.dat", SafeWriteError::None, "a/f.dat"},
        {"a//f.dat", SafeWriteError::None, "a/f.dat"},
        {"a/b/../f.dat", SafeWriteError::None, "a/f.dat"},
        {"to-b/../f.dat", SafeWriteError::None, "a/f.dat"},  // up from where the link led
        {"to-b/new.dat", SafeWriteError::None, "a/b/new.dat"},
        {"a/..", SafeWriteError::NotRegularFile, ""},
        {".", SafeWriteError::NotRegularFile, ""},
        {"to-b", SafeWriteError::NotRegularFile, ""},
        {"a/f.dat/", SafeWriteError::TargetNotWritable, ""},
        {"a/f.dat/x", SafeWriteError::TargetNotWritable, ""},
        {"a/missing/x", SafeWriteError::TargetNotWritable, ""},
        {"a/new/", SafeWriteError::TargetNotWritable, ""},
    };
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    for (const Case& c : cases) {
        for (const fs::path& path : {dir / c.path, fs::path(c.path)}) {
            const auto found = plat::FindWriteTarget(path);
            EXPECT_EQ(found.error, c.error) << path;
            if (*c.target) {
                EXPECT_EQ(fs::absolute(found.target).lexically_normal(), dir / c.target) << path;
            }
            EXPECT_EQ(found.reason.empty(), c.error == SafeWriteError::None) << path;
        }
    }
    fs::current_path(cwd);
    EXPECT_EQ(ReadAll(dir / "a" / "f.dat"), "old");
    EXPECT_EQ(Entries(dir / "a"), (std::vector<std::string>{"b", "f.dat"}));
    EXPECT_TRUE(fs::is_empty(dir / "a" / "b"));
}

// ---- what is not a regular file ----------------------------------------------------------------

struct NotAFile {
    const char* name;
    bool throughLink;
};
void PrintTo(const NotAFile& c, std::ostream* os) {
    *os << "a " << c.name << (c.throughLink ? " reached through a link" : "");
}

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
