// The password file is written like every other file of the system: through a symbolic link to
// its target, never onto a FIFO or folder, and readable by its owner only.
#include "platform/toolslib/passwordfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace plat;

namespace {

class PasswordFileTest : public ::testing::Test {
  protected:
    // Each test gets its own fresh directory under the system temp folder, so no file names are
    // shared between tests or runs.
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "pwfile-test-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in place inside templ's buffer, so templ holds the
        // created directory's name afterwards.
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(PasswordFileTest, AWriteThroughALinkReplacesItsTargetOwnerOnly) {
    fs::create_directory(dir / "store");
    // The relative target resolves against dir, so the write must create dir/store/pw.
    fs::create_symlink("store/pw", dir / "pw");  // dangling until the first write
    ASSERT_EQ(PasswordFile_Write((dir / "pw").string(), "first"), PwFile_Ok);
    ASSERT_EQ(PasswordFile_Write((dir / "pw").string(), "second"), PwFile_Ok);
    EXPECT_TRUE(fs::is_symlink(dir / "pw"));
    EXPECT_EQ(fs::status(dir / "store" / "pw").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(PasswordFile_Verify((dir / "store" / "pw").string(), "second"), PwFile_Match);
    // The old password no longer matches: Verify reports PwFile_Ok here, not PwFile_Match.
    EXPECT_EQ(PasswordFile_Verify((dir / "pw").string(), "first"), PwFile_Ok);
    // Exactly one entry in store means no temporary file is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "store"), fs::directory_iterator()), 1);
}

TEST_F(PasswordFileTest, AFifoOrFolderIsNotReplaced) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    EXPECT_EQ(PasswordFile_Write((dir / "fifo").string(), "pw"), PwFile_CannotWrite);
    EXPECT_EQ(PasswordFile_Write((dir / "folder").string(), "pw"), PwFile_CannotWrite);
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    // Only the fifo and the folder remain, so the refused writes left no files behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

}  // namespace
