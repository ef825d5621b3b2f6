// EEPROM backup and restore against the simulated sensor over a pseudo-terminal.
#include <filesystem>
#include <sstream>

#include <sys/stat.h>

#include "tests/loader/loader_fixture.h"

using namespace loadertest;
using quillmote::S;
using sim::Fault;

namespace {

// Exact status-box endings of the four outcomes; StatusSince comparisons depend on every blank and
// line break.
const char* kBackupOk = " \nSuccess! \nBackup File has been created! \n";
const char* kBackupFailed = " \nFailure! \nNo Backup File has been created! \n";
const char* kRestoreOk = " \nSuccess! \nBackup File has been saved to EEPROM!\n";
const char* kRestoreFailed = " \nFailure! \nBackup File has not been saved to EEPROM!\n";

// A backup file as the loader writes it: 16 lines, one page each, words separated by tabs.
std::string BackupText(std::uint16_t (*word)(int page, int w), int pages = 16) {
    // For each page, 256 words with a tab after words 0 to 254 and CRLF after word 255; 16 pages
    // give 4096 numbers, and fewer pages make a short file for
    // AShortBackupFileIsNeverWrittenToTheSensor.
    std::string t;
    for (int p = 0; p < pages; ++p) {
        for (int w = 0; w < 256; ++w) {
            // Words are written in decimal: Restored(1, 0) = 0x8100 becomes "33024".
            t += std::to_string(word(p, w));
            t += w == 255 ? "\r\n" : "\t";
        }
    }
    return t;
}
// Every word gets its own value from page and word: page 3, word 1 is 0x8000 + 768 + 1 = 0x8301.
std::uint16_t Restored(int page, int w) {
    return static_cast<std::uint16_t>(0x8000 + page * 256 + w);
}

// Fixture with the simulated sensor connected and its pages filled; Original(p, w) is what
// EveryWordOfEveryPageReachesTheBackupFile reads back from them.
class Eeprom : public LoaderTest {
  protected:
    void SetUp() override {
        LoaderTest::SetUp();
        // The write-back ends with a jump order; here the sensor answers it and stays in its application.
        sim::BootScript script;
        script.enterOnJump = false;
        sensor.setBootScript(script);
        StartWithSensor();
        FillSensorPages();
    }
    // Queues the file answer, clears the sensor's request log, clicks READ EEPROM and returns the
    // status length from before the click, so StatusSince(mark) holds only this run's output.
    std::size_t ReadBackup(const std::string& path) {
        popups.files = {path};
        sensor.clearLog();
        const std::size_t mark = Status().size();
        EXPECT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_READEEPROM));
        return mark;
    }
    // A loaded update INI file with this page map, so that SAVE EEPROM may run.
    void LoadMap(const std::vector<int>& map) {
        // The INI names fw.s19, so that file is written before READ FIRMWARE reads the INI.
        testsupport::WriteFile(dir.file("fw.s19"), Join(FirmwareLines(2)));
        ASSERT_TRUE(ReadFirmware(WriteIni("map.ini", "map", map, 0, 0, "pm.s19", "fw.s19"))) << Status();
    }
    // Same pattern for SAVE EEPROM; the chosen file is the backup that is sent to the sensor.
    std::size_t SaveBackup(const std::string& path) {
        popups.files = {path};
        sensor.clearLog();
        const std::size_t mark = Status().size();
        EXPECT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_SAVEEEPROM));
        return mark;
    }
    // Sensor page p holds `word` for every word.
    ::testing::AssertionResult PageIs(int p, std::uint16_t (*word)(int, int), int asPage) {
        const auto page = sensor.page(p);
        // Stops at the first differing word and names page, word and value in the failure.
        for (int w = 0; w < 256; ++w)
            if (page[w] != word(asPage, w))
                return ::testing::AssertionFailure() << "page " << p << " word " << w << ": " << page[w];
        return ::testing::AssertionSuccess();
    }
};

std::uint16_t Original(int page, int w) {
    return Pattern(page, w);
}

}  // namespace

// 16 pages × 256 words = 4096 words, read in frames of 8 words: 512 frames and one dot per frame.
TEST_F(Eeprom, EveryWordOfEveryPageReachesTheBackupFile) {
    const std::string path = dir.file("EEPROM_Backup.dat");
    const std::size_t mark = ReadBackup(path);
    EXPECT_EQ(StatusSince(mark),
              "\nEEPROM data will be read from sensor.\n" + std::string(512, '.') + kBackupOk);
    EXPECT_EQ(testsupport::ReadFile(path), BackupText(Original));
    // backupEEBuf is page by page: index 300 is page 1, word 44.
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(S.backupEEBuf[i], Original(i / 256, i % 256));
    // 512 read frames of 8 words, page by page, block by block
    const auto requests = sensor.requests();
    ASSERT_EQ(requests.size(), 512u);
    // Frame i asks for 8 words at 0x1000 + 8 * i; frame 32 starts page 1 at 0x1100, so page p
    // begins at 0x1000 + 256 * p.
    for (int i = 0; i < 512; ++i) {
        EXPECT_EQ(requests[i].order(), 184);
        EXPECT_EQ(requests[i].word(2), 0x1000 + 8 * i);
        EXPECT_EQ(requests[i].word(3), 8);
    }
    // After success the chosen path is shown in the backup-file display.
    std::string shown;
    plat::GetCtrlVal(fwud(), quillmote::FWUDP_BACKUPFILE, shown);
    EXPECT_EQ(shown, path);
    // No .tmp file remains next to the target once the backup is done.
    EXPECT_FALSE(testsupport::FileExists(path + ".tmp"));
}

// The backup goes where the user points: through a symbolic link into the file it names (the link
// stays a link), and never onto something that is not a regular file.
TEST_F(Eeprom, ABackupThroughALinkUpdatesItsTargetAndKeepsTheLink) {
    std::filesystem::create_directory(dir.file("store"));
    testsupport::WriteFile(dir.file("store/EEPROM_Backup.dat"), "old backup\n");
    // The link target is relative to the link's own folder.
    std::filesystem::create_symlink("store/EEPROM_Backup.dat", dir.file("EEPROM_Backup.dat"));
    const std::size_t mark = ReadBackup(dir.file("EEPROM_Backup.dat"));
    EXPECT_EQ(StatusSince(mark),
              "\nEEPROM data will be read from sensor.\n" + std::string(512, '.') + kBackupOk);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("EEPROM_Backup.dat")));
    EXPECT_EQ(testsupport::ReadFile(dir.file("store/EEPROM_Backup.dat")), BackupText(Original));
    // A single entry in store means no temporary file or second copy was left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("store")),
                            std::filesystem::directory_iterator()),
              1);
}

// A FIFO at the path is refused: the status names the path and "not a regular file", the FIFO
// stays, and no .tmp file is left in the folder.
TEST_F(Eeprom, ABackupOntoAFifoIsRefusedAndReportedAsAFailure) {
    const std::string fifo = dir.file("EEPROM_Backup.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const std::size_t mark = ReadBackup(fifo);
    const std::string log = StatusSince(mark);
    EXPECT_NE(log.find("\nATTENTION! \nCould not write File:\n" + fifo + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("not a regular file"), std::string::npos) << log;
    EXPECT_NE(log.find(kBackupFailed), std::string::npos) << log;
    EXPECT_EQ(log.find("Success!"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Write-protected means no write permission bit, whoever runs the program (root too, as CI runs).
TEST_F(Eeprom, ABackupOntoAWriteProtectedFileIsRefusedAndReportedAsAFailure) {
    const std::string path = dir.file("EEPROM_Backup.dat");
    testsupport::WriteFile(path, "old backup\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::size_t mark = ReadBackup(path);
    const std::string log = StatusSince(mark);
    EXPECT_NE(log.find("\nATTENTION! \nCould not write File:\n" + path + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("write-protected"), std::string::npos) << log;
    EXPECT_NE(log.find(kBackupFailed), std::string::npos) << log;
    EXPECT_EQ(log.find("Success!"), std::string::npos) << log;
    EXPECT_EQ(testsupport::ReadFile(path), "old backup\n");
    // Permissions stay 0444: read for owner, group and others, nothing else.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                  std::filesystem::perms::others_read);
}

// Backup, wipe the sensor with fillMemory(0), then restore through an identity map; every page
// must hold its original words again.
TEST_F(Eeprom, BackupAndRestoreRoundTripThroughTheSensor) {
    const std::string path = dir.file("EEPROM_Backup.dat");
    ReadBackup(path);
    sensor.fillMemory(0);
    LoadMap(IdentityMap());
    const std::size_t mark = SaveBackup(path);
    // 16 pages × 32 write frames give 512 dots; erase frames add none.
    EXPECT_EQ(StatusSince(mark),
              "\nEEPROM data will be send to sensor.\n" + std::string(16 * 32, '.') + kRestoreOk);
    for (int p = 0; p < 16; ++p)
        EXPECT_TRUE(PageIs(p, Original, p));
    // per page one erase and 32 writes of 8 words, then the jump order
    const auto requests = sensor.requests();
    // 16 × 33 + 1 = 529 frames: per page one erase (order 180) at the page address and 32 writes
    // (order 182) of 8 words, then one jump (order 187).
    ASSERT_EQ(requests.size(), 16u * 33 + 1);
    EXPECT_EQ(requests[0].order(), 180);
    EXPECT_EQ(requests[0].word(2), 0x1000);
    EXPECT_EQ(requests[1].order(), 182);
    EXPECT_EQ(requests[1].word(3), 8);
    EXPECT_EQ(requests.back().order(), 187);
}

// map[i] is the sensor page for backup page i; -1 and 99 are skipped. Backup pages 0, 3, 9 and 10
// are written (4 × 32 dots), erasing 0x1000 + 0x100 × target in backup order: 0x1000, 0x1500, then
// 0x1C00 twice, so page 12 ends with page 10's words.
TEST_F(Eeprom, ThePageMapSkipsAndMovesPages) {
    testsupport::WriteFile(dir.file("restore.dat"), BackupText(Restored));
    std::vector<int> map(16, -1);
    map[3] = 5;  // backup page 3 goes to sensor page 5
    map[0] = 0;
    map[7] = 99;  // outside 0..15: not written
    map[9] = 12;
    map[10] = 12;  // two entries with one target: the later one wins
    LoadMap(map);
    const std::size_t mark = SaveBackup(dir.file("restore.dat"));
    EXPECT_EQ(StatusSince(mark),
              "\nEEPROM data will be send to sensor.\n" + std::string(4 * 32, '.') + kRestoreOk);
    EXPECT_TRUE(PageIs(0, Restored, 0));
    EXPECT_TRUE(PageIs(5, Restored, 3));
    EXPECT_TRUE(PageIs(12, Restored, 10));
    // Every page not targeted keeps its original words, page 3 included, whose data went to page
    // 5.
    for (int p : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 13, 14, 15})
        EXPECT_TRUE(PageIs(p, Original, p));
    std::vector<int> erased;
    for (const auto& r : sensor.requests())
        if (r.order() == 180) erased.push_back(r.word(2));
    EXPECT_EQ(erased, (std::vector<int>{0x1000, 0x1500, 0x1C00, 0x1C00}));
}

// With every entry -1 no page is erased or written and no dot appears, yet the jump order is still
// sent and the run counts as success.
TEST_F(Eeprom, AnEmptyPageMapWritesNothingButStillJumps) {
    testsupport::WriteFile(dir.file("restore.dat"), BackupText(Restored));
    LoadMap(std::vector<int>(16, -1));
    const std::size_t mark = SaveBackup(dir.file("restore.dat"));
    EXPECT_EQ(StatusSince(mark), std::string("\nEEPROM data will be send to sensor.\n") + kRestoreOk);
    EXPECT_EQ(Orders(), std::vector<int>{187});
}

// An older file at the path must survive a read that fails midway; confirm = 1 answers yes to
// overwriting it, so only the failure keeps the file unchanged.
TEST_F(Eeprom, ATimeOutMidBackupReportsFailureAndWritesNoFile) {
    const std::string path = dir.file("EEPROM_Backup.dat");
    testsupport::WriteFile(path, "an older backup\n");
    // page 2, block 5: 2 x 32 + 5 frames pass, the next one gets no answer
    sensor.pushFault(Fault::silence().atRequest(sensor.requestCount() + 2 * 32 + 5 + 1));
    popups.confirm = 1;
    const std::size_t mark = ReadBackup(path);
    // 69 frames pass before the silent one, so 69 dots precede the transfer error.
    EXPECT_EQ(StatusSince(mark), "\nEEPROM data will be read from sensor.\n" + std::string(2 * 32 + 5, '.') +
                                     quillmote::text::InfoEEPROMTransferError + kBackupFailed);
    EXPECT_EQ(testsupport::ReadFile(path), "an older backup\n");
    // The failed backup leaves comecho and downloadOK at 0.
    EXPECT_EQ(S.comecho, 0);
    EXPECT_EQ(S.downloadOK, 0);
}

// Each fault hits frame 10 of its backup, so a refused reply stops after 9 dots and a tolerated
// one lets all 512 through.
TEST_F(Eeprom, ReadRepliesAreJudgedByLengthAndHeader) {
    struct Case {
        const char* name;
        Fault fault;
        bool ok;
    };
    const Case cases[] = {
        {"header 0x0055 accepted", Fault::wrongHeader(1, 0x55), true},
        {"header 0x0000 refused", Fault::wrongHeader(1, 0x00), false},
        {"byte 0 not zero refused", Fault::wrongHeader(0, 0x01), false},
        {"order word wrong refused", Fault::wrongEcho(3), false},
        {"address word not compared", Fault::wrongEcho(4), true},
        {"short reply refused", Fault::shortReply(35), false},
        {"long reply refused", Fault::longReply(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sensor.pushFault(c.fault.atRequest(sensor.requestCount() + 10));
        // Each case writes to its own file, named by its index, so FileExists reflects this case
        // alone.
        const std::string path = dir.file(std::string("b-") + std::to_string(&c - cases) + ".dat");
        const std::size_t mark = ReadBackup(path);
        const std::string log = StatusSince(mark);
        EXPECT_EQ(log.find(kBackupOk) != std::string::npos, c.ok) << log;
        EXPECT_EQ(testsupport::FileExists(path), c.ok);
        // The start line ends in a dot, which is subtracted so that only frame dots are counted.
        const std::size_t dots = Count(log, ".") - Count("\nEEPROM data will be read from sensor.\n", ".");
        EXPECT_EQ(dots, c.ok ? 512u : 9u);
    }
}

TEST_F(Eeprom, AShortBackupFileIsNeverWrittenToTheSensor) {
    // 15 pages only: a map that writes page 15 cannot be served
    testsupport::WriteFile(dir.file("short.dat"), BackupText(Restored, 15));
    // The identity map needs page 15, which the file lacks, so the restore stops before any frame
    // is sent.
    LoadMap(IdentityMap());
    std::size_t mark = SaveBackup(dir.file("short.dat"));
    EXPECT_EQ(StatusSince(mark), "\nATTENTION! \nEEPROM Backup file is not complete or damaged:\n" +
                                     dir.file("short.dat") + "\n" + kRestoreFailed);
    EXPECT_TRUE(sensor.requests().empty());
    EXPECT_TRUE(PageIs(15, Original, 15));
    // Every word of a backup file is a decimal number: a file with any other word is damaged.
    const std::string whole = BackupText(Restored);
    // firstWord replaces the file's first word and keeps the other 4095, so only that one word is
    // bad.
    const auto firstWord = [&whole](const std::string& word) {
        return word + whole.substr(whole.find('\t'));
    };
    // "0x10", "0x1p3" and "inf" are forms that C number parsing accepts; they must still be
    // refused as not decimal.
    const struct {
        const char* name;
        std::string content;
    } damaged[] = {
        {"text", "12\t13\tnot a number\n"},
        {"hexadecimal word", firstWord("0x10")},
        {"hexadecimal real word", firstWord("0x1p3")},
        {"infinite word", firstWord("inf")},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        testsupport::WriteFile(dir.file("junk.dat"), d.content);
        mark = SaveBackup(dir.file("junk.dat"));
        EXPECT_EQ(StatusSince(mark), "\nATTENTION! \nEEPROM Backup file is not complete or damaged:\n" +
                                         dir.file("junk.dat") + "\n" + kRestoreFailed);
        EXPECT_TRUE(sensor.requests().empty());
    }
    EXPECT_TRUE(PageIs(0, Original, 0));
    // The same 15-page file serves a map that leaves page 15 out.
    std::vector<int> map = IdentityMap();
    // With page 15 mapped to -1, the 15 pages present are enough, and all of them are written.
    map[15] = -1;
    LoadMap(map);
    mark = SaveBackup(dir.file("short.dat"));
    EXPECT_NE(StatusSince(mark).find(kRestoreOk), std::string::npos);
    for (int p = 0; p < 15; ++p)
        EXPECT_TRUE(PageIs(p, Restored, p));
    EXPECT_TRUE(PageIs(15, Original, 15));
}

TEST_F(Eeprom, AWriteWithoutItsEchoStopsTheWriteBackWithoutAJump) {
    testsupport::WriteFile(dir.file("restore.dat"), BackupText(Restored));
    LoadMap(IdentityMap());
    // page 0 passes (33 frames); page 1: erase passes, the third write frame's echo is wrong
    sensor.pushFault(Fault::wrongEcho(20).atRequest(sensor.requestCount() + 33 + 1 + 3));
    // 34 dots: page 0's 32 writes plus page 1's first two; erases add none. The run stops at the
    // 37th frame, and no jump order follows.
    const std::size_t mark = SaveBackup(dir.file("restore.dat"));
    EXPECT_EQ(StatusSince(mark), "\nEEPROM data will be send to sensor.\n" + std::string(34, '.') +
                                     quillmote::text::InfoEEPROMTransferError + kRestoreFailed);
    for (int o : Orders())
        EXPECT_NE(o, 187);
    EXPECT_EQ(sensor.requests().size(), 33u + 1 + 3);
    EXPECT_TRUE(PageIs(0, Restored, 0));
}

// Only page 0 is mapped, so the fault at the fifth frame from now falls on one of its write
// frames, the first being its erase; each case runs a full SAVE EEPROM and is judged by the status
// ending.
TEST_F(Eeprom, EchoRepliesAreJudgedLikeTheSensorSendsThem) {
    testsupport::WriteFile(dir.file("restore.dat"), BackupText(Restored));
    std::vector<int> map(16, -1);
    map[0] = 0;
    LoadMap(map);
    struct Case {
        const char* name;
        Fault fault;
        bool ok;
    };
    const Case cases[] = {
        {"0x55 as second header byte accepted", Fault::wrongHeader(1, 0x55), true},
        {"first header byte not zero refused", Fault::wrongHeader(0, 0x01), false},
        {"echoed data byte wrong refused", Fault::wrongEcho(23), false},
        {"bytes behind the 8 words not compared", Fault::wrongEcho(30), true},
        {"no reply refused", Fault::silence(), false},
        {"37 bytes refused", Fault::longReply(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sensor.pushFault(c.fault.atRequest(sensor.requestCount() + 5));
        const std::size_t mark = SaveBackup(dir.file("restore.dat"));
        const std::string log = StatusSince(mark);
        EXPECT_EQ(log.find(kRestoreOk) != std::string::npos, c.ok) << log;
        EXPECT_EQ(log.find(kRestoreFailed) != std::string::npos, !c.ok) << log;
    }
}

// Only page 2 is written (32 dots); a wrong jump reply then makes the run a failure although the
// page was written, while a silent jump reply counts as success. The two connection texts differ
// at the end: blank and line break versus an exclamation mark.
TEST_F(Eeprom, ARejectedJumpAfterACompleteWriteBackIsAFailure) {
    testsupport::WriteFile(dir.file("restore.dat"), BackupText(Restored));
    std::vector<int> map(16, -1);
    map[2] = 2;
    LoadMap(map);
    sensor.pushFault(Fault::wrongEcho(5).forOrder(187));  // word 2 of the answer is not 0x00AA
    const std::size_t mark = SaveBackup(dir.file("restore.dat"));
    EXPECT_EQ(StatusSince(mark), "\nEEPROM data will be send to sensor.\n" + std::string(32, '.') +
                                     "\nCONNECTION FAILURE \nWaiting for HARDWARE RESET \n" + kRestoreFailed);
    EXPECT_TRUE(PageIs(2, Restored, 2));
    // silence after the jump still counts as success
    sensor.clearFaults();
    sensor.pushFault(Fault::silence().forOrder(187));
    const std::size_t mark2 = SaveBackup(dir.file("restore.dat"));
    EXPECT_EQ(StatusSince(mark2), "\nEEPROM data will be send to sensor.\n" + std::string(32, '.') +
                                      "\nCONNECTION FAILURE \nWaiting for HARDWARE RESET!" + kRestoreOk);
}

// Cancelling the READ EEPROM dialogue writes a warning, and the dialogue's title and default name
// are recorded as a popup; declining the overwrite leaves old.dat as it was, accepting writes the
// backup.
TEST_F(Eeprom, FileChoicesOfTheButtons) {
    // READ EEPROM: cancelled, existing declined, existing accepted
    popups.files = {};
    std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_READEEPROM));
    EXPECT_EQ(StatusSince(mark),
              "\nATTENTION! \nNo EEPROM Backup file was choosen! \nEEPROM Backup will not be done! \n");
    EXPECT_EQ(popups.popups.back().title, "Select EEPROM Backup File ");
    EXPECT_EQ(popups.popups.back().text, "EEPROM_Backup.dat");

    testsupport::WriteFile(dir.file("old.dat"), "old");
    popups.confirm = 0;
    mark = ReadBackup(dir.file("old.dat"));
    EXPECT_EQ(StatusSince(mark),
              " \nFailure! \nNo Backup File has been created! \nEEPROM Backup will not be done! \n");
    EXPECT_EQ(testsupport::ReadFile(dir.file("old.dat")), "old");
    popups.confirm = 1;
    mark = ReadBackup(dir.file("old.dat"));
    EXPECT_NE(StatusSince(mark).find(kBackupOk), std::string::npos);

    // SAVE EEPROM: refused without an update INI file, then only an existing file is written
    S.filereadOK = 0;
    // With filereadOK cleared, SAVE EEPROM refuses with the no-firmware warning.
    mark = Status().size();
    sensor.clearLog();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_SAVEEEPROM));
    EXPECT_EQ(StatusSince(mark), " \nATTENTION! \nNo Firmware file was specified. \n");
    LoadMap(IdentityMap());
    // new.dat does not exist: SAVE EEPROM accepts only an existing backup file and sends nothing.
    mark = SaveBackup(dir.file("new.dat"));
    EXPECT_EQ(
        StatusSince(mark),
        "\nATTENTION! \nNo existing EEPROM Backup file was choosen! \nEEPROM Saving will not be done! \n");
    EXPECT_TRUE(sensor.requests().empty());
}

// Dimmed while an action runs: the five action buttons, CLEAR and the backup-file display.
constexpr int kDimmedWhileBusy[] = {
    quillmote::FWUDP_TRY, quillmote::FWUDP_READEEPROM, quillmote::FWUDP_SAVEEEPROM, quillmote::FWUDP_READFW,
    quillmote::FWUDP_ARM, quillmote::FWUDP_CLEAR,      quillmote::FWUDP_BACKUPFILE};

// The check runs once the sensor has seen at least 100 of the 512 read frames, so it observes the
// backup in progress; checked shows that it ran.
TEST_F(Eeprom, TheActionButtonsAreDimmedWhileAnActionRunsAndNothingButDisarmActs) {
    bool checked = false;
    plat::test::When([this] { return sensor.requests().size() >= 100; },
                     [&, this] {
                         checked = true;
                         for (int b : kDimmedWhileBusy)
                             EXPECT_TRUE(Dimmed(fwud(), b)) << b;
                         EXPECT_FALSE(Dimmed(fwud(), quillmote::FWUDP_DISARM));
                         // DISARM stays active and its click is accepted, while ARM is refused.
                         EXPECT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_DISARM));
                         EXPECT_FALSE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
                         // the backup-file display and CLEAR are dimmed, the password popup does not open and
                         // the close box ends nothing yet
                         const std::size_t before = popups.popups.size();
                         const std::string status = Status();
                         EXPECT_FALSE(plat::test::Commit(fwud(), quillmote::FWUDP_BACKUPFILE));
                         EXPECT_FALSE(plat::test::Click(fwud(), quillmote::FWUDP_CLEAR));
                         plat::test::PanelEvent(fwud(), plat::EVENT_RIGHT_DOUBLE_CLICK);
                         plat::test::PanelEvent(mainp(), plat::EVENT_RIGHT_DOUBLE_CLICK);
                         plat::test::ClosePanel(mainp());
                         // None of the refused actions adds a popup or status text, opens the
                         // password popup or requests a quit.
                         EXPECT_EQ(popups.popups.size(), before);
                         EXPECT_EQ(Status(), status);
                         EXPECT_FALSE(plat::PanelVisible(pwp()));
                         EXPECT_FALSE(plat::QuitRequested());
                         // a help popup would hold the backup up: it is not shown meanwhile
                         EXPECT_TRUE(plat::test::RightClick(fwud(), quillmote::FWUDP_DISARM));
                         EXPECT_EQ(popups.popups.size(), before);
                     });
    const std::size_t mark = ReadBackup(dir.file("EEPROM_Backup.dat"));
    EXPECT_TRUE(checked);
    EXPECT_NE(StatusSince(mark).find(kBackupOk), std::string::npos);
    // After the backup every listed control is active again.
    for (int b : kDimmedWhileBusy)
        EXPECT_FALSE(Dimmed(fwud(), b)) << b;
    // The DISARM help popup now appears, and the close made during the backup is carried out, so
    // quit is requested and RunUserInterface returns at once.
    EXPECT_TRUE(plat::test::RightClick(fwud(), quillmote::FWUDP_DISARM));
    EXPECT_TRUE(popups.contains("INFO!", quillmote::text::InfoButtonDisarmQM));
    // the close was kept: the event loop ends now that the backup is done
    EXPECT_TRUE(plat::QuitRequested());
    plat::RunUserInterface();  // returns at once
}
