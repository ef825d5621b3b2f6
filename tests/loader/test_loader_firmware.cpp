// The firmware update end to end: READ FIRMWARE, then ARM against the simulated boot loader over a
// pseudo-terminal, for a table of boot-loader scripts.
#include <functional>

#include "tests/loader/loader_fixture.h"

using namespace loadertest;
using quillmote::S;

namespace {

// The status-box texts the cases look for. InOrder and find compare them literally, so every blank
// and line break must match the loader's output.
const std::string kPromptShown = "\n\n Waiting for application S-Record.";
const std::string kSuccessShown = "\nApplication started from address 0x00A4\n";
const std::string kErrorShown = "\nError # 02\n";
const char* kSuccessful = " \n\nFirmeware Update successful! \n";
const char* kFailed = " \n\nFirmeware Update failed! \n";
// The two abort texts differ only in their blanks. kAbortedSend is expected after silence or
// DISARM once the download has begun, and when the file cannot be opened. kAbortedPrompt is
// expected for DISARM while the prompt is awaited. DisarmInPromptPhase lists kAbortedSend as
// absent, so the blanks are what tell the two phases apart.
const char* kAbortedSend = " \nFirmeware Update aborted! \n";
const char* kAbortedPrompt = "\nFirmeware Update aborted!\n";

// One row of the parameterized table. Rows use aggregate initialization, so values bind to fields
// in declaration order. A row must give name through absent; the last three fields fall back to
// their defaults when left out.
struct BootCase {
    const char* name;
    // Runs on a BootScript whose promptDelay the test has already set to 0.05, so a row may
    // override it.
    std::function<void(sim::BootScript&)> script;
    // The firmware file's lines. The test joins them with lineEnd, and NonBlank of them is what
    // the boot loader must receive.
    std::vector<std::string> lines = FirmwareLines(8);
    std::string lineEnd = "\n";
    // queued user actions (DISARM at some point)
    std::function<void(LoaderTest&, sim::SensorSim&)> arrange;
    // inOrder must appear in this order in the status text written after ARM. Each entry of absent
    // must appear nowhere in it.
    std::vector<std::string> inOrder;  // status box, from "Download of new firmware." on
    std::vector<std::string> absent;
    // The expected value of S.downloadOK. It also decides whether a version request (order 7) must
    // follow the last jump order.
    bool downloadOK = true;
    // A value of 0 or more checks only the number of lines sent. Any other negative value (the
    // table uses -2) requires fewer lines than the file has, each equal to the file's line at the
    // same position.
    int linesReceived = -1;      // -1: every line of the file that has characters
    // When set, the test also requires kBootPrompt to be gone from S.received.
    bool windowTrimmed = false;  // the received text outgrew the window
};

// Drops empty entries, giving the lines the boot loader must get. For example, WithBlankLines' 9
// entries give 6.
std::vector<std::string> NonBlank(const std::vector<std::string>& lines) {
    std::vector<std::string> v;
    for (const auto& l : lines)
        if (!l.empty()) v.push_back(l);
    return v;
}

// The sequence after a good download: back at the normal setting, then the line check.
std::vector<std::string> Success(std::vector<std::string> first = {}) {
    // The entries of first go right after the download heading. Success() with nothing in it is
    // for NoPromptWithin30Seconds, where the prompt text is not required.
    std::vector<std::string> v = {"\nDownload of new firmware."};
    v.insert(v.end(), first.begin(), first.end());
    v.push_back(kSuccessShown);
    v.push_back(kSuccessful);
    v.push_back("\n" + Version36() + "\n");
    return v;
}

// Puts an empty entry after each even index. Six lines become line0, "", line1, line2, "", line3,
// line4, "", line5, which is 9 entries of which 6 are non-blank.
std::vector<std::string> WithBlankLines() {
    auto lines = FirmwareLines(6);
    std::vector<std::string> v;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        v.push_back(lines[i]);
        if (i % 2 == 0) v.push_back("");
    }
    return v;
}

// A long answer after every line, so that the received text passes the window's capacity, and the
// success message cut in two so that its second part arrives when the window must drop old text.
constexpr std::size_t kReplyLength = 200;
constexpr std::size_t kPad = 230;
sim::BootScript LongText(sim::BootScript s) {
    // Each reply is 198 dots plus "\r\n", which is exactly kReplyLength = 200 characters. For 18
    // lines that comes to 3600 characters of replies.
    s.lineReply = std::string(kReplyLength - 2, '.') + "\r\n";
    // The 230 '#' and "\r\n" take offsets 0–231, so "Application" covers offsets 232–242. The
    // split at kPad + 12 = 242 falls within it.
    s.successText = std::string(kPad, '#') + "\r\nApplication started from address 0x00A4\r\n";
    s.successSplitAt = kPad + 12;  // inside "Application"
    s.successSplitGap = 0.1;
    return s;
}

// Each row drives one run of RunsTheBootLoaderDialogue. Its name becomes the test name, so names
// must be unique and usable as identifiers.
const BootCase kCases[] = {
    {"Success", [](sim::BootScript&) {}, FirmwareLines(8), "\n", nullptr, Success({kPromptShown}), {}},
    {"PromptSplitAcrossReads",
     [](sim::BootScript& s) {
         // The prompt reaches the loader in two pieces with a gap between them. The status must
         // still show kPromptShown as one unbroken string.
         s.promptSplitAt = 14;
         s.promptSplitGap = 0.1;
     },
     FirmwareLines(8),
     "\n",
     nullptr,
     Success({kPromptShown}),
     {}},
    {"NoPromptWithin30Seconds",
     [](sim::BootScript& s) { s.sendPrompt = false; },
     FirmwareLines(8),
     "\n",
     nullptr,
     Success(),
     {"Waiting for application"}},
    {"BootLoaderError",
     [](sim::BootScript& s) { s.errorAfterLines = 3; },
     FirmwareLines(100),
     "\n",
     nullptr,
     {"\nDownload of new firmware.", kPromptShown, kErrorShown, kFailed},
     {kSuccessful, Version36()},
     false,
     -2},
    {"SuccessAndErrorInOneRead",
     [](sim::BootScript& s) { s.successWithError = true; },
     FirmwareLines(8),
     "\n",
     nullptr,
     {kPromptShown, kSuccessShown + kErrorShown, kSuccessful, kFailed},
     {Version36()},
     false},
    {"SilenceMidStream",
     [](sim::BootScript& s) { s.silentAfterLines = 3; },
     FirmwareLines(8),
     "\n",
     nullptr,
     {kPromptShown, kAbortedSend},
     {kSuccessful, kFailed, Version36()},
     false},
    {"DisarmInPromptPhase",
     [](sim::BootScript& s) { s.promptDelay = 30.0; },
     FirmwareLines(8),
     "\n",
     [](LoaderTest&, sim::SensorSim& sensor) {
         // Once the sensor is at 115200 baud the loader is in the download setting. The 30-second
         // prompt delay then keeps it waiting for the prompt, and DISARM lands there, so no line
         // goes out (linesReceived 0).
         plat::test::When(
             [&sensor] { return sensor.currentBaud() == 115200; },
             [] { EXPECT_TRUE(plat::test::Click(quillmote::S.fwudpanel, quillmote::FWUDP_DISARM)); });
     },
     {"\nDownload of new firmware.", kAbortedPrompt},
     {kAbortedSend, kSuccessful, Version36()},
     false,
     0},
    {"DisarmInSendPhase",
     [](sim::BootScript&) {},
     FirmwareLines(400),
     "\n",
     [](LoaderTest&, sim::SensorSim& sensor) {
         // The 400 lines keep the send phase running long enough that DISARM, clicked after the
         // third received line, stops it partway. Hence the -2 prefix check.
         plat::test::When(
             [&sensor] { return sensor.bootLines().size() >= 3; },
             [] { EXPECT_TRUE(plat::test::Click(quillmote::S.fwudpanel, quillmote::FWUDP_DISARM)); });
     },
     {kPromptShown, kAbortedSend},
     {kSuccessful, Version36()},
     false,
     -2},
    {"BlankLinesAreNotSent",
     [](sim::BootScript&) {},
     WithBlankLines(),
     "\r\n",
     nullptr,
     Success({kPromptShown}),
     {}},
    {"XonXoffFromTheBootLoader",
     [](sim::BootScript& s) {
         // The simulated boot loader pauses the flow with XOFF every 2 lines for 0.05. All 12
         // lines must still arrive whole and in order.
         s.xoffEvery = 2;
         s.xoffSeconds = 0.05;
     },
     FirmwareLines(12),
     "\n",
     nullptr,
     Success({kPromptShown}),
     {}},
    {"TextLongerThanTheWindow",
     [](sim::BootScript& s) { s = LongText(s); },
     FirmwareLines(18),
     "\n",
     nullptr,
     Success({kPromptShown}),
     {},
     true,
     -1,
     true},
};

// Lets googletest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const BootCase& c, std::ostream* os) {
    *os << c.name;
}

// Combines the loader fixture with the BootCase parameter that GetParam returns.
class FirmwareUpdate : public LoaderTest, public ::testing::WithParamInterface<BootCase> {};

TEST_P(FirmwareUpdate, RunsTheBootLoaderDialogue) {
    const BootCase& c = GetParam();
    StartWithSensor();
    const std::string file = Join(c.lines, c.lineEnd);
    PrepareUpdate(file);
    sim::BootScript script;
    script.promptDelay = 0.05;
    // Applied after the default prompt delay, so a row's own promptDelay wins.
    c.script(script);
    sensor.setBootScript(script);
    // Cleared last, so the request and line checks below see only what ARM causes.
    sensor.clearLog();
    // What the line looked like while the boot loader took the first line.
    int baudDuringDownload = 0;
    // The When action runs only if a line reaches the boot loader. With no lines these keep 0 and
    // false, which is why they are checked only when sent is non-empty.
    bool xonXoffDuringDownload = false;
    plat::test::When([this] { return !sensor.bootLines().empty(); },
                     [&, this] {
                         baudDuringDownload = sensor.currentBaud();
                         xonXoffDuringDownload = sensor.currentXonXoff();
                     });
    // Registered before ARM so that the DISARM trigger can fire during the update started by the
    // Click below.
    if (c.arrange) c.arrange(*this, sensor);
    // The status length before ARM. StatusSince(mark) then returns only the text this update adds.
    const std::size_t mark = Status().size();

    // The checks after this line read results directly, so the whole dialogue must be over by the
    // time Click returns.
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));

    const std::string log = StatusSince(mark);
    EXPECT_TRUE(InOrder(log, c.inOrder));
    for (const auto& a : c.absent)
        EXPECT_EQ(log.find(a), std::string::npos) << "[" << a << "] in\n" << log;
    EXPECT_EQ(S.downloadOK, c.downloadOK ? 1 : 0);
    // Holds for every row, including the one whose received text outgrows the window.
    EXPECT_LE(S.received.text().size(), quillmote::BootTextWindow::kCapacity);
    if (c.windowTrimmed) {
        // Once old text was dropped to stay within kCapacity, the prompt received early on must no
        // longer be there.
        EXPECT_EQ(S.received.text().find(quillmote::kBootPrompt), std::string::npos);
    }

    // The jump order went out at 19200 baud with its guard words, then the lines without line ends.
    const auto requests = sensor.requests();
    ASSERT_FALSE(requests.empty());
    // The first request must be order 187. Words 2 through 17 must equal the 16 entries of
    // JumpGuardPattern.
    EXPECT_EQ(requests.front().order(), 187);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(requests.front().word(2 + i), quillmote::JumpGuardPattern[i]);
    const auto sent = sensor.bootLines();
    const auto expected = NonBlank(c.lines);
    // Selects the line check by linesReceived, as described at that field.
    if (c.linesReceived == -1) {
        EXPECT_EQ(sent, expected);
    } else if (c.linesReceived >= 0) {
        EXPECT_EQ(static_cast<int>(sent.size()), c.linesReceived);
    } else {
        EXPECT_LT(sent.size(), expected.size());
        for (std::size_t i = 0; i < sent.size(); ++i)
            EXPECT_EQ(sent[i], expected[i]);
    }
    // No CR or LF may reach the boot loader, whichever line end the file used.
    EXPECT_EQ(sensor.bootReceived().find_first_of("\r\n"), std::string::npos);
    if (!sent.empty()) {
        EXPECT_EQ(baudDuringDownload, 115200);
        EXPECT_TRUE(xonXoffDuringDownload);
    }

    // Back at the normal setting; a version request follows a good download only.
    EXPECT_EQ(sensor.currentBaud(), 19200);
    EXPECT_FALSE(sensor.currentXonXoff());
    // An empty vector means no order at all after the last jump order, not just no version
    // request.
    EXPECT_EQ(OrdersAfterLastJump(), c.downloadOK ? std::vector<int>{7} : std::vector<int>{});
    // Whatever the outcome, every listed button must be usable again when the update ends.
    for (int b :
         {quillmote::FWUDP_TRY, quillmote::FWUDP_READEEPROM, quillmote::FWUDP_SAVEEEPROM,
          quillmote::FWUDP_READFW, quillmote::FWUDP_ARM, quillmote::FWUDP_CLEAR, quillmote::FWUDP_BACKUPFILE})
        EXPECT_FALSE(Dimmed(fwud(), b));
}

// The name generator uses each row's name as the test suffix.
INSTANTIATE_TEST_SUITE_P(BootScripts, FirmwareUpdate, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, TheWholeStatusOfAGoodUpdateReadsAsOneLog) {
    StartWithSensor();
    PrepareUpdate(Join(FirmwareLines(4)));
    sim::BootScript script;
    script.promptDelay = 0.05;
    sensor.setBootScript(script);
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    // The exact full text, so any extra blank or line in a good update's status fails here.
    EXPECT_EQ(StatusSince(mark), "\nDownload of new firmware." + kPromptShown + kSuccessShown + kSuccessful +
                                     "\n" + Version36() + "\n");
}

TEST_F(LoaderTest, ArmWithoutReadFirmwareRefuses) {
    StartWithSensor();
    const std::size_t mark = Status().size();
    sensor.clearLog();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    // Without READ FIRMWARE the loader refuses before sending any request to the sensor.
    EXPECT_EQ(StatusSince(mark), " \nATTENTION! \nNo Firmware file was specified. \n");
    EXPECT_TRUE(sensor.requests().empty());
}

TEST_F(LoaderTest, ARejectedJumpSkipsTheDownloadAndTheSequenceGoesOn) {
    StartWithSensor();
    PrepareUpdate(Join(FirmwareLines(4)));
    std::array<std::uint16_t, 16> other{};
    // All sixteen guard words are 0x1111, set on the sensor's side so the jump order is rejected.
    other.fill(0x1111);
    sensor.setJumpGuard(other);  // this sensor's firmware expects other guard words
    sensor.clearLog();
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    EXPECT_EQ(StatusSince(mark),
              "\nDownload of new firmware.\nCONNECTION FAILURE \nWaiting for HARDWARE RESET \n\n" +
                  Version36() + "\n");
    EXPECT_TRUE(sensor.bootLines().empty());
    // The jump order is followed by the version request 7 even though no line was downloaded.
    EXPECT_EQ(Orders(), (std::vector<int>{187, 7}));
}

TEST_F(LoaderTest, SilenceAfterTheJumpWaitsForAHandResetAndStillDownloads) {
    StartWithSensor();
    PrepareUpdate(Join(FirmwareLines(4)));
    sim::BootScript script;
    script.promptDelay = 0.05;
    sensor.setBootScript(script);
    // The fault silences the sensor's answer to order 187. The loader then waits for a hand reset
    // and still downloads all four lines.
    sensor.pushFault(sim::Fault::silence().forOrder(187));
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    EXPECT_TRUE(InOrder(StatusSince(mark),
                        {"\nDownload of new firmware.\nCONNECTION FAILURE \nWaiting for HARDWARE RESET!",
                         kPromptShown, kSuccessful}));
    EXPECT_EQ(sensor.bootLines(), FirmwareLines(4));
}

TEST_F(LoaderTest, AnSRecordLineLongerThanTheLineBufferIsRefusedBeforeTheJump) {
    StartWithSensor();
    auto lines = FirmwareLines(4);
    // "S1" plus 1001 zeros is 1003 characters, more than the 1000 the line buffer takes.
    lines.insert(lines.begin() + 2, "S1" + std::string(1001, '0'));
    PrepareUpdate(Join(lines));
    sensor.clearLog();
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    EXPECT_TRUE(InOrder(StatusSince(mark), {"\nDownload of new firmware.", "longer than 1000 characters",
                                            dir.file("fw.s19"), "Firmeware Update aborted!"}));
    EXPECT_EQ(S.downloadOK, 0);
    EXPECT_TRUE(sensor.requests().empty());  // the sensor was not touched
    // A line of exactly 1000 characters is sent whole.
    lines[2] = "S1" + std::string(998, '0');
    testsupport::WriteFile(dir.file("fw.s19"), Join(lines));
    sim::BootScript script;
    script.promptDelay = 0.05;
    sensor.setBootScript(script);
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    EXPECT_EQ(S.downloadOK, 1);
    EXPECT_EQ(sensor.bootReceived().find(lines[2]) != std::string::npos, true);
}

TEST_F(LoaderTest, AFirmwareFileThatCannotBeOpenedSendsNothingAndEndsBySilence) {
    StartWithSensor();
    PrepareUpdate(Join(FirmwareLines(4)));
    // Removed after READ FIRMWARE accepted it, so the failure shows up only when the download
    // tries to open the file.
    std::filesystem::remove(dir.file("fw.s19"));
    sim::BootScript script;
    script.promptDelay = 0.05;
    sensor.setBootScript(script);
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    EXPECT_TRUE(InOrder(StatusSince(mark), {kPromptShown, kAbortedSend}));
    EXPECT_TRUE(sensor.bootLines().empty());
    EXPECT_EQ(sensor.currentBaud(), 19200);
}

// ARM with program memory first and an EEPROM backup: program memory, backup, firmware, write-back
// through the page map, new connection.
TEST_F(LoaderTest, AFullUpdateWithBackupAndWriteBack) {
    // The sensor restarts its application a moment after the write-back's jump order, before the
    // update's own pauses end.
    clock->keepGraceAfterAnswers();
    StartWithSensor();
    // Pages 0 to 14 are later compared with Pattern(p, w), so this is the content the backup must
    // capture and the write-back must restore.
    FillSensorPages();
    std::vector<int> map = IdentityMap();
    // Page 15 is left out of the write-back, so it must keep the erased value 0xFFFF.
    map[15] = -1;  // page 15 is not written back
    // Program memory goes first and an EEPROM backup is made, as the expected log below shows.
    PrepareUpdate(Join(FirmwareLines(6)), 1, 1, map);
    sim::BootScript script;
    script.promptDelay = 0.05;
    // After this delay the simulated application comes back.
    script.startApplicationAfter = 0.3;  // after the write-back's jump order the application restarts
    sensor.setBootScript(script);
    sensor.clearLog();
    // The new firmware starts with an erased EEPROM.
    plat::test::When([this] { return sensor.bootLines().size() >= 8; },
                     [this] { sensor.fillMemory(0xFFFF); });
    const std::string backup = dir.file("EEPROM_Backup.dat");
    // The answer the file dialog gives when asked for the backup file.
    popups.files = {backup};
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    const std::string log = StatusSince(mark);
    // One dot per step. 512 dots is 16 pages times 32 for the read, and 15 times 32 = 480 for the
    // write-back, since page 15 is skipped.
    EXPECT_TRUE(
        InOrder(log, {"\nDownload of program memory.", kSuccessful,
                      "\nEEPROM data will be read from sensor.\n", std::string(512, '.'),
                      " \nSuccess! \nBackup File has been created! \n", "\nDownload of new firmware.",
                      kSuccessful, "\nEEPROM data will be send to sensor.\n", std::string(15 * 32, '.'),
                      " \nSuccess! \nBackup File has been saved to EEPROM!\n", "\n" + Version36() + "\n"}))
        << log;
    EXPECT_EQ(S.downloadOK, 1);
    for (int p = 0; p < 15; ++p) {
        const auto page = sensor.page(p);
        for (int w = 0; w < 256; ++w)
            ASSERT_EQ(page[w], Pattern(p, w)) << p << "/" << w;
    }
    const auto last = sensor.page(15);
    for (int w = 0; w < 256; ++w)
        ASSERT_EQ(last[w], 0xFFFF);
    EXPECT_TRUE(testsupport::FileExists(backup));
    ASSERT_FALSE(popups.popups.empty());
    EXPECT_EQ(popups.popups.back().title, "Select EEPROM Backup File ");
}

TEST_F(LoaderTest, ProgramMemoryFirstWithoutBackupSendsOnlyTheFirmware) {
    StartWithSensor();
    // Program memory first without a backup: the log must have no program-memory download and
    // exactly one success message, and only the five firmware lines are sent.
    PrepareUpdate(Join(FirmwareLines(5)), 1, 0);
    sim::BootScript script;
    script.promptDelay = 0.05;
    sensor.setBootScript(script);
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    const std::string log = StatusSince(mark);
    EXPECT_EQ(log.find("Download of program memory"), std::string::npos);
    EXPECT_EQ(Count(log, kSuccessful), 1u);
    EXPECT_EQ(sensor.bootLines(), FirmwareLines(5));
}

TEST_F(LoaderTest, TheUpdateStopsBeforeTheFirmwareWhenItsBackupFailed) {
    StartWithSensor();
    PrepareUpdate(Join(FirmwareLines(5)), 0, 1);
    sensor.clearLog();
    // The sensor falls silent at the 40th request from now, which is during the EEPROM read.
    sensor.pushFault(sim::Fault::silence().atRequest(sensor.requestCount() + 40));
    const std::string backup = dir.file("EEPROM_Backup.dat");
    popups.files = {backup};
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    const std::string log = StatusSince(mark);
    EXPECT_TRUE(InOrder(log, {quillmote::text::InfoEEPROMTransferError,
                              " \nFailure! \nNo Backup File has been created! \n"}));
    EXPECT_EQ(log.find("Download of new firmware"), std::string::npos);
    EXPECT_FALSE(testsupport::FileExists(backup));
    // Every order after clearLog is 184, so neither the jump order 187 nor the version request 7
    // went out.
    for (int o : Orders())
        EXPECT_EQ(o, 184);
}

TEST_F(LoaderTest, ABackupFileThatCannotBeWrittenStopsTheUpdate) {
    StartWithSensor();
    PrepareUpdate(Join(FirmwareLines(5)), 0, 1);
    sensor.clearLog();
    // The directory does not exist, so the data is read in full (512 dots) before writing the file
    // fails.
    const std::string backup = dir.file("no-such-dir/EEPROM_Backup.dat");
    popups.files = {backup};
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    const std::string log = StatusSince(mark);
    EXPECT_TRUE(InOrder(log, {std::string(512, '.'), "\nATTENTION! \nCould not write File:\n" + backup + "\n",
                              " \nFailure! \nNo Backup File has been created! \n"}));
    EXPECT_EQ(log.find("Success!"), std::string::npos);
    EXPECT_EQ(log.find("Download of new firmware"), std::string::npos);
    EXPECT_EQ(S.downloadOK, 0);
}

TEST_F(LoaderTest, BackupChoicesOfTheUpdate) {
    StartWithSensor();
    PrepareUpdate(Join(FirmwareLines(5)), 0, 1);
    // cancelled
    popups.files = {};
    std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    EXPECT_EQ(StatusSince(mark),
              "\nATTENTION! \nNo EEPROM Backup file was choosen! \nFirmeware Update aborted!");
    // an existing file, not to be overwritten
    testsupport::WriteFile(dir.file("old.dat"), "1\t2\n");
    popups.files = {dir.file("old.dat")};
    // Declines the question whether to use the existing file. The update then stops and the file
    // keeps its contents.
    popups.confirm = 0;
    mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    EXPECT_EQ(StatusSince(mark),
              " \nFailure! \nNo Backup File has been created! \nFirmeware Update aborted!");
    EXPECT_TRUE(popups.contains("ATTENTION!", "File already exist! \nDo you want to select existing file?"));
    EXPECT_EQ(testsupport::ReadFile(dir.file("old.dat")), "1\t2\n");
}

TEST_F(LoaderTest, DisarmDuringTheBackupDoesNotStopIt) {
    StartWithSensor();
    PrepareUpdate(Join(FirmwareLines(5)), 0, 1);
    sim::BootScript script;
    script.promptDelay = 0.05;
    script.startApplicationAfter = 0.05;
    sensor.setBootScript(script);
    popups.files = {dir.file("EEPROM_Backup.dat")};
    // DISARM is clicked after 20 requests, while the backup is still being read.
    plat::test::When([this] { return sensor.requests().size() >= 20; },
                     [] { EXPECT_TRUE(plat::test::Click(quillmote::S.fwudpanel, quillmote::FWUDP_DISARM)); });
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    // DISARM only stops a running download; every download starts armed.
    EXPECT_TRUE(InOrder(StatusSince(mark), {" \nSuccess! \nBackup File has been created! \n", kSuccessful,
                                            " \nSuccess! \nBackup File has been saved to EEPROM!\n"}));
}

}  // namespace
