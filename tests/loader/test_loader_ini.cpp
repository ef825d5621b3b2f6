// The update INI file: written byte for byte in its format, read back, missing items and damaged
// lines; READ FIRMWARE's checks of the file and of the S-record files it names.
#include "tests/loader/loader_fixture.h"

using namespace loadertest;
using namespace quillmote;

namespace {

// Runs without a sensor. The base SetUp runs first, so the fixture's directory and panels exist
// before StartWithoutSensor.
class IniFile : public LoaderTest {
  protected:
    void SetUp() override {
        LoaderTest::SetUp();
        StartWithoutSensor();
    }
    // The editor's fields.
    void Fields(const std::string& comment, const std::vector<int>& pages, int createBackup, int progMemFirst,
                const std::string& pFile, const std::string& sFile) {
        plat::ResetTextBox(inip(), INIFILEP_COMMENT, comment);
        for (int c = 1; c <= 16; ++c)
            plat::SetTableCellVal(inip(), INIFILEP_PAGES, plat::MakePoint(c, 2),
                                  pages[static_cast<std::size_t>(c - 1)]);
        plat::SetCtrlVal(inip(), INIFILEP_CREATEBACKUP, createBackup);
        plat::SetCtrlVal(inip(), INIFILEP_PROGMEMFIRST, progMemFirst);
        plat::SetCtrlVal(inip(), INIFILEP_SPRECFILE, pFile);
        plat::SetCtrlVal(inip(), INIFILEP_SRECFILE, sFile);
    }
    std::string Text(int control) {
        std::string s;
        plat::GetCtrlVal(inip(), control, s);
        return s;
    }
    int Int(int control) {
        // Starts at -7, a value no check expects, so a read that leaves v unchanged cannot pass by
        // chance.
        int v = -7;
        plat::GetCtrlVal(inip(), control, v);
        return v;
    }
    // Reads row 2, columns 1 to 16, back into indexes 0 to 15.
    std::vector<int> PageRow() {
        std::vector<int> v;
        for (int c = 1; c <= 16; ++c) {
            int x = 0;
            plat::GetTableCellVal(inip(), INIFILEP_PAGES, plat::MakePoint(c, 2), x);
            v.push_back(x);
        }
        return v;
    }
    std::string Save(const std::string& name) {
        // SaveIniFile writes to S.iniFileFileName and must return 0. The bytes written are
        // returned for comparison.
        S.iniFileFileName = dir.file(name);
        EXPECT_EQ(SaveIniFile(), 0);
        return testsupport::ReadFile(S.iniFileFileName);
    }
    void Load(const std::string& name) {
        S.iniFileFileName = dir.file(name);
        // Set to 1 first, so a 0 after LoadIniFile shows that this load cleared it.
        S.filereadOK = 1;
        LoadIniFile();
    }
};

// The file the loader writes for a typical update, byte for byte.
const std::string kGolden =
    "[Comment]\r\n"
    "Comment = \"Firmware 6.3 for colour sensors\"\r\n"
    "\r\n"
    "[Page]\r\n"
    "Page 0 = 0\r\nPage 1 = 1\r\nPage 2 = 2\r\nPage 3 = 3\r\nPage 4 = 4\r\nPage 5 = 5\r\nPage 6 = 6\r\n"
    "Page 7 = 7\r\nPage 8 = 8\r\nPage 9 = 9\r\nPage 10 = 10\r\nPage 11 = 11\r\nPage 12 = 12\r\nPage 13 = "
    "13\r\n"
    "Page 14 = -1\r\nPage 15 = -1\r\n"
    "\r\n"
    "[Program Memory]\r\n"
    "Program Memory First = 0\r\n"
    "\r\n"
    "[EEPROM]\r\n"
    "Create EEPROM Backup = 1\r\n"
    "\r\n"
    "[File Names]\r\n"
    "P.S Record File = \"No file name available\"\r\n"
    "S Record File = \"QV63_app.s19\"\r\n"
    "\r\n";

// Pages 0 to 13 map to themselves and pages 14 and 15 to -1, matching kGolden's page lines.
std::vector<int> GoldenPages() {
    std::vector<int> v;
    for (int k = 0; k < 14; ++k)
        v.push_back(k);
    v.push_back(-1);
    v.push_back(-1);
    return v;
}

}  // namespace

TEST_F(IniFile, TheDefaultLayoutIsWrittenByteForByte) {
    Fields("Firmware 6.3 for colour sensors", GoldenPages(), 1, 0, "No file name available", "QV63_app.s19");
    EXPECT_EQ(Save("IniFile.ini"), kGolden);
    // Saving also updates the globals, not only the file.
    EXPECT_EQ(S.iniFileCreateEEBackup, 1);
    EXPECT_EQ(S.iniFilePageBuf[14], -1);
    // and read back into the fields and the globals
    Fields("", std::vector<int>(16, 7), 0, 0, "", "");
    Load("IniFile.ini");
    EXPECT_EQ(S.filereadOK, 1);
    EXPECT_EQ(Text(INIFILEP_COMMENT), "Firmware 6.3 for colour sensors");
    EXPECT_EQ(PageRow(), GoldenPages());
    EXPECT_EQ(Int(INIFILEP_CREATEBACKUP), 1);
    EXPECT_EQ(Int(INIFILEP_PROGMEMFIRST), 0);
    EXPECT_EQ(Text(INIFILEP_SPRECFILE), "No file name available");
    EXPECT_EQ(Text(INIFILEP_SRECFILE), "QV63_app.s19");
    EXPECT_EQ(S.iniFileSRecFileBuf, "QV63_app.s19");
}

TEST_F(IniFile, ValuesThatNeedEscapingOrSplittingRoundTrip) {
    struct Case {
        const char* name;
        std::string comment;
        // Shows how the comment is escaped, and that more than 80 characters are split into
        // numbered items of at most 80 (81 gives Line0001 with 80 and Line0002 with 1).
        std::string commentLines;  // how the comment is written ("" = not checked)
    };
    const std::string s80(80, 'a');
    const std::string s81 = std::string(80, 'b') + "c";
    const Case cases[] = {
        {"line breaks and quotes", "first line\nsecond \"quoted\" line\n\tand a tab",
         "Comment = \"first line\\nsecond \\\"quoted\\\" line\\n\\tand a tab\"\r\n"},
        {"backslashes and control characters", "C:\\fw\\new\x01\x1f end",
         "Comment = \"C:\\\\fw\\\\new\\x01\\x1f end\"\r\n"},
        {"exactly 80 characters stay one item", s80, "Comment = \"" + s80 + "\"\r\n"},
        {"81 characters are split", s81,
         "Comment Line0001 = \"" + std::string(80, 'b') + "\"\r\nComment Line0002 = \"c\"\r\n"},
        {"a long comment with escapes", std::string(100, 'x') + "\n" + std::string(150, 'y') + "\"", ""},
        {"511 characters", std::string(511, 'z'), ""},
        {"blank at both ends", "  padded  ", "Comment = \"  padded  \"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file names hold a quote and a backslash, so their escaping round-trips along with
        // the comment's. Program memory first is 1 here.
        Fields(c.comment, GoldenPages(), 0, 1, "p \"1\".s19", "f\\2.s19");
        const std::string file = Save("round.ini");
        if (!c.commentLines.empty()) {
            // The written comment items must sit exactly between the "[Comment]" header and the
            // blank line before "[Page]".
            EXPECT_NE(file.find("[Comment]\r\n" + c.commentLines + "\r\n[Page]"), std::string::npos) << file;
        }
        // The file starts with '[', so at is never 0 and file[at - 1] stays in range.
        for (std::size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 1))
            ASSERT_EQ(file[at - 1], '\r') << "every line ends with CR LF";
        // Other values first (3 and 5) so the load must restore every field.
        Fields("", std::vector<int>(16, 3), 5, 5, "", "");
        Load("round.ini");
        EXPECT_EQ(S.filereadOK, 1);
        EXPECT_EQ(Text(INIFILEP_COMMENT), c.comment);
        EXPECT_EQ(S.iniFileCommentBuf, c.comment);
        EXPECT_EQ(Text(INIFILEP_SPRECFILE), "p \"1\".s19");
        EXPECT_EQ(Text(INIFILEP_SRECFILE), "f\\2.s19");
        EXPECT_EQ(Int(INIFILEP_PROGMEMFIRST), 1);
        EXPECT_EQ(PageRow(), GoldenPages());
    }
}

// 600 characters are written and only the first 511 come back.
TEST_F(IniFile, ACommentLongerThan511CharactersIsCut) {
    Fields(std::string(600, 'q'), GoldenPages(), 0, 0, "a", "b");
    const std::string file = Save("long.ini");
    Load("long.ini");
    EXPECT_EQ(Text(INIFILEP_COMMENT), std::string(511, 'q'));
}

TEST_F(IniFile, MissingItemsGetTheirDefaultsAndClearFilereadOK) {
    // Removes one piece from kGolden. The EXPECT catches a piece that is not in it, which would
    // otherwise leave the file whole.
    auto without = [](const std::string& piece) {
        std::string t = kGolden;
        const auto at = t.find(piece);
        EXPECT_NE(at, std::string::npos) << piece;
        return t.erase(at, piece.size());
    };
    struct Drop {
        const char* name;
        std::string piece;
    };
    const Drop drops[] = {
        {"no EEPROM section", "[EEPROM]\r\nCreate EEPROM Backup = 1\r\n\r\n"},
        {"no comment", "Comment = \"Firmware 6.3 for colour sensors\"\r\n"},
        {"no page 7", "Page 7 = 7\r\n"},
        {"no firmware file", "S Record File = \"QV63_app.s19\"\r\n"},
        {"no program memory flag", "Program Memory First = 0\r\n"},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        testsupport::WriteFile(dir.file("missing.ini"), without(d.piece));
        Load("missing.ini");
        EXPECT_EQ(S.filereadOK, 0);
        // Only the dropped item takes its default: backup 0, "No Comment", page -1 or "No file
        // name available". Every other item keeps kGolden's value, and filereadOK becomes 0 in
        // each case.
        const bool eeprom = std::string(d.name) == "no EEPROM section";
        EXPECT_EQ(Int(INIFILEP_CREATEBACKUP), eeprom ? 0 : 1);
        EXPECT_EQ(Text(INIFILEP_COMMENT),
                  std::string(d.name) == "no comment" ? "No Comment" : "Firmware 6.3 for colour sensors");
        EXPECT_EQ(PageRow()[7], std::string(d.name) == "no page 7" ? -1 : 7);
        EXPECT_EQ(Text(INIFILEP_SRECFILE),
                  std::string(d.name) == "no firmware file" ? "No file name available" : "QV63_app.s19");
        // kGolden already has 0 here, so this holds whether or not the flag was dropped.
        EXPECT_EQ(Int(INIFILEP_PROGMEMFIRST), 0);
    }
    // a file that is not there: every default
    Load("not-there.ini");
    EXPECT_EQ(S.filereadOK, 0);
    EXPECT_EQ(Text(INIFILEP_COMMENT), "No Comment");
    // With no file at all, every page defaults to -1.
    EXPECT_EQ(PageRow(), std::vector<int>(16, -1));
    EXPECT_EQ(Text(INIFILEP_SPRECFILE), "No file name available");
}

TEST_F(IniFile, DamagedLinesAndHandEditedNames) {
    const std::string t =
        "Orphan = 1\r\n"  // before any section: ignored
        "; a comment line\r\n"
        "  [ comment ]  \r\n"  // names compare without case and blanks
        "COMMENT=\"hand edited\"\r\n"
        "garbage without equals sign\r\n"
        "[Page]\r\n"
        "page 0 = 4\r\n"
        "Page 1 =\r\n"      // empty value: missing
        "Page 2 = two\r\n"  // not a number: missing
        " Page 3 =   9   \r\n"
        "= 5\r\n"                   // empty name: ignored
        "Page 4 = 4\nPage 5 = 5\n"  // LF only
        "Page 6 = 6\r\nPage 7 = 7\r\nPage 8 = 8\r\nPage 9 = 9\r\nPage 10 = 10\r\nPage 11 = 11\r\n"
        "Page 12 = 12\r\nPage 13 = 13\r\nPage 14 = 14\r\nPage 15 = 99999\r\n"
        "[program memory]\r\nprogram memory first = 2\r\n"
        "[EEPROM]\r\nCreate EEPROM Backup = 1\r\n"
        "[File Names]\r\nP.S Record File = \"pm.s19\"\r\nS Record File = \"" +
        std::string(150, 'n') + "\"\r\n";
    testsupport::WriteFile(dir.file("damaged.ini"), t);
    Load("damaged.ini");
    // Lines that are ignored do not clear filereadOK. Only missing items do, here pages 1 and 2.
    EXPECT_EQ(S.filereadOK, 0) << "pages 1 and 2 are missing";
    EXPECT_EQ(Text(INIFILEP_COMMENT), "hand edited");
    const std::vector<int> pages = PageRow();
    EXPECT_EQ(pages[0], 4);
    EXPECT_EQ(pages[1], -1);
    EXPECT_EQ(pages[2], -1);
    EXPECT_EQ(pages[3], 9);
    EXPECT_EQ(pages[5], 5);
    // No range check: 99999 is taken as written.
    EXPECT_EQ(pages[15], 99999);
    EXPECT_EQ(Int(INIFILEP_PROGMEMFIRST), 2);  // taken as it is; only 1 counts as on
    // A 150-character name comes back as its first 99 characters.
    EXPECT_EQ(Text(INIFILEP_SRECFILE), std::string(99, 'n'));
    EXPECT_EQ(Text(INIFILEP_SPRECFILE), "pm.s19");
}

// ---- READ FIRMWARE ----

TEST_F(IniFile, ReadFirmwareChecksTheFileAndItsSRecordFiles) {
    testsupport::WriteFile(dir.file("fw.s19"), Join(FirmwareLines(2)));
    // Program memory is not first, so the missing pm.s19 is not needed, and only fw.s19 must
    // exist.
    const std::string ini = WriteIni("update.ini", "Version 6.3", IdentityMap(), 0, 1, "pm.s19", "fw.s19");
    std::size_t mark = Status().size();
    ASSERT_TRUE(ReadFirmware(ini));
    EXPECT_EQ(StatusSince(mark), "\nFile loaded: \n" + ini + "\n" + "\nVersion 6.3\n" +
                                     "\nFile read OK! \nPress ARM QUILLMOTE to start firmware update.\n");
    EXPECT_EQ(S.sRecFileName, dir.file("fw.s19"));
    EXPECT_EQ(S.spRecFileName, dir.file("pm.s19"));
    EXPECT_EQ(popups.popups.back().title, "IniFile");
    EXPECT_EQ(popups.popups.back().text, "IniFile.ini");

    // cancelled
    popups.files = {};
    mark = Status().size();
    plat::test::Click(fwud(), FWUDP_READFW);
    // A cancelled dialog clears filereadOK, so ARM will refuse afterwards.
    EXPECT_EQ(StatusSince(mark), "\nATTENTION! \nNo IniFile was choosen!\n");
    EXPECT_EQ(S.filereadOK, 0);

    // program memory first, but its file is missing; the firmware file is missing too
    const std::string ini2 = WriteIni("two.ini", "x", IdentityMap(), 1, 0, "pm.s19", "gone.s19");
    mark = Status().size();
    EXPECT_FALSE(ReadFirmware(ini2));
    auto missing = [](const std::string& name) {
        return "\nATTENTION! \nCould not load File:\n" + name +
               "\nFile does not exist or is damaged!\nFirmware update can not be done!\nMake sure that the s "
               "record "
               "file is in the same directory like the IniFile.\n";
    };
    EXPECT_EQ(StatusSince(mark), "\nFile loaded: \n" + ini2 + "\n" + missing("pm.s19") + missing("gone.s19"));

    // an incomplete INI file
    testsupport::WriteFile(dir.file("bad.ini"), "[Comment]\r\nComment = \"x\"\r\n");
    mark = Status().size();
    EXPECT_FALSE(ReadFirmware(dir.file("bad.ini")));
    EXPECT_EQ(StatusSince(mark),
              "\nATTENTION! \nCould not load File:\n" + dir.file("bad.ini") +
                  "\nFile is not complete or damaged!\nFirmware update can not be done!\n");
}

TEST_F(IniFile, SRecordNamesMustBeNamesInTheIniFilesDirectory) {
    std::filesystem::create_directories(dir.file("sub"));
    // Both files exist, so each refusal below comes from the form of the name, not from a missing
    // file.
    testsupport::WriteFile(dir.file("fw.s19"), "S9030000FC\n");
    testsupport::WriteFile(dir.file("sub/fw.s19"), "S9030000FC\n");
    struct Case {
        const char* name;
        std::string inFile;  // as written in the INI file (escaped)
        std::string sFile;   // the name it stands for
    };
    const Case cases[] = {
        {"sub-directory", "sub/fw.s19", "sub/fw.s19"},        {"parent directory", "../fw.s19", "../fw.s19"},
        {"backslash path", "sub\\\\fw.s19", "sub\\fw.s19"},   {"dots", "..", ".."},
        {"absolute", dir.file("fw.s19"), dir.file("fw.s19")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ini = WriteIni("sub/names.ini", "x", IdentityMap(), 0, 0, "pm.s19", c.inFile);
        const std::size_t mark = Status().size();
        EXPECT_FALSE(ReadFirmware(ini));
        EXPECT_NE(StatusSince(mark).find("\nATTENTION! \nInvalid s record file name:\n" + c.sFile + "\n"),
                  std::string::npos)
            << StatusSince(mark);
        // After a refusal no firmware file name is kept.
        EXPECT_TRUE(S.sRecFileName.empty());
    }
    // A program-memory name that is not used (program memory not first) is no reason to refuse.
    const std::string ini = WriteIni("ok.ini", "x", IdentityMap(), 0, 0, "../pm.s19", "fw.s19");
    // With program memory not first, the parent-directory name is not checked, and spRecFileName
    // stays empty.
    EXPECT_TRUE(ReadFirmware(ini));
    EXPECT_TRUE(S.spRecFileName.empty());
    // ... but it is when the program memory goes first
    const std::string ini2 = WriteIni("pm.ini", "x", IdentityMap(), 1, 0, "../pm.s19", "fw.s19");
    EXPECT_FALSE(ReadFirmware(ini2));
}

TEST_F(IniFile, APathThatDoesNotFitIsRefusedNotCut) {
    // a directory deep enough that directory + name passes 259 characters
    std::string deep = dir.path();
    // Adds 11 characters per step until the directory reaches at least 240. With "/" and a
    // 30-character name the path passes 259 characters.
    while (deep.size() < 240)
        deep += "/dddddddddd";
    std::filesystem::create_directories(deep);
    const std::string name(30, 'f');
    testsupport::WriteFile(deep + "/" + name, "S9030000FC\n");
    // Built like kGolden, with every item present, so only the path length can cause the refusal.
    std::string t = "[Comment]\r\nComment = \"x\"\r\n\r\n[Page]\r\n";
    for (int k = 0; k < 16; ++k)
        t += "Page " + std::to_string(k) + " = " + std::to_string(k) + "\r\n";
    t += "\r\n[Program Memory]\r\nProgram Memory First = 0\r\n\r\n[EEPROM]\r\nCreate EEPROM Backup = "
         "0\r\n\r\n";
    t += "[File Names]\r\nP.S Record File = \"p\"\r\nS Record File = \"" + name + "\"\r\n\r\n";
    testsupport::WriteFile(deep + "/u.ini", t);
    const std::size_t mark = Status().size();
    EXPECT_FALSE(ReadFirmware(deep + "/u.ini"));
    EXPECT_NE(StatusSince(mark).find("\nATTENTION! \nPath of s record file is too long:\n" + deep + "/" +
                                     name + "\n"),
              std::string::npos)
        << StatusSince(mark);
    EXPECT_TRUE(S.sRecFileName.empty());
}

TEST_F(IniFile, AFlagOtherThanOneCountsAsOff) {
    testsupport::WriteFile(dir.file("fw.s19"), "S9030000FC\n");
    // "Program Memory First" 2 with a missing program-memory file: not required
    ASSERT_TRUE(ReadFirmware(WriteIni("flags.ini", "x", IdentityMap(), 2, 2, "missing.s19", "fw.s19")))
        << Status();
    // The values are stored as read, not narrowed to 0 or 1.
    EXPECT_EQ(S.iniFileProgMemFirst, 2);
    EXPECT_EQ(S.iniFileCreateEEBackup, 2);
}
