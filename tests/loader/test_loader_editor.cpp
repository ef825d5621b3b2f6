// The password popup and the INI editor behind it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "platform/files/safewrite.h"
#include "tests/loader/loader_fixture.h"

using namespace loadertest;
using namespace quillmote;

namespace {

// The exact popup text for a refused entry, blank before the line break included; a damaged
// password file produces the same text, as ADamagedPasswordFileKeepsTheEditorLocked checks.
const char* kWrong = "Wrong password. \nPlease try again.";

// Fixture for the password popup and INI editor tests; each test starts the loader with no sensor
// attached, so only panels, popups and files are exercised.
class Editor : public LoaderTest {
  protected:
    void SetUp() override {
        LoaderTest::SetUp();
        StartWithoutSensor();
    }
    // A right double click on the firmware-update panel opens the password popup; the main panel
    // answers the same event, as later tests show.
    bool OpenPopup() { return plat::test::PanelEvent(fwud(), plat::EVENT_RIGHT_DOUBLE_CLICK); }
    // Committing the text is what runs the password check; the control keeps at most 20
    // characters, so longer input is cut before it is checked.
    bool Enter(const std::string& typed) { return plat::test::CommitText(pwp(), PASSWORDP_PASSWORD, typed); }
    // The real entry is read through ATTR_PASSWORD_VAL, because GetCtrlVal on this control returns
    // only the mask characters.
    std::string Typed() {
        std::string v;
        plat::PasswordCtrl_GetAttribute(pwp(), PASSWORDP_PASSWORD, plat::ATTR_PASSWORD_VAL, v);
        return v;
    }
    // The editor counts as shown only when the INI panel is up and the firmware-update panel has
    // been hidden in its place.
    bool EditorShown() { return plat::PanelVisible(inip()) && !plat::PanelVisible(fwud()); }
    // Shared unlock sequence for tests that begin in the editor: open the popup, enter the
    // delivered password, check that the editor replaced the update panel.
    void OpenEditor() {
        ASSERT_TRUE(OpenPopup());
        ASSERT_TRUE(Enter(kDeliveredPassword));
        ASSERT_TRUE(EditorShown());
    }
};

}  // namespace

// A correct entry closes the popup without any message and puts the editor in place of the
// firmware-update panel; RETURN swaps the two back.
TEST_F(Editor, TheRightPasswordOpensTheEditor) {
    ASSERT_TRUE(OpenPopup());
    EXPECT_TRUE(plat::PanelVisible(pwp()));
    // A freshly opened popup holds no entry.
    EXPECT_EQ(Typed(), "");
    ASSERT_TRUE(Enter(kDeliveredPassword));
    EXPECT_TRUE(EditorShown());
    EXPECT_FALSE(plat::PanelVisible(pwp()));
    // Success shows no popup of its own, so the recorder stays empty.
    EXPECT_TRUE(popups.popups.empty());
    // RETURN leads back
    ASSERT_TRUE(plat::test::Click(inip(), INIFILEP_RETURN));
    EXPECT_TRUE(plat::PanelVisible(fwud()));
    EXPECT_FALSE(plat::PanelVisible(inip()));
}

TEST_F(Editor, WrongEntriesAreRefused) {
    struct Case {
        const char* name;
        std::string typed;
    };
    // Each case misses the delivered password by one kind of difference; the 21-character case is
    // 6 + 15 characters, so the 20-character limit keeps 6 + 14 and the check still fails.
    const Case cases[] = {
        {"wrong word", "eagle"},
        {"letter case differs", "Falcon"},
        {"all capitals", "FALCON"},
        {"a blank behind", "falcon "},
        {"21 characters", std::string(kDeliveredPassword) + std::string(15, 'x')},
        {"empty", ""},
    };
    ASSERT_TRUE(OpenPopup());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Popups are cleared per case so that the count of 1 belongs to this entry alone.
        popups.popups.clear();
        ASSERT_TRUE(Enter(c.typed));
        ASSERT_EQ(popups.popups.size(), 1u);
        EXPECT_EQ(popups.popups[0].title, "ATTENTION!");
        EXPECT_EQ(popups.popups[0].text, kWrong);
        EXPECT_TRUE(plat::PanelVisible(pwp())) << "the popup stays open";
        // substr(0, 20) equals the typed text for every case but the 21-character one, whose last
        // character the control drops.
        EXPECT_EQ(Typed(), c.typed.substr(0, 20)) << "with the entry as typed";
        EXPECT_FALSE(EditorShown());
    }
}

// With a 20-character password stored, typing 21 characters still unlocks: the control drops the
// 21st, so the entry that is checked equals the stored password.
TEST_F(Editor, TwentyOneCharactersCannotBeTyped) {
    const std::string twenty = "abcdefghijklmnopqrst";
    // PasswordFile_Write returns 0 on success, as its other uses in this file show.
    ASSERT_EQ(plat::PasswordFile_Write(PasswordFilePath(), twenty), 0);
    ASSERT_TRUE(OpenPopup());
    ASSERT_TRUE(Enter(twenty + "u"));
    EXPECT_EQ(Typed(), twenty);
    EXPECT_TRUE(EditorShown()) << "the 21st character never reached the entry";
}

TEST_F(Editor, EachOpeningStartsEmptyAndTheEntryIsMasked) {
    ASSERT_TRUE(OpenPopup());
    ASSERT_TRUE(Enter("secret1"));
    std::string shown;
    plat::GetCtrlVal(pwp(), PASSWORDP_PASSWORD, shown);
    // "secret1" has 7 characters, so the field shows 7 mask characters.
    EXPECT_EQ(shown, "*******") << "the field shows the mask, never the entry";
    int mask = 0, max = 0;
    // Mask and maximum length come back as ints; '*' compares as its character code.
    plat::PasswordCtrl_GetAttribute(pwp(), PASSWORDP_PASSWORD, plat::ATTR_PASSWORD_MASK_CHARACTER, mask);
    plat::PasswordCtrl_GetAttribute(pwp(), PASSWORDP_PASSWORD, plat::ATTR_PASSWORD_MAX_LENGTH, max);
    EXPECT_EQ(mask, '*');
    EXPECT_EQ(max, 20);
    // closing the popup with its close box leaves the firmware-update panel shown
    ASSERT_TRUE(plat::test::ClosePanel(pwp()));
    EXPECT_FALSE(plat::PanelVisible(pwp()));
    EXPECT_TRUE(plat::PanelVisible(fwud()));
    // opened again from the main panel: empty
    ASSERT_TRUE(plat::test::PanelEvent(mainp(), plat::EVENT_RIGHT_DOUBLE_CLICK));
    // Reopening, here from the main panel, drops the entry typed before the close box was used.
    EXPECT_EQ(Typed(), "");
}

// While the popup is up, clicks on the update panel and a close of the main panel are refused and
// no quit is requested; only the popup's own field can be reached until it is closed.
TEST_F(Editor, ThePopupIsModal) {
    ASSERT_TRUE(OpenPopup());
    EXPECT_FALSE(plat::test::Click(fwud(), FWUDP_ARM));
    EXPECT_FALSE(plat::test::Click(fwud(), FWUDP_CLEAR));
    EXPECT_FALSE(plat::test::RightClick(fwud(), FWUDP_STATUS));
    EXPECT_FALSE(plat::test::ClosePanel(mainp()));
    EXPECT_FALSE(plat::QuitRequested());
    EXPECT_TRUE(plat::test::CanReach(pwp(), PASSWORDP_PASSWORD));
    ASSERT_TRUE(plat::test::ClosePanel(pwp()));
    // Closing the popup makes the update panel's controls reachable again.
    EXPECT_TRUE(plat::test::CanReach(fwud(), FWUDP_ARM));
}

// The main panel's right double click still opens the popup while the editor is shown, and a
// second correct entry leaves the editor in place.
TEST_F(Editor, ThePopupCanBeOpenedAgainWhileTheEditorIsShown) {
    OpenEditor();
    ASSERT_TRUE(plat::test::PanelEvent(mainp(), plat::EVENT_RIGHT_DOUBLE_CLICK));
    ASSERT_TRUE(Enter(kDeliveredPassword));
    EXPECT_TRUE(EditorShown());
}

TEST_F(Editor, SaveAndLoadThroughTheButtons) {
    OpenEditor();
    // Newlines, double quotes and a 90-dash line test that the comment survives save and load
    // unchanged.
    const std::string comment = "Line one\nLine \"two\"\n" + std::string(90, '-');
    plat::ResetTextBox(inip(), INIFILEP_COMMENT, comment);
    // Cell (4, 2) is the one that SAVE stores as iniFilePageBuf[3] and writes as the line "Page 3
    // = 11", as checked below.
    ASSERT_TRUE(plat::test::EditTableCell(inip(), INIFILEP_PAGES, 4, 2, 11));
    EXPECT_FALSE(plat::test::EditTableCell(inip(), INIFILEP_PAGES, 4, 1, 11))
        << "the backup page row is fixed";
    ASSERT_TRUE(plat::test::CommitValue(inip(), INIFILEP_CREATEBACKUP, 1));
    ASSERT_TRUE(plat::test::CommitValue(inip(), INIFILEP_PROGMEMFIRST, 1));
    ASSERT_TRUE(plat::test::CommitText(inip(), INIFILEP_SPRECFILE, "pm.s19"));
    // The field and iniFileSRecFileBuf both keep only the first 99 of the 120 characters.
    ASSERT_TRUE(plat::test::CommitText(inip(), INIFILEP_SRECFILE, std::string(120, 'w')));  // cut to 99

    // SAVE to a new file
    const std::string path = dir.file("edited.ini");
    // popups.files answers the next file dialogue with this path.
    popups.files = {path};
    ASSERT_TRUE(plat::test::Click(inip(), INIFILEP_SAVE));
    EXPECT_TRUE(popups.contains("Info!", "File has been saved!"));
    EXPECT_EQ(S.iniFilePageBuf[3], 11);
    EXPECT_EQ(S.iniFileSRecFileBuf, std::string(99, 'w'));
    const std::string saved = testsupport::ReadFile(path);
    // Saved lines end in CRLF, so the search includes the carriage return.
    EXPECT_NE(saved.find("Page 3 = 11\r\n"), std::string::npos);

    // SAVE onto an existing file asks first and writes only after yes
    plat::ResetTextBox(inip(), INIFILEP_COMMENT, "changed");
    popups.files = {path};
    // confirm = 0 answers no to the overwrite question: the click ends with that question, gives
    // no result message, and the file keeps its bytes.
    popups.confirm = 0;
    popups.popups.clear();
    ASSERT_TRUE(plat::test::Click(inip(), INIFILEP_SAVE));
    EXPECT_TRUE(popups.contains("ATTENTION!", "File already exist! \nDo you want to select existing file?"));
    EXPECT_EQ(popups.count("message"), 0u);
    EXPECT_EQ(testsupport::ReadFile(path), saved);
    // Each dialogue takes the queued path, so it is queued again before the second click, which
    // answers yes.
    popups.files = {path};
    popups.confirm = 1;
    ASSERT_TRUE(plat::test::Click(inip(), INIFILEP_SAVE));
    EXPECT_NE(testsupport::ReadFile(path).find("Comment = \"changed\""), std::string::npos);

    // LOAD shows exactly the saved values
    testsupport::WriteFile(path, saved);
    // The first saved text was written back above, so LOAD must show the original comment, the
    // 99-character name and page value 11.
    plat::ResetTextBox(inip(), INIFILEP_COMMENT, "");
    plat::SetCtrlVal(inip(), INIFILEP_SRECFILE, "");
    popups.files = {path};
    ASSERT_TRUE(plat::test::Click(inip(), INIFILEP_LOAD));
    std::string got;
    plat::GetCtrlVal(inip(), INIFILEP_COMMENT, got);
    EXPECT_EQ(got, comment);
    plat::GetCtrlVal(inip(), INIFILEP_SRECFILE, got);
    EXPECT_EQ(got, std::string(99, 'w'));
    int page = 0;
    plat::GetTableCellVal(inip(), INIFILEP_PAGES, plat::MakePoint(4, 2), page);
    EXPECT_EQ(page, 11);
    // Load and save report only by popup, never through the status box.
    EXPECT_TRUE(Status().find("File") == std::string::npos)
        << "the editor writes nothing into the status box";

    // cancelled dialogues
    popups.files = {};
    // An empty queue stands for a cancelled dialogue: each button then gives one message, two in
    // all, with the no-file warning among them.
    popups.popups.clear();
    plat::test::Click(inip(), INIFILEP_SAVE);
    plat::test::Click(inip(), INIFILEP_LOAD);
    EXPECT_EQ(popups.count("message"), 2u);
    EXPECT_TRUE(popups.contains("ATTENTION!", "No IniFile was choosen!"));
}

// A path inside a missing folder makes SAVE fail; rfind(..., 0) == 0 checks that the popup text
// starts with the fixed line, and the success popup must be absent.
TEST_F(Editor, ASaveThatFailsSaysSo) {
    OpenEditor();
    popups.files = {dir.file("no-such-dir/x.ini")};
    ASSERT_TRUE(plat::test::Click(inip(), INIFILEP_SAVE));
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
    EXPECT_EQ(popups.popups.back().text.rfind("File has not been saved!\n", 0), 0u);
    EXPECT_FALSE(popups.contains("Info!", "File has been saved!"));
}

namespace {

// A SAVE that the file refuses names the cause in the words every writer uses for it: the
// platform's reason, under "File has not been saved!".
struct RefusedSave {
    // Case name, used for the generated test name and by PrintTo.
    const char* name;
    void (*make)(const testsupport::TempDir& dir);  // what stands at or on the way to "x.ini"
    const char* path;                               // what is chosen, in the program directory
    const char* cause;                              // the message names it
    bool asRoot;                                    // the case gives a link to another user
};

// gtest prints a failing parameter through PrintTo, so the case name appears instead of the
// struct's raw bytes.
void PrintTo(const RefusedSave& c, std::ostream* os) {
    *os << c.name;
}

// Each case builds a different obstacle at the chosen path; the last one needs root and is skipped
// otherwise.
const RefusedSave kRefusedSaves[] = {
    // No write permission bit: refused whoever runs the program, root too.
    {"WriteProtectedFile",
     [](const testsupport::TempDir& d) {
         testsupport::WriteFile(d.file("x.ini"), "old");
         ::chmod(d.file("x.ini").c_str(), 0444);
     },
     "x.ini", "\nThe file cannot be written (write-protected?): ", false},
    {"FolderInItsPlace",
     [](const testsupport::TempDir& d) { std::filesystem::create_directory(d.file("x.ini")); }, "x.ini",
     "\nIt is a folder, not a regular file; it was left as it is and nothing was written.", false},
    {"MissingFolder", [](const testsupport::TempDir&) {}, "no-such-dir/x.ini", "/no-such-dir does not exist.",
     false},
    // Someone else's link in a shared sticky folder (as /tmp) is not followed.
    {"OthersLinkInASharedFolder",
     [](const testsupport::TempDir& d) {
         // Mode 01777 makes the folder writable by everyone and sets the sticky bit.
         std::filesystem::create_directory(d.file("shared"));
         ::chmod(d.file("shared").c_str(), 01777);
         testsupport::WriteFile(d.file("victim.ini"), "old");
         // The link in the shared folder points at victim.ini outside it; the test later checks
         // that victim.ini still reads "old".
         std::filesystem::create_symlink(d.file("victim.ini"), d.file("shared/x.ini"));
         // lchown changes the owner of the link itself, not of its target, and needs root, hence
         // asRoot; an ASSERT here returns only from this lambda.
         ASSERT_EQ(::lchown(d.file("shared/x.ini").c_str(), 65534, 65534), 0);
     },
     "shared/x.ini",
     "\nThe file is a symbolic link in a shared folder that belongs to someone else; it is not followed and "
     "nothing was written.",
     true},
};

class EditorRefusedSave : public Editor, public ::testing::WithParamInterface<RefusedSave> {};

}  // namespace

TEST_P(EditorRefusedSave, NamesTheCause) {
    const RefusedSave& c = GetParam();
    // Cases that need root skip for other users, because the lchown in make would fail.
    if (c.asRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    c.make(dir);
    // An ASSERT inside make returns only from the lambda, so its failure is caught here before the
    // editor is opened.
    ASSERT_FALSE(HasFatalFailure());
    OpenEditor();
    popups.files = {dir.file(c.path)};
    ASSERT_TRUE(plat::test::Click(inip(), INIFILEP_SAVE));
    ASSERT_EQ(popups.count("message"), 1u);
    const std::string& text = popups.popups.back().text;
    EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
    // The message must be exactly the fixed line plus the reason FindWriteTarget gives for the
    // same path, so the editor shares that wording with other writers.
    EXPECT_EQ(text, "File has not been saved!\n" + plat::FindWriteTarget(dir.file(c.path)).reason);
    // The cause substring also checks that FindWriteTarget gives the reason this case expects.
    EXPECT_NE(text.find(c.cause), std::string::npos) << text;
    EXPECT_FALSE(popups.contains("Info!", "File has been saved!"));
    if (c.asRoot) {
        // The link was not followed: its target keeps its content.
        EXPECT_EQ(testsupport::ReadFile(dir.file("victim.ini")), "old");
    }
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Causes, EditorRefusedSave, ::testing::ValuesIn(kRefusedSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// After a successful READ FIRMWARE, loading an INI that holds only a comment clears filereadOK,
// while sRecFileName keeps the full path READ FIRMWARE set.
TEST_F(Editor, LoadOfAFileWithAMissingItemClearsFilereadOK) {
    testsupport::WriteFile(dir.file("fw.s19"), "S9030000FC\n");
    ASSERT_TRUE(ReadFirmware(WriteIni("good.ini", "x", IdentityMap(), 0, 0, "p", "fw.s19")));
    OpenEditor();
    testsupport::WriteFile(dir.file("partial.ini"), "[Comment]\r\nComment = \"only this\"\r\n");
    popups.files = {dir.file("partial.ini")};
    ASSERT_TRUE(plat::test::Click(inip(), INIFILEP_LOAD));
    EXPECT_EQ(S.filereadOK, 0);
    EXPECT_EQ(S.sRecFileName, dir.file("fw.s19")) << "only READ FIRMWARE sets the full paths";
}

// ---- the password file ----

TEST(PasswordFile, TheFirstStartWritesOnlyAHashOfTheDeliveredPassword) {
    // This test drives StartUp and ShutDown itself, twice, in a fresh program directory.
    testsupport::ProgramDir dir(kPanelFile);
    std::filesystem::create_symlink(dir.file("nothing"), dir.file("COM1"));
    testsupport::FastClock fast(20.0);
    ASSERT_EQ(StartUp(), 0);
    const std::string path = dir.file(kPasswordFile);
    const std::string content = testsupport::ReadFile(path);
    // The file holds an Argon2id encoded hash, recognised by its "$argon2id$" prefix, and nowhere
    // the password in clear.
    EXPECT_EQ(content.rfind("$argon2id$", 0), 0u) << content;
    EXPECT_EQ(content.find(kDeliveredPassword), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Masking with 077 keeps the group and other permission bits; all of them must be zero.
    EXPECT_EQ(st.st_mode & 077, 0u) << "readable by the owner only";
    EXPECT_EQ(plat::PasswordFile_Verify(path, kDeliveredPassword), plat::PwFile_Match);
    // a second start keeps the file
    ShutDown();
    ASSERT_EQ(StartUp(), 0);
    // A new hash would differ because of the random salt, so equal bytes show that the second
    // start did not rewrite the file.
    EXPECT_EQ(testsupport::ReadFile(path), content);
    ShutDown();
}

TEST(PasswordFile, WriteAndVerify) {
    testsupport::TempDir t;
    const std::string path = t.file("pw");
    // Verify tells a missing file (PwFile_NoFile), a matching entry (PwFile_Match) and a readable
    // file with a different entry (PwFile_Ok) apart.
    EXPECT_EQ(plat::PasswordFile_Verify(path, "x"), plat::PwFile_NoFile);
    ASSERT_EQ(plat::PasswordFile_Write(path, "Kestrel-7"), 0);
    EXPECT_EQ(plat::PasswordFile_Verify(path, "Kestrel-7"), plat::PwFile_Match);
    // Comparison is case-sensitive, and an empty entry does not match.
    EXPECT_EQ(plat::PasswordFile_Verify(path, "kestrel-7"), plat::PwFile_Ok);
    EXPECT_EQ(plat::PasswordFile_Verify(path, ""), plat::PwFile_Ok);
    // two hashes of one password differ (random salt), both verify
    const std::string first = testsupport::ReadFile(path);
    ASSERT_EQ(plat::PasswordFile_Write(path, "Kestrel-7"), 0);
    EXPECT_NE(testsupport::ReadFile(path), first);
    EXPECT_EQ(plat::PasswordFile_Verify(path, "Kestrel-7"), plat::PwFile_Match);
    // EnsureExists leaves an existing file alone: the old hash is kept, so "other" does not match.
    EXPECT_EQ(plat::PasswordFile_EnsureExists(path, "other"), 0);
    EXPECT_EQ(plat::PasswordFile_Verify(path, "other"), plat::PwFile_Ok);
    // Write refuses an empty password with PwFile_InvalidPassword instead of returning 0.
    EXPECT_EQ(plat::PasswordFile_Write(path, ""), plat::PwFile_InvalidPassword);
    // a damaged file locks
    testsupport::WriteFile(path, "falcon\n");
    // Clear text or an empty file is not a valid hash: Verify reports PwFile_Damaged even for the
    // very text the file holds.
    EXPECT_EQ(plat::PasswordFile_Verify(path, "falcon"), plat::PwFile_Damaged);
    testsupport::WriteFile(path, "");
    EXPECT_EQ(plat::PasswordFile_Verify(path, "falcon"), plat::PwFile_Damaged);
    // not writable: an error, no file
    EXPECT_EQ(plat::PasswordFile_Write(t.file("no-such-dir/pw"), "abc"), plat::PwFile_CannotWrite);
}

// A damaged file refuses even the delivered password, with the ordinary wrong-password popup.
TEST_F(Editor, ADamagedPasswordFileKeepsTheEditorLocked) {
    testsupport::WriteFile(PasswordFilePath(), "garbage\n");
    ASSERT_TRUE(OpenPopup());
    ASSERT_TRUE(Enter(kDeliveredPassword));
    EXPECT_TRUE(popups.contains("ATTENTION!", kWrong));
    EXPECT_FALSE(EditorShown());
}

// The tool reads the new password twice from standard input; printf turns each \n here into a
// newline, stderr is discarded, and exit status 0 means the password was changed.
TEST(PasswordTool, ChangesThePasswordOnlyWhenBothEntriesAgree) {
    testsupport::TempDir t;
    auto run = [&](const std::string& input) {
        const std::string cmd =
            "printf '" + input + "' | " QUILLMOTE_PASSWORD_TOOL " " + t.path() + " 2>/dev/null";
        return std::system(cmd.c_str());
    };
    const std::string path = t.file(kPasswordFile);
    // Matching entries change the password, and the file stores only a hash of it.
    EXPECT_EQ(run("hawk42\\nhawk42\\n"), 0);
    EXPECT_EQ(plat::PasswordFile_Verify(path, "hawk42"), plat::PwFile_Match);
    EXPECT_EQ(testsupport::ReadFile(path).find("hawk42"), std::string::npos);
    const std::string before = testsupport::ReadFile(path);
    // Mismatched, empty and 21-character pairs all fail and leave the file byte for byte as
    // before; 20 characters is the longest accepted, matching the popup's limit.
    EXPECT_NE(run("owl\\nowls\\n"), 0);
    EXPECT_NE(run("\\n\\n"), 0);
    EXPECT_NE(run(std::string(21, 'x') + "\\n" + std::string(21, 'x') + "\\n"), 0);
    EXPECT_EQ(testsupport::ReadFile(path), before);
    EXPECT_EQ(run(std::string(20, 'x') + "\\n" + std::string(20, 'x') + "\\n"), 0);
    EXPECT_EQ(plat::PasswordFile_Verify(path, std::string(20, 'x')), plat::PwFile_Match);
}

// A password file that cannot be written: the command says why, and what is there stays as it was.
TEST(PasswordTool, NamesWhyThePasswordFileCannotBeWritten) {
    // Each case puts something that cannot be written where the password file belongs.
    const struct {
        const char* name;
        void (*put)(const std::string& path);  // what takes the password file's place
        const char* reason;
    } cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "It is a folder, not a regular file; it was left as it is and nothing was written."},
        {"a write-protected file",
         [](const std::string& path) {
             testsupport::WriteFile(path, "old\n");
             ::chmod(path.c_str(), 0444);
         },
         "The file cannot be written (write-protected?): Permission denied."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir t;
        const std::string path = t.file(kPasswordFile);
        c.put(path);
        const std::string errors = t.file("errors.txt");
        // LC_ALL=C keeps the system error text ("Permission denied") in English for the
        // comparison; stderr goes to errors.txt.
        const std::string cmd =
            "printf 'hawk42\\nhawk42\\n' | LC_ALL=C " QUILLMOTE_PASSWORD_TOOL " " + t.path() + " 2>" + errors;
        EXPECT_NE(std::system(cmd.c_str()), 0);
        // The message names the path, says the password is unchanged, then gives the reason on its
        // own line.
        EXPECT_NE(testsupport::ReadFile(errors).find("Cannot write " + path +
                                                     "; the password is unchanged.\n" + c.reason + "\n"),
                  std::string::npos)
            << testsupport::ReadFile(errors);
        // Of the two cases only the write-protected one leaves a regular file, and its old content
        // must survive.
        if (std::filesystem::is_regular_file(path)) {
            EXPECT_EQ(testsupport::ReadFile(path), "old\n");
        }
    }
}

// A changed password refuses the delivered one; once the file is deleted the delivered password
// unlocks again and a new hash of it is written, as the final Verify shows.
TEST_F(Editor, ADeletedPasswordFileStandsForTheDeliveredPasswordAgain) {
    ASSERT_EQ(plat::PasswordFile_Write(PasswordFilePath(), "changed"), 0);
    ASSERT_TRUE(OpenPopup());
    ASSERT_TRUE(Enter(kDeliveredPassword));
    EXPECT_FALSE(EditorShown());
    std::filesystem::remove(PasswordFilePath());
    ASSERT_TRUE(Enter(kDeliveredPassword));
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(plat::PasswordFile_Verify(PasswordFilePath(), kDeliveredPassword), plat::PwFile_Match);
}
