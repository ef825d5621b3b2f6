#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rs232/rs232.h"
#include "platform/tcp/tcp.h"
#include "platform/util/events.h"
#include "tests/link/link_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_locale.h"

using namespace linktest;
using sim::Fault;

// ---- the frame builder ----

TEST(FrameBuilder, BuildsEachOrderAndKeepsTheTail) {
    sensorlink::ResetLink({});
    auto& g = sensorlink::g;
    std::memset(g.szWriteBuf, 0x5A, 36);  // what an earlier request left
    for (int i = 0; i < 600; ++i)
        g.dataCfSendBuf[i] = static_cast<std::uint16_t>(0x1000 + i);

    struct Case {
        std::uint16_t order, start, address, count;
        std::vector<int> expect;  // bytes 0.. that must match; the rest keep 0x5A
    };
    const Case cases[] = {
        {7, 0, 0x1234, 3, {0x00, 0x55, 0x00, 0x07}},
        {180, 0, 0x1500, 0, {0x00, 0x55, 0x00, 0xB4, 0x15, 0x00}},
        {182, 590, 0x1600, 2, {0x00, 0x55, 0x00, 0xB6, 0x16, 0x00, 0x00, 0x02, 0x12, 0x4E, 0x12, 0x4F}},
        {182, 586, 0x1400, 14, {0x00, 0x55, 0x00, 0xB6, 0x14, 0x00, 0x00, 0x0E, 0x12, 0x4A, 0x12, 0x4B,
                                0x12, 0x4C, 0x12, 0x4D, 0x12, 0x4E, 0x12, 0x4F, 0x12, 0x50, 0x12, 0x51,
                                0x12, 0x52, 0x12, 0x53, 0x12, 0x54, 0x12, 0x55, 0x12, 0x56, 0x12, 0x57}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        std::memset(g.szWriteBuf, 0x5A, 36);
        ASSERT_TRUE(sensorlink::FillTxBuf(c.order, c.start, c.address, c.count));
        for (std::size_t i = 0; i < 36; ++i) {
            const int want = i < c.expect.size() ? c.expect[i] : 0x5A;
            EXPECT_EQ(g.szWriteBuf[i], want) << "byte " << i;
        }
    }
}

TEST(FrameBuilder, RefusesCountsAndIndexesOutsideTheFrameOrTheTable) {
    sensorlink::ResetLink({});
    auto& g = sensorlink::g;
    struct Case {
        std::uint16_t start, count;
    };
    for (const Case c : {Case{0, 15}, Case{591, 10}, Case{600, 1}, Case{65535, 2}}) {
        std::memset(g.szWriteBuf, 0x5A, 36);
        EXPECT_FALSE(sensorlink::FillTxBuf(sensorlink::WriteWordsOrder, c.start, 0x1400, c.count));
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(g.szWriteBuf[i], 0x5A);
    }
    EXPECT_TRUE(sensorlink::FillTxBuf(sensorlink::WriteWordsOrder, 590, 0x1400, 10));
}

TEST(ErrorTables, TextsForEveryCode) {
    EXPECT_STREQ(sensorlink::RS232ErrorTable(-5), "RS-232 error!");
    EXPECT_STREQ(sensorlink::RS232ErrorTable(-99), "Timeout");
    EXPECT_STREQ(sensorlink::RS232ErrorTable(-4), "Unknown I/0 error");
    EXPECT_STREQ(sensorlink::RS232ErrorTable(-42), "RS-232 error!");
    EXPECT_STREQ(sensorlink::TCPErrorTable(-11), "TimeOutError ");
    EXPECT_STREQ(sensorlink::TCPErrorTable(-1), "UnableToRegisterService");
    EXPECT_STREQ(sensorlink::TCPErrorTable(-20), "InfoNotAvailable");
    EXPECT_STREQ(sensorlink::TCPErrorTable(-21), "Connection to server failed");
    EXPECT_EQ(sensorlink::BaudFromIndex(4), 115200);
    EXPECT_EQ(sensorlink::BaudFromIndex(5), 19200);
    EXPECT_EQ(sensorlink::BaudFromIndex(0), 9600);
}

// ---- on both wires ----

class OnWire : public ProgramTest, public ::testing::WithParamInterface<Wire> {};

TEST_P(OnWire, StartUpConnectsAndShowsTheVersion) {
    SettingsFor(GetParam());
    Start();
    EXPECT_EQ(MainStatus(), kVersion);
    EXPECT_EQ(IfStatus(), kVersion);
    EXPECT_EQ(std::string(sensorlink::g.version, 36), kVersion);
    EXPECT_FALSE(Dimmed(ifp(), v16::INTERFACEP_ACCEPT));
    EXPECT_FALSE(InterfaceShown());
    EXPECT_EQ(v16::S.profile.selSensor, 100);  // QV-HUEX3 V6.
    auto reqs = sensor.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].word(0), 0x0055);
    EXPECT_EQ(reqs[0].order(), 7);
}

TEST_P(OnWire, EchoOfAWriteOrderPasses) {
    SettingsFor(GetParam());
    Start();
    for (int i = 0; i < 10; ++i)
        sensorlink::g.dataCfSendBuf[i] = static_cast<std::uint16_t>(1000 + i);
    ASSERT_TRUE(sensorlink::FillTxBuf(sensorlink::WriteWordsOrder, 0, 0x1400, 10));
    ASSERT_TRUE(sensorlink::WriteFrame());
    EXPECT_EQ(sensorlink::g.nBytesW, 36);
    sensorlink::CheckEcho(14);
    EXPECT_EQ(sensorlink::g.comecho, 1);
    EXPECT_EQ(sensor.word(0x1400), 1000);
    EXPECT_EQ(sensor.word(0x1409), 1009);
}

// Every fault the simulator can inject ends in the time-out report, for the echo check and for the
// version request.
struct FaultCase {
    const char* name;
    Fault fault;
};
// The late reply comes last: it arrives long after its wait has ended (awaited in real time for a
// second, the sensor's grace on the test clock, then at 20 times).
const FaultCase kFailingReplies[] = {
    {"Silence", Fault::silence()},
    {"Short", Fault::shortReply(20)},
    {"WrongHeaderByte1", Fault::wrongHeader(1, 0x55)},
    {"WrongHeaderByte0", Fault::wrongHeader(0, 0x01)},
    {"WrongEchoByte", Fault::wrongEcho(5)},
    {"Closed", Fault::closeConnection()},
    {"Late", Fault::late(3.0)},
};
// A version reply is taken on its length alone, so only a missing or short one fails.
const FaultCase kFailingVersionReplies[] = {
    {"Silence", Fault::silence()},
    {"Short", Fault::shortReply(35)},
    {"Closed", Fault::closeConnection()},
    {"Late", Fault::late(3.0)},
};

TEST_P(OnWire, EveryFaultInAnEchoGivesTheTimeoutReport) {
    SettingsFor(GetParam());
    Start();
    {
        // Every wait of the loop is meant to time out; the wrong replies are awaited all the same.
        testsupport::SensorClock fast(sensor, 20);
        for (const auto& fc : kFailingReplies) {
            SCOPED_TRACE(fc.name);
            if (std::string(fc.name) == "Closed" && GetParam() == Wire::Tcp) continue;  // own test below
            plat::HidePanel(ifp());
            plat::SetCtrlVal(mainp(), v16::MAINP_STATUS, "ok");
            sensorlink::g.comecho = 1;
            sensor.pushFault(fc.fault);
            ASSERT_TRUE(sensorlink::FillTxBuf(sensorlink::EraseBlockOrder, 0, 0x1500, 0));
            ASSERT_TRUE(sensorlink::WriteFrame());
            sensorlink::CheckEcho(3);
            ExpectTimeoutReport();
        }
    }
    // The link still works after all that: a late reply is never taken for the next one. The late
    // reply of the loop arrives first, while nothing waits for it.
    sensor.clearFaults();
    const auto lateRequest = sensor.requests().back().time;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    if (GetParam() == Wire::Pty) {
        while (plat::GetInQLen(kCom) < 36 && std::chrono::steady_clock::now() < deadline)
            plat::WaitForSystemEvents(0.05);
        ASSERT_EQ(plat::GetInQLen(kCom), 36) << "the late reply";
    } else {
        // A TCP conversation shows no bytes before they are taken (the program drops unexpected
        // ones as they come): give the late reply its time after its request, and a margin.
        while (std::chrono::steady_clock::now() < lateRequest + std::chrono::milliseconds(4000))
            plat::WaitForSystemEvents(0.05);
    }
    ASSERT_TRUE(sensorlink::FillTxBuf(sensorlink::EraseBlockOrder, 0, 0x1600, 0));
    ASSERT_TRUE(sensorlink::WriteFrame());
    sensorlink::CheckEcho(3);
    EXPECT_EQ(sensorlink::g.comecho, 1);
}

TEST_P(OnWire, EveryFaultInTheVersionReplyGivesTheTimeoutReport) {
    SettingsFor(GetParam());
    Start();
    testsupport::SensorClock fast(sensor, 20);
    sensor.setVersion("ANOTHER SENSOR V1.0 ................");
    for (const auto& fc : kFailingVersionReplies) {
        SCOPED_TRACE(fc.name);
        if (std::string(fc.name) == "Closed" && GetParam() == Wire::Tcp) continue;
        plat::HidePanel(ifp());
        sensor.pushFault(fc.fault);
        plat::DisplayPanel(ifp());
        ASSERT_TRUE(plat::test::Click(ifp(), v16::INTERFACEP_TRY));
        ExpectTimeoutReport();
        EXPECT_EQ(std::string(sensorlink::g.version, 36), kVersion) << "the last good version stays";
    }
}

TEST_P(OnWire, AReplyInPiecesIsAssembled) {
    SettingsFor(GetParam());
    sensor.pushFault(Fault::split(5, 0.03));
    Start();
    EXPECT_EQ(MainStatus(), kVersion);
}

TEST_P(OnWire, TheTryButtonIsDimmedDuringItsAttemptAndAcceptFollowsTheReply) {
    SettingsFor(GetParam());
    Start();
    bool tryDimmedDuringWait = false;
    plat::test::When([&] { return sensorlink::g.inFlight; },
                     [&] { tryDimmedDuringWait = !plat::test::CanReach(ifp(), v16::INTERFACEP_TRY); });
    plat::DisplayPanel(ifp());
    if (GetParam() == Wire::Pty)  // any edit dims Accept
        ASSERT_TRUE(plat::test::CommitValue(ifp(), v16::INTERFACEP_COMPORT, kCom));
    else
        ASSERT_TRUE(plat::test::CommitText(ifp(), v16::INTERFACEP_PORT, std::to_string(tcpPort)));
    EXPECT_TRUE(Dimmed(ifp(), v16::INTERFACEP_ACCEPT));
    EXPECT_FALSE(plat::test::Click(ifp(), v16::INTERFACEP_ACCEPT));
    ASSERT_TRUE(plat::test::Click(ifp(), v16::INTERFACEP_TRY));
    EXPECT_TRUE(tryDimmedDuringWait);
    EXPECT_TRUE(plat::test::CanReach(ifp(), v16::INTERFACEP_TRY));
    EXPECT_FALSE(Dimmed(ifp(), v16::INTERFACEP_ACCEPT));
    ASSERT_TRUE(plat::test::Click(ifp(), v16::INTERFACEP_ACCEPT));
    EXPECT_FALSE(InterfaceShown());
}

TEST_P(OnWire, ASilentSensorTimesOutInRealTime) {
    SettingsFor(GetParam());
    Start();
    sensor.pushFault(Fault::silence());
    ASSERT_TRUE(sensorlink::FillTxBuf(sensorlink::EraseBlockOrder, 0, 0x1400, 0));
    ASSERT_TRUE(sensorlink::WriteFrame());
    const double t0 = plat::Timer();
    sensorlink::CheckEcho(2);
    EXPECT_GE(plat::Timer() - t0, 2.0);
    ExpectTimeoutReport();
}

// The wait ends with its reply: on a clock that stands still only the reply can end it. (Should it
// never come, the clock jumps after a while and the echo fails instead of hanging the test.)
TEST_P(OnWire, AWaitEndsWhenItsReplyArrivesNotAtItsLimit) {
    SettingsFor(GetParam());
    Start();
    sensor.pushFault(Fault::late(0.2));
    const auto realStart = std::chrono::steady_clock::now();
    plat::SetTestClock([realStart] {
        return std::chrono::steady_clock::now() - realStart < std::chrono::seconds(20) ? 1000.0 : 2000.0;
    });
    ASSERT_TRUE(sensorlink::FillTxBuf(sensorlink::EraseBlockOrder, 0, 0x1400, 0));
    ASSERT_TRUE(sensorlink::WriteFrame());
    sensorlink::CheckEcho(2);
    plat::SetTestClock({});
    EXPECT_EQ(sensorlink::g.comecho, 1);
    EXPECT_EQ(sensorlink::g.tdiff, 0.0);
}

// While it waits, events run (a timer here; panels and the TCP callback alike) and in between it
// sleeps: a few wake-ups for a reply that takes 0.3 s, where a millisecond poll would make hundreds.
TEST_P(OnWire, DuringAWaitEventsRunAndItSleepsUntilTheReply) {
    SettingsFor(GetParam());
    Start();
    sensor.pushFault(Fault::late(0.3));
    bool ranDuringTheWait = false;
    QTimer::singleShot(50, [&] { ranDuringTheWait = sensorlink::g.inFlight; });
    ASSERT_TRUE(sensorlink::FillTxBuf(sensorlink::EraseBlockOrder, 0, 0x1400, 0));
    ASSERT_TRUE(sensorlink::WriteFrame());
    const long long before = plat::ProcessSystemEventsCount();
    sensorlink::CheckEcho(2);
    EXPECT_EQ(sensorlink::g.comecho, 1);
    EXPECT_TRUE(ranDuringTheWait);
    // Test drivers' hooks (installed by other tests of this process) cut steps to 5 ms: still far
    // fewer.
    EXPECT_LT(plat::ProcessSystemEventsCount() - before, 100);
}

// The test clock: a request that takes its time to reach the sensor (a slow line here, a busy
// machine elsewhere) is awaited in real time; only silence flies.
TEST_P(OnWire, ARequestSlowToReachTheSensorIsAwaitedInRealTime) {
    SettingsFor(GetParam());
    Start();
    sensor.setPacing(true, 600);  // 0.6 s for the request to go in, 0.6 s for its echo to come out
    testsupport::SensorClock fast(sensor, 20);
    fast.awaitLateReplies();  // the echo, too, however slowly it leaves
    ASSERT_TRUE(sensorlink::FillTxBuf(sensorlink::EraseBlockOrder, 0, 0x1400, 0));
    ASSERT_TRUE(sensorlink::WriteFrame());
    sensorlink::CheckEcho(2);
    EXPECT_EQ(sensorlink::g.comecho, 1);
    EXPECT_EQ(MainStatus(), kVersion);
}

INSTANTIATE_TEST_SUITE_P(Wires, OnWire, ::testing::Values(Wire::Pty, Wire::Tcp),
                         [](const auto& info) { return std::string(WireName(info.param)); });

// ---- one wire ----

TEST_F(ProgramTest, ASerialReplyOfThirtySevenBytesFails) {
    SettingsFor(Wire::Pty);
    sensor.pushFault(Fault::longReply(1));
    Start();
    ExpectTimeoutReport();
}

TEST_F(ProgramTest, ATcpReplyLongerThanAFrameCompletesWithItsFirst36Bytes) {
    SettingsFor(Wire::Tcp);
    sensor.pushFault(Fault::longReply(4, 'X'));
    Start();
    EXPECT_EQ(MainStatus(), kVersion);
}

TEST_F(ProgramTest, TheServerClosingDuringAWaitIsReportedAndEndsInTimeout) {
    SettingsFor(Wire::Tcp);
    Start();
    ASSERT_EQ(sensorlink::g.tcpcon, 1);
    sensor.pushFault(Fault::closeConnection());
    ASSERT_TRUE(sensorlink::FillTxBuf(sensorlink::EraseBlockOrder, 0, 0x1400, 0));
    ASSERT_TRUE(sensorlink::WriteFrame());
    sensorlink::CheckEcho(2);  // real time: one real time-out on this wire
    EXPECT_TRUE(popups.contains("TCP Client", "Server has closed connection!"));
    EXPECT_EQ(sensorlink::g.tcpcon, 0);
    ExpectTimeoutReport();
}

TEST_F(ProgramTest, ARequestIsRefusedWhileAnotherIsInFlight) {
    SettingsFor(Wire::Tcp);
    Start();
    sensor.pushFault(Fault::late(0.3));
    ASSERT_TRUE(sensorlink::FillTxBuf(sensorlink::EraseBlockOrder, 0, 0x1400, 0));
    ASSERT_TRUE(sensorlink::WriteFrame());
    bool secondRefused = false;
    plat::test::AfterProcessEvents(2, [&] {
        secondRefused = !sensorlink::WriteFrame();
        plat::test::Click(ifp(), v16::INTERFACEP_TRY);  // the interface panel is hidden: refused too
        sensorlink::CheckComLine();                     // refused: no second request
    });
    sensorlink::CheckEcho(2);
    EXPECT_TRUE(secondRefused);
    EXPECT_EQ(sensor.requests().size(), 2u);  // the version request and the erase order
}

TEST_F(ProgramTest, AnUnknownProtocolOpensNoLinkAndNeverTakesStaleBytesForAVersion) {
    SettingsFor(Wire::Tcp);
    Start();
    std::memset(sensorlink::g.szReadBuf, 'Z', 36);
    sensorlink::g.comprotocol = 7;
    sensorlink::g.bytesToRead = 0;
    sensorlink::CheckComLine();
    ExpectTimeoutReport();
    EXPECT_EQ(std::string(sensorlink::g.version, 36), kVersion);
}

// The program's own work is no silence: the test clock speeds up only waits, which look at it every
// millisecond or so.
TEST(TestClock, RunsAtRealPaceWhileTheProgramWorks) {
    testsupport::FastClock fast(20);
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double t0 = plat::Timer();
        while (std::chrono::steady_clock::now() < start + std::chrono::milliseconds(100)) {
        }
        const double worked = plat::Timer() - t0;
        const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(worked, 0.1);
        EXPECT_LE(worked, real + 19 * 0.005) << "at most a few milliseconds of it sped up";
    }
}

// ---- start-up and the settings file ----

TEST_F(ProgramTest, StartUpWithoutSettingsFileUsesRs232OnPort1) {
    testsupport::FastClock fast(20);
    Start();
    EXPECT_EQ(sensorlink::g.comprotocol, 0);
    EXPECT_EQ(sensorlink::g.comport, 1);
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_BAUDRATE), 1);
    EXPECT_EQ(MainStatus(), "TIMEOUT");
    EXPECT_TRUE(InterfaceShown());
    EXPECT_TRUE(Dimmed(ifp(), v16::INTERFACEP_ACCEPT));
    EXPECT_FALSE(testsupport::FileExists(dir.file("ComSettings.cfg")));  // nothing is saved by itself
}

TEST_F(ProgramTest, AFiveLineFileFillsThePanelAndAcceptWritesItBack) {
    SettingsFor(Wire::Tcp);
    Start();
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_PROTOCOL), 1);
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_BAUDRATE), 1);
    EXPECT_EQ(Text(ifp(), v16::INTERFACEP_SERVER), "127.0.0.1");
    EXPECT_EQ(Text(ifp(), v16::INTERFACEP_PORT), std::to_string(tcpPort));
    EXPECT_EQ(Text(mainp(), v16::MAINP_SERVER), "127.0.0.1");
    // the TCP layout: server and port shown, COM port and baud hidden
    auto visible = [&](int control) {
        int v = -1;
        plat::GetCtrlAttribute(ifp(), control, plat::ATTR_VISIBLE, v);
        return v;
    };
    EXPECT_EQ(visible(v16::INTERFACEP_PORT), 1);
    EXPECT_EQ(visible(v16::INTERFACEP_SERVER), 1);
    EXPECT_EQ(visible(v16::INTERFACEP_COMPORT), 0);
    EXPECT_EQ(visible(v16::INTERFACEP_BAUDRATE), 0);
    plat::DisplayPanel(ifp());
    ASSERT_TRUE(plat::test::Click(ifp(), v16::INTERFACEP_ACCEPT));
    EXPECT_EQ(testsupport::ReadFile(dir.file("ComSettings.cfg")),
              "1\n1\n1\n127.0.0.1\n" + std::to_string(tcpPort) + "\n");
}

TEST_F(ProgramTest, AFourLineFileIsReadInTheFiveLineOrder) {
    testsupport::FastClock fast(20);
    WriteSettings("1\n2\nmyhost\n5000\n");
    Start();
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_PROTOCOL), 1);
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_COMPORT), 2);
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_BAUDRATE), 0);  // "myhost" holds no number
    EXPECT_EQ(Text(ifp(), v16::INTERFACEP_SERVER), "5000");
    EXPECT_EQ(Text(ifp(), v16::INTERFACEP_PORT), "");
    EXPECT_EQ(MainStatus(), "TIMEOUT");
}

TEST_F(ProgramTest, GarbageAndOverlongLinesGiveClearValuesAndNoOverrun) {
    testsupport::FastClock fast(20);
    const std::string longName(400, 'h');
    WriteSettings(std::string("x7\n\x01\x02\x03\n-9\n") + longName + "\n" + std::string(80, '9') + "\n");
    Start();
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_PROTOCOL), 0);
    EXPECT_EQ(Text(ifp(), v16::INTERFACEP_SERVER), std::string(99, 'h'));
    EXPECT_EQ(Text(ifp(), v16::INTERFACEP_PORT), std::string(31, '9'));
    EXPECT_EQ(MainStatus(), "TIMEOUT");
}

TEST_F(ProgramTest, NumbersBeyondTheIntRangeInTheFileAreLimitedToIt) {
    testsupport::FastClock fast(20);
    // each limit kept in 16 bits: the largest int gives 65535, the smallest 0
    WriteSettings("99999999999999999999\n-2147483649\n 2147483648x\n127.0.0.1\n5000\n");
    Start();
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_PROTOCOL), 65535);
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_COMPORT), 1);  // 0 is below the field's range
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_BAUDRATE), 65535);
    ExpectTimeoutReport();  // no link for that protocol
}

// ---- the server history ----

TEST_F(ProgramTest, TheHistoryMovesANameToTheTopKeepsTenAndSkipsEmptyRecords) {
    testsupport::FastClock fast(20);
    Start();
    const int ip = ifp();
    plat::DisplayPanel(ip);
    plat::SetCtrlVal(ip, v16::INTERFACEP_PROTOCOL, 1);
    sensorlink::InitConnectPanel();
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(plat::test::CommitText(ip, v16::INTERFACEP_SERVER, "host" + std::to_string(i)));
    ASSERT_TRUE(plat::test::CommitText(ip, v16::INTERFACEP_SERVER, "host5"));
    const std::string file = testsupport::ReadFile(dir.file("IPComboBox.cfg"));
    ASSERT_EQ(file.size(), 10u * 101u);
    auto record = [&](int i) { return std::string(file.c_str() + i * 101); };
    EXPECT_EQ(record(0), "host5");
    EXPECT_EQ(record(1), "host10");
    EXPECT_EQ(record(9), "host1");  // host0 fell off, host5 is not there twice
    EXPECT_EQ(file[100], '\n');
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(record(i), "host0");

    ASSERT_TRUE(plat::test::CommitText(ip, v16::INTERFACEP_SERVER, ""));
    EXPECT_EQ(testsupport::ReadFile(dir.file("IPComboBox.cfg")).substr(0, 101),
              std::string(100, '\0') + "\n");

    // At the next start the empty record is skipped.
    v16::ShutDown();
    started = false;
    Start();
    int count = 0;
    plat::Combo_GetNumItems(ifp(), v16::INTERFACEP_SERVER, &count);
    EXPECT_EQ(count, 9);
    std::string first;
    plat::Combo_GetItemText(ifp(), v16::INTERFACEP_SERVER, 0, first);
    EXPECT_EQ(first, "host5");
}

TEST_F(ProgramTest, AHistoryFileOfOddSizeGivesWholeRecordsOnly) {
    testsupport::FastClock fast(20);
    std::string rec(100, '\0');
    rec.replace(0, 5, "alpha");
    testsupport::WriteFile(dir.file("IPComboBox.cfg"), rec + "\n" + std::string(150, 'z'));
    Start();
    int count = 0;
    plat::Combo_GetNumItems(ifp(), v16::INTERFACEP_SERVER, &count);
    ASSERT_EQ(count, 2);
    std::string second;
    plat::Combo_GetItemText(ifp(), v16::INTERFACEP_SERVER, 1, second);
    EXPECT_EQ(second, std::string(99, 'z'));
}

// ---- the settings files that cannot be written or read ----

enum class SettingsFile { Connection, History };

const char* FileName(SettingsFile f) {
    return f == SettingsFile::Connection ? sensorlink::kConnectionSettingsFile
                                         : sensorlink::kServerHistoryFile;
}

std::string HistoryRecord(const std::string& name) {
    std::string rec(100, '\0');
    rec.replace(0, name.size(), name);
    return rec + "\n";
}

enum class Obstacle { FileSizeLimit, Directory, WriteProtected };
struct SaveFailure {
    const char* name;
    SettingsFile file;
    Obstacle obstacle;
};

void PrintTo(const SaveFailure& c, std::ostream* os) {
    *os << c.name;
}

class SettingsSaveFails : public ProgramTest, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(SettingsSaveFails, TheOldFileStaysWholeAndAMessageSaysSo) {
    const SaveFailure c = GetParam();
    SettingsFor(Wire::Tcp);
    Start();
    ASSERT_FALSE(Dimmed(ifp(), v16::INTERFACEP_ACCEPT));
    const std::string path = dir.file(FileName(c.file));
    const std::string old =
        c.file == SettingsFile::Connection
            ? "1\n1\n2\nsensor-line-7.plant.example.org\n5000\n"
            : HistoryRecord("sensor-line-7.plant.example.org") + HistoryRecord("127.0.0.1");
    if (c.obstacle == Obstacle::Directory) {
        ::unlink(path.c_str());
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    } else {
        testsupport::WriteFile(path, old);
    }
    if (c.obstacle == Obstacle::WriteProtected) {
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    }
    plat::DisplayPanel(ifp());
    {
        std::optional<testsupport::FileSizeLimit> limit;
        if (c.obstacle == Obstacle::FileSizeLimit) {
            limit.emplace(8);
            ASSERT_TRUE(limit->ok());
        }
        if (c.file == SettingsFile::Connection)
            ASSERT_TRUE(plat::test::Click(ifp(), v16::INTERFACEP_ACCEPT));
        else
            ASSERT_TRUE(plat::test::CommitText(ifp(), v16::INTERFACEP_SERVER, "backup-line.example.org"));
    }
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    if (c.obstacle == Obstacle::Directory)
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    else
        EXPECT_EQ(testsupport::ReadFile(path), old);
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_EQ(popups.popups[0].title, "ATTENTION!");
    EXPECT_EQ(popups.popups[0].text.rfind("Could not write File:\n" + path + "\n", 0), 0u)
        << popups.popups[0].text;
    EXPECT_EQ(testsupport::FileExists(path + ".0.tmp"), false);  // no temporary file left behind
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsSaveFails,
    ::testing::Values(
        SaveFailure{"ConnectionFileSizeLimit", SettingsFile::Connection, Obstacle::FileSizeLimit},
        SaveFailure{"ConnectionDirectory", SettingsFile::Connection, Obstacle::Directory},
        SaveFailure{"ConnectionWriteProtected", SettingsFile::Connection, Obstacle::WriteProtected},
        SaveFailure{"HistoryFileSizeLimit", SettingsFile::History, Obstacle::FileSizeLimit},
        SaveFailure{"HistoryDirectory", SettingsFile::History, Obstacle::Directory},
        SaveFailure{"HistoryWriteProtected", SettingsFile::History, Obstacle::WriteProtected}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the server field as a user leaves it: the real widgets and message boxes ----

template <class W>
W* WidgetNamed(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name)
            if (auto* x = qobject_cast<W*>(w)) return x;
    return nullptr;
}

// Counts the times a file is replaced in its folder (renamed over, as every save does).
class Replacements {
  public:
    Replacements(const std::string& folder, std::string name)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
        if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Replacements() {
        if (fd_ >= 0) ::close(fd_);
    }
    Replacements(const Replacements&) = delete;
    Replacements& operator=(const Replacements&) = delete;
    bool ok() const { return fd_ >= 0; }
    int count() {
        alignas(inotify_event) char buf[4096];
        ssize_t got = 0;
        while ((got = ::read(fd_, buf, sizeof buf)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
                if (ev->len > 0 && name_ == ev->name) ++count_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            }
        }
        return count_;
    }

  private:
    int fd_;
    std::string name_;
    int count_ = 0;
};

// The program's messages in real message boxes, which take the focus from the panel while they are
// open; each is answered with OK once it has it. Keeps title and text of every box shown.
class RealMessageBoxes : public QObject {
  public:
    explicit RealMessageBoxes(plat::test::PopupLog* log) : log_(log) {
        plat::test::InstallPopupLog(nullptr);
        qApp->installEventFilter(this);
    }
    ~RealMessageBoxes() override {
        qApp->removeEventFilter(this);
        plat::test::InstallPopupLog(log_);
    }
    std::vector<std::pair<std::string, std::string>> shown;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* box = qobject_cast<QMessageBox*>(o);
        if (box && e->type() == QEvent::Show)
            shown.emplace_back(box->windowTitle().toStdString(), box->text().toStdString());
        if (box && e->type() == QEvent::WindowActivate)
            QMetaObject::invokeMethod(
                box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
        return false;
    }

  private:
    plat::test::PopupLog* log_;
};

// How the field is left: a name typed, then Return, Tab or a click into the port field; or Return on
// an entry of the open list.
enum class Leave { Return, Tab, ClickOnThePort, ChoiceInTheList };
struct ServerEntry {
    const char* name;
    Leave leave;
    bool writeProtected;
};

void PrintTo(const ServerEntry& c, std::ostream* os) {
    *os << c.name;
}

class ServerFieldLeft : public ProgramTest, public ::testing::WithParamInterface<ServerEntry> {};

// The name entered is already in the list, below its top, so the list changes under the field as
// the name moves up. The history is saved once, and a save that fails is reported once.
TEST_P(ServerFieldLeft, SavesTheHistoryOnceAndReportsAFailedSaveOnce) {
    const ServerEntry c = GetParam();
    SettingsFor(Wire::Tcp);
    const std::string path = dir.file(sensorlink::kServerHistoryFile);
    const std::string old =
        HistoryRecord("a.example") + HistoryRecord("b.example") + HistoryRecord("c.example");
    testsupport::WriteFile(path, old);
    if (c.writeProtected) {
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    }
    Start();
    plat::DisplayPanel(ifp());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // widgets of earlier tests
    auto* field = WidgetNamed<QComboBox>("INTERFACEP_SERVER");
    auto* port = WidgetNamed<QLineEdit>("INTERFACEP_PORT");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(port, nullptr);
    field->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(field->window(), 30000));
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());

    Replacements saves(dir.path(), sensorlink::kServerHistoryFile);
    ASSERT_TRUE(saves.ok());
    RealMessageBoxes boxes(&popups);
    if (c.leave == Leave::ChoiceInTheList) {
        field->showPopup();
        field->view()->setCurrentIndex(field->model()->index(2, 0));
        QTest::keyClick(field->view(), Qt::Key_Return);
    } else {
        field->lineEdit()->selectAll();
        QTest::keyClicks(field, "c.example");
        if (c.leave == Leave::Return) QTest::keyClick(field, Qt::Key_Return);
        if (c.leave == Leave::Tab) QTest::keyClick(field, Qt::Key_Tab);
        if (c.leave == Leave::ClickOnThePort) QTest::mouseClick(port, Qt::LeftButton);
    }

    if (c.writeProtected) {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].first, "ATTENTION!");
        EXPECT_EQ(boxes.shown[0].second.rfind("Could not write File:\n" + path + "\n", 0), 0u)
            << boxes.shown[0].second;
        EXPECT_EQ(testsupport::ReadFile(path), old);
        EXPECT_EQ(saves.count(), 0);
    } else {
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(saves.count(), 1);
        EXPECT_EQ(testsupport::ReadFile(path),
                  HistoryRecord("c.example") + HistoryRecord("a.example") + HistoryRecord("b.example"));
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, ServerFieldLeft,
                         ::testing::Values(ServerEntry{"ReturnWriteProtected", Leave::Return, true},
                                           ServerEntry{"TabWriteProtected", Leave::Tab, true},
                                           ServerEntry{"ClickWriteProtected", Leave::ClickOnThePort, true},
                                           ServerEntry{"ListChoiceWriteProtected", Leave::ChoiceInTheList,
                                                       true},
                                           ServerEntry{"ReturnSaved", Leave::Return, false},
                                           ServerEntry{"TabSaved", Leave::Tab, false},
                                           ServerEntry{"ClickSaved", Leave::ClickOnThePort, false},
                                           ServerEntry{"ListChoiceSaved", Leave::ChoiceInTheList, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens the FIFO's other end whenever someone waits to read it, so a reader never hangs, and notes
// that it happened.
class FifoWatch {
  public:
    explicit FifoWatch(std::string path)
        : thread_([this, path = std::move(path)] {
              while (!stop_) {
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      opened_ = true;
                      ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~FifoWatch() {
        stop_ = true;
        thread_.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;
    bool opened() const { return opened_; }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

enum class Stranger { Fifo, Directory, LinkToDevZero };
struct StrangeFile {
    const char* name;
    SettingsFile file;
    Stranger what;
};

void PrintTo(const StrangeFile& c, std::ostream* os) {
    *os << c.name;
}

class SettingsNotARegularFile : public ProgramTest, public ::testing::WithParamInterface<StrangeFile> {};

TEST_P(SettingsNotARegularFile, CountsAsMissingAndTheStartUpCompletes) {
    const StrangeFile c = GetParam();
    const std::string path = dir.file(FileName(c.file));
    switch (c.what) {
        case Stranger::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Stranger::Directory:
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
            break;
        case Stranger::LinkToDevZero:
            ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
            break;
    }
    std::optional<FifoWatch> watch;
    if (c.what == Stranger::Fifo) watch.emplace(path);
    testsupport::FastClock fast(20);  // no sensor answers on COM1
    Start();
    if (watch) {
        EXPECT_FALSE(watch->opened());
        watch.reset();
    }
    // as without the file: RS-232 on port 1, no server names offered
    EXPECT_EQ(sensorlink::g.comprotocol, 0);
    EXPECT_EQ(sensorlink::g.comport, 1);
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_BAUDRATE), 1);
    int names = -1;
    plat::Combo_GetNumItems(ifp(), v16::INTERFACEP_SERVER, &names);
    EXPECT_EQ(names, 0);
    EXPECT_EQ(MainStatus(), "TIMEOUT");
    // and what stands there is left as it is
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(c.what == Stranger::Fifo        ? S_ISFIFO(st.st_mode)
                : c.what == Stranger::Directory ? S_ISDIR(st.st_mode)
                                                : S_ISLNK(st.st_mode));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsNotARegularFile,
    ::testing::Values(StrangeFile{"ConnectionFifo", SettingsFile::Connection, Stranger::Fifo},
                      StrangeFile{"ConnectionDirectory", SettingsFile::Connection, Stranger::Directory},
                      StrangeFile{"ConnectionLinkToDevZero", SettingsFile::Connection,
                                  Stranger::LinkToDevZero},
                      StrangeFile{"HistoryFifo", SettingsFile::History, Stranger::Fifo},
                      StrangeFile{"HistoryDirectory", SettingsFile::History, Stranger::Directory},
                      StrangeFile{"HistoryLinkToDevZero", SettingsFile::History, Stranger::LinkToDevZero}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- links that cannot be opened ----

TEST_F(ProgramTest, AComPortWithoutADeviceIsReported) {
    testsupport::FastClock fast(20);
    WriteSettings("0\n200\n1\n\n\n");
    Start();
    EXPECT_STRNE(sensorlink::g.szStatus, "");
    EXPECT_LT(sensorlink::g.ret, 0);
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_EQ(popups.popups[0].title, "RS-232");
    EXPECT_STREQ(popups.popups[0].text.c_str(), sensorlink::g.szStatus);
    ExpectTimeoutReport();
}

TEST_F(ProgramTest, ARefusedPortAndAnUnknownHostAreReportedInTheTcpMessage) {
    testsupport::FastClock fast(20);
    int freePort;
    {
        sim::SensorSim probe;
        freePort = probe.listenTcp();
    }
    WriteSettings("1\n1\n1\n127.0.0.1\n" + std::to_string(freePort) + "\n");
    Start();
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_EQ(popups.popups[0].title, "TCP Client");
    EXPECT_EQ(popups.popups[0].text, "FailedToConnect");
    ExpectTimeoutReport();

    plat::SetCtrlVal(ifp(), v16::INTERFACEP_SERVER, "no-such-host.invalid");
    ASSERT_TRUE(plat::test::Click(ifp(), v16::INTERFACEP_TRY));
    ASSERT_EQ(popups.count("message"), 2u);
    EXPECT_EQ(popups.popups[1].text, "UnableToEstablishConnection");
    ExpectTimeoutReport();
}

// The TCP port as the user types it, read as a whole-number field reads what is typed into it, in
// the C locale and in one with decimal commas. "{port}" stands for the simulated sensor's port and
// "{exp}" for it written with an exponent ("4.1503e4" for 41503). A port that is no whole number from
// 1 to 65535 is named in a message, no connect is tried and the conversation open before ends.
struct TcpPortTyped {
    enum How { Sensor, Tried, Refused };
    struct Outcome {
        How how;
        int port = 0;  // Tried: the port the connect is tried on
    };
    const char* name;
    std::string typed;
    Outcome inC, inComma;
};
constexpr TcpPortTyped::Outcome kSensor{TcpPortTyped::Sensor};
constexpr TcpPortTyped::Outcome kRefused{TcpPortTyped::Refused};
constexpr TcpPortTyped::Outcome Tried(int port) {
    return {TcpPortTyped::Tried, port};
}

const TcpPortTyped kTcpPorts[] = {
    {"Plain", "{port}", kSensor, kSensor},
    {"BlanksAround", "  {port}  ", kSensor, kSensor},
    {"PlusSign", "+{port}", kSensor, kSensor},
    {"LeadingZero", "0{port}", kSensor, kSensor},
    {"PointZero", "{port}.0", kSensor, kSensor},
    {"CommaZero", "{port},0", kRefused, kSensor},
    {"ExponentZero", "{port}e0", kSensor, kSensor},
    {"Exponent", "{exp}", kSensor, kSensor},
    {"PointNine", "{port}.9", kRefused, kRefused},
    {"CommaNine", "{port},9", kRefused, kRefused},
    {"TextAfterIt", "{port} x", kRefused, kRefused},
    {"TwoNumbers", "{port} {port}", kRefused, kRefused},
    // ports below those a listener is given by the system, so that no other test's server is met
    {"OtherPortCommaNine", "21501,9", kRefused, kRefused},
    {"OtherPortPointNine", "21502.9", kRefused, kRefused},
    {"OtherPortExponentZero", "21503e0", Tried(21503), Tried(21503)},
    {"OtherPortExponentOne", "2150e1", Tried(21500), Tried(21500)},
    {"Lowest", "1", Tried(1), Tried(1)},
    {"Highest", "65535", Tried(65535), Tried(65535)},
    {"HighestPointZero", "65535.0", Tried(65535), Tried(65535)},
    {"Zero", "0", kRefused, kRefused},
    {"MinusZero", "-0", kRefused, kRefused},
    {"OnePastTheHighest", "65536", kRefused, kRefused},
    {"MinusOne", "-1", kRefused, kRefused},
    {"PastTheIntRange", "2147483648", kRefused, kRefused},
    {"ThirtyOneNines", std::string(31, '9'), kRefused, kRefused},
    {"PastTheDoubles", "1e400", kRefused, kRefused},
    {"Hexadecimal", "0x50", kRefused, kRefused},
    {"TwoSigns", "+-5", kRefused, kRefused},
    {"NoDigits", "port", kRefused, kRefused},
    {"Empty", "", kRefused, kRefused},
    {"OnlyBlanks", "   ", kRefused, kRefused},
};

enum class Numbers { C, Comma };
const char* LocaleOf(Numbers n) {
    return n == Numbers::C ? "C" : testsupport::ScopedLocale::kComma;
}

class TcpPortTypedIn : public ProgramTest,
                       public ::testing::WithParamInterface<std::tuple<TcpPortTyped, Numbers>> {};

void PrintTo(const std::tuple<TcpPortTyped, Numbers>& p, std::ostream* os) {
    *os << "\"" << std::get<0>(p).typed << "\" in " << LocaleOf(std::get<1>(p));
}

// "4.1503e4" for 41503.
std::string WithExponent(int port) {
    const std::string digits = std::to_string(port);
    return digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(digits.size() - 1);
}

TEST_P(TcpPortTypedIn, ConnectsToTheNumberItReadsOrIsRefusedWithoutAConnect) {
    const auto& [c, numbers] = GetParam();
    const testsupport::ScopedLocale locale(LocaleOf(numbers));
    ASSERT_EQ(locale.failure(), "");
    const TcpPortTyped::Outcome expected = numbers == Numbers::C ? c.inC : c.inComma;
    SettingsFor(Wire::Tcp);
    Start();
    ASSERT_EQ(MainStatus(), kVersion);
    ASSERT_TRUE(sensor.tcpClientConnected());
    std::string typed = c.typed;
    for (const auto& [mark, text] : {std::pair<std::string, std::string>{"{port}", std::to_string(tcpPort)},
                                     std::pair<std::string, std::string>{"{exp}", WithExponent(tcpPort)}})
        for (std::size_t at; (at = typed.find(mark)) != std::string::npos;)
            typed.replace(at, mark.size(), text);

    plat::DisplayPanel(ifp());
    ASSERT_TRUE(plat::test::CommitText(ifp(), v16::INTERFACEP_PORT, typed));
    ASSERT_EQ(Text(ifp(), v16::INTERFACEP_PORT), typed);
    ASSERT_TRUE(plat::test::Click(ifp(), v16::INTERFACEP_TRY));

    const std::string refusal =
        "TCP port \"" + typed + "\" is not a whole number from 1 to 65535.\nNo connection was tried.";
    switch (expected.how) {
        case TcpPortTyped::Sensor:
            EXPECT_EQ(sensorlink::g.portNum, tcpPort);
            EXPECT_EQ(MainStatus(), kVersion);
            EXPECT_EQ(popups.count("message"), 0u);
            break;
        case TcpPortTyped::Tried:
            EXPECT_EQ(sensorlink::g.portNum, expected.port);
            EXPECT_FALSE(popups.contains(sensorlink::kTcpMessageTitle, refusal));
            break;
        case TcpPortTyped::Refused: {
            ASSERT_EQ(popups.count("message"), 1u);
            EXPECT_EQ(popups.popups[0].title, "TCP Client");
            EXPECT_EQ(popups.popups[0].text, refusal);
            EXPECT_EQ(sensorlink::g.ret, plat::kTcpInvalidParameter);
            EXPECT_EQ(sensorlink::g.tcpcon, 0);
            ExpectTimeoutReport();
            // the conversation the start-up opened has ended; none other was begun
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (sensor.tcpClientConnected() && std::chrono::steady_clock::now() < deadline)
                plat::Sleep(10);
            EXPECT_FALSE(sensor.tcpClientConnected());
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Link, TcpPortTypedIn,
                         ::testing::Combine(::testing::ValuesIn(kTcpPorts),
                                            ::testing::Values(Numbers::C, Numbers::Comma)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Numbers::C ? "_C" : "_Comma");
                         });

// A protocol of RS-232 reads no TCP port: a port text that is no number gives no message.
TEST_F(ProgramTest, AnUnreadableTcpPortIsNoMatterOverRs232) {
    SettingsFor(Wire::Pty);
    WriteSettings("0\n" + std::to_string(kCom) + "\n1\n127.0.0.1\n41501,9\n");
    Start();
    EXPECT_EQ(MainStatus(), kVersion);
    EXPECT_EQ(popups.count("message"), 0u);
}

// The COM port typed into its field (1 to 255): a number past the field's range, however far, is
// limited to it; COM port 0 is below it.
struct ComPortTyped {
    const char* name;
    std::string typed;
    int comport;  // what the connect uses
};

void PrintTo(const ComPortTyped& c, std::ostream* os) {
    *os << c.name;
}

class ComPortTypedIn : public ProgramTest, public ::testing::WithParamInterface<ComPortTyped> {};

TEST_P(ComPortTypedIn, IsLimitedToTheFieldsRange) {
    const ComPortTyped c = GetParam();
    SettingsFor(Wire::Tcp);
    Start();
    ASSERT_EQ(MainStatus(), kVersion);
    // the port's link points at no device
    ASSERT_EQ(::symlink("/nonexistent/tty", dir.file("COM" + std::to_string(c.comport)).c_str()), 0);
    plat::DisplayPanel(ifp());
    ASSERT_TRUE(plat::test::CommitValue(ifp(), v16::INTERFACEP_PROTOCOL, 0));
    ASSERT_TRUE(plat::test::CommitValue(ifp(), v16::INTERFACEP_COMPORT, 7));
    ASSERT_TRUE(plat::test::TypeText(ifp(), v16::INTERFACEP_COMPORT, c.typed));
    ASSERT_TRUE(plat::test::PressTab(ifp(), v16::INTERFACEP_COMPORT));
    EXPECT_EQ(Int(ifp(), v16::INTERFACEP_COMPORT), c.comport);
    ASSERT_TRUE(plat::test::Click(ifp(), v16::INTERFACEP_TRY));
    EXPECT_EQ(sensorlink::g.comport, c.comport);
    EXPECT_EQ(Int(mainp(), v16::MAINP_COMPORT), c.comport);
    ASSERT_EQ(popups.count("message"), 1u);  // no such port
    EXPECT_EQ(popups.popups[0].title, sensorlink::kSerialMessageTitle);
    ExpectTimeoutReport();
}

INSTANTIATE_TEST_SUITE_P(Link, ComPortTypedIn,
                         ::testing::Values(ComPortTyped{"Zero", "0", 1},
                                           ComPortTyped{"AboveItsRange", "70000", 255},
                                           ComPortTyped{"PastTheIntRange", "2147483648", 255},
                                           ComPortTyped{"PastTheWidestInteger", std::string(30, '9'), 255},
                                           ComPortTyped{"FarBelowItsRange", "-" + std::string(30, '9'), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the end ----

TEST_F(ProgramTest, ClosingTheMainPanelEndsTheProgramAndTheConversation) {
    SettingsFor(Wire::Tcp);
    Start();
    ASSERT_TRUE(sensor.tcpClientConnected());
    plat::DisplayPanel(ifp());
    ASSERT_TRUE(plat::test::ClosePanel(ifp()));
    EXPECT_FALSE(InterfaceShown());  // closing the interface panel only hides it
    ASSERT_TRUE(plat::test::ClosePanel(mainp()));
    EXPECT_TRUE(plat::QuitRequested());
    EXPECT_EQ(plat::RunUserInterface(), 0);  // returns at once: quit was asked
    v16::ShutDown();
    started = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sensor.tcpClientConnected() && std::chrono::steady_clock::now() < deadline)
        plat::Sleep(10);
    EXPECT_FALSE(sensor.tcpClientConnected());
}
