// Serial ports over real pseudo-terminals: the test holds the master side, the port opens the slave
// through a "COMn" link in a temporary program directory.
#include "platform/rs232/rs232.h"
#include "platform/util/events.h"
#include "platform/util/utility.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kPort = 3;

class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const char* name = ::ptsname(master_);
        if (name != nullptr) slave_ = name;
        termios tio{};
        ::tcgetattr(master_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(master_, TCSANOW, &tio);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() {
        if (master_ >= 0) ::close(master_);
    }
    bool ok() const { return master_ >= 0 && !slave_.empty(); }
    const std::string& slavePath() const { return slave_; }

    void send(const std::string& bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Collects what the port sent, until `n` bytes are in or `ms` passed without more.
    std::string receive(size_t n, int ms = 2000) const {
        std::string out;
        while (out.size() < n) {
            pollfd pfd{master_, POLLIN, 0};
            if (::poll(&pfd, 1, ms) <= 0) break;
            char buf[4096];
            const ssize_t r = ::read(master_, buf, sizeof buf);
            if (r <= 0) break;
            out.append(buf, static_cast<size_t>(r));
        }
        return out;
    }

  private:
    int master_ = -1;
    std::string slave_;
};

// Polls GetInQLen (no events) until it reports `n` bytes or a generous deadline passes; returns the
// last count seen.
int waitForInQLen(int port, int n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int len = plat::GetInQLen(port);
    while (len < n && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        len = plat::GetInQLen(port);
    }
    return len;
}

class Rs232 : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(pty_.ok());
        plat::SetProjectDir(dir_.path().toStdString());
        link(kPort, pty_.slavePath());
    }
    void TearDown() override {
        for (int port = 1; port <= 16; ++port)
            plat::CloseCom(port);
        plat::SetProjectDir("");
    }
    void link(int port, const std::string& target) const {
        const std::string name = dir_.path().toStdString() + "/COM" + std::to_string(port);
        ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
    }
    int open(int inQueue = 1024, int outQueue = 1024) const {
        return plat::OpenComConfig(kPort, "", 19200, 0, 8, 1, inQueue, outQueue);
    }

    QTemporaryDir dir_;
    PseudoTerminal pty_;
};

TEST_F(Rs232, OpensThroughTheComLinkAndWritesWithoutEvents) {
    ASSERT_EQ(open(), 0);
    EXPECT_TRUE(plat::IsComOpen(kPort));
    const long long eventsBefore = plat::ProcessSystemEventsCount();
    std::string frame(36, '\0');
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>(i * 7);
    EXPECT_EQ(plat::ComWrt(kPort, frame.data(), 36), 36);
    EXPECT_EQ(plat::ReturnRS232Err(), 0);
    // The bytes leave at once, although nobody processes events.
    EXPECT_EQ(pty_.receive(36), frame);
    EXPECT_EQ(plat::ProcessSystemEventsCount(), eventsBefore);
    EXPECT_EQ(plat::ComWrt(kPort, frame.data(), 0), 0);
}

TEST_F(Rs232, GetInQLenCountsBytesThatArrivedWhileNoEventsRan) {
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(plat::GetInQLen(kPort), 0);
    bool callbackRan = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { callbackRan = true; }, Qt::QueuedConnection);

    pty_.send("0123456789");
    EXPECT_EQ(waitForInQLen(kPort, 10), 10);
    char buf[16] = {};
    EXPECT_EQ(plat::ComRd(kPort, buf, 10), 10);
    EXPECT_EQ(std::string(buf, 10), "0123456789");
    EXPECT_EQ(plat::GetInQLen(kPort), 0);
    EXPECT_FALSE(callbackRan) << "a serial call processed events";
    plat::ProcessSystemEvents();
    EXPECT_TRUE(callbackRan);
}

TEST_F(Rs232, TheInputQueueSizeCapsWhatIsQueued) {
    ASSERT_EQ(open(16), 0);
    std::string data;
    for (int i = 0; i < 40; ++i)
        data += static_cast<char>('A' + i % 26);
    pty_.send(data);
    EXPECT_EQ(waitForInQLen(kPort, 16), 16);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(plat::GetInQLen(kPort), 16);
        plat::ProcessSystemEvents();  // the event loop must not overfill the queue either
    }
    std::string got;
    char buf[64];
    for (int expected : {16, 16, 8}) {
        EXPECT_EQ(waitForInQLen(kPort, expected), expected);
        const int n = plat::GetInQLen(kPort);
        ASSERT_EQ(plat::ComRd(kPort, buf, n), n);
        got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, data);  // nothing lost, nothing reordered
}

TEST_F(Rs232, ComRdWaitsForTheRestAndGivesUpAtThePortTimeout) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(plat::SetComTime(kPort, 20.0), 0);  // ends with the bytes, not at the limit
    std::thread late([this] {
        // The point: the rest comes after the read began waiting for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pty_.send("WXYZ");
    });
    pty_.send("abcd");
    char buf[16] = {};
    EXPECT_EQ(plat::ComRd(kPort, buf, 8), 8);  // waits for the late half
    late.join();
    EXPECT_EQ(std::string(buf, 8), "abcdWXYZ");

    // A real time-out: only 3 of 6 bytes come.
    ASSERT_EQ(plat::SetComTime(kPort, 0.2), 0);
    pty_.send("123");
    EXPECT_EQ(plat::ComRd(kPort, buf, 6), 3);
    EXPECT_EQ(plat::ReturnRS232Err(), plat::kRs232Timeout);
    EXPECT_EQ(std::string(buf, 3), "123");
}

// Waits for input: the event-processing step sleeps until bytes reach the port (the port's own
// notifier wakes it), WaitForComInput likewise but without running anything.
TEST_F(Rs232, AWaitWakesWhenBytesArriveAndASilentOneEndsAtItsLimit) {
    ASSERT_EQ(open(), 0);
    std::thread late([this] {
        // The point: the bytes come while the wait sleeps.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pty_.send("WXYZ");
    });
    const long long before = plat::ProcessSystemEventsCount();
    const double start = plat::Timer();
    while (plat::GetInQLen(kPort) < 4 && plat::Timer() - start < 30.0)
        plat::WaitForSystemEvents(30.0 - (plat::Timer() - start));
    late.join();
    EXPECT_EQ(plat::GetInQLen(kPort), 4);
    EXPECT_LT(plat::Timer() - start, 30.0);
    // Woken by the bytes, not by polling (a millisecond step would take about a hundred).
    EXPECT_LE(plat::ProcessSystemEventsCount() - before, 5);
    char buf[8] = {};
    EXPECT_EQ(plat::ComRd(kPort, buf, 4), 4);

    const double silentStart = plat::Timer();
    plat::WaitForSystemEvents(0.1);
    EXPECT_GE(plat::Timer() - silentStart, 0.1 - 0.002);
    EXPECT_EQ(plat::GetInQLen(kPort), 0);
}

TEST_F(Rs232, WaitForComInputSleepsUntilBytesArriveAndRunsNoEvents) {
    ASSERT_EQ(open(), 0);
    bool callbackRan = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { callbackRan = true; }, Qt::QueuedConnection);
    const long long before = plat::ProcessSystemEventsCount();
    std::thread late([this] {
        // The point: the bytes come while the wait sleeps.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pty_.send("abc");
    });
    const double start = plat::Timer();
    int steps = 0;
    while (plat::GetInQLen(kPort) < 3 && plat::Timer() - start < 30.0) {
        EXPECT_EQ(plat::WaitForComInput(kPort, 30.0 - (plat::Timer() - start)), 0);
        ++steps;
    }
    late.join();
    EXPECT_EQ(plat::GetInQLen(kPort), 3);
    EXPECT_LE(steps, 3);
    EXPECT_FALSE(callbackRan);
    EXPECT_EQ(plat::ProcessSystemEventsCount(), before);

    // Nothing comes: it ends at its limit. Unread bytes in the device end it at once.
    char buf[4] = {};
    ASSERT_EQ(plat::ComRd(kPort, buf, 3), 3);
    const double silentStart = plat::Timer();
    EXPECT_EQ(plat::WaitForComInput(kPort, 0.1), 0);
    EXPECT_GE(plat::Timer() - silentStart, 0.1 - 0.002);
    pty_.send("d");
    const double unreadStart = plat::Timer();
    EXPECT_EQ(plat::WaitForComInput(kPort, 30.0), 0);
    EXPECT_LT(plat::Timer() - unreadStart, 30.0);
    EXPECT_EQ(plat::GetInQLen(kPort), 1);

    EXPECT_EQ(plat::WaitForComInput(kPort, std::nan("")), plat::kRs232InvalidParameter);
    plat::CloseCom(kPort);
    EXPECT_EQ(plat::WaitForComInput(kPort, 0.0), plat::kRs232PortNotOpen);
    EXPECT_EQ(plat::WaitForComInput(0, 0.0), plat::kRs232InvalidPortNumber);
    plat::ProcessSystemEvents();  // the posted callback runs before its flag goes
    EXPECT_TRUE(callbackRan);
}

TEST_F(Rs232, ComRdTermStopsAtTheTerminatorOrTheCount) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(plat::SetComTime(kPort, 1.0), 0);
    pty_.send(std::string("Sensor V1\0rest of it", 20));
    ASSERT_EQ(waitForInQLen(kPort, 20), 20);
    char buf[32] = {};
    EXPECT_EQ(plat::ComRdTerm(kPort, buf, 20, 0), 9);
    EXPECT_EQ(std::string(buf), "Sensor V1");
    EXPECT_EQ(plat::GetInQLen(kPort), 10);  // the terminator is consumed
    char rest[8] = {};
    EXPECT_EQ(plat::ComRdTerm(kPort, rest, 4, 0), 4);
    EXPECT_EQ(std::string(rest, 4), "rest");
    EXPECT_EQ(plat::GetInQLen(kPort), 6);
}

TEST_F(Rs232, FlushInQDropsQueuedBytesAndWhatTheDeviceHolds) {
    ASSERT_EQ(open(8), 0);
    pty_.send("stale reply bytes, 30 of them!");
    ASSERT_EQ(waitForInQLen(kPort, 8), 8);  // 8 queued, the rest still in the device
    EXPECT_EQ(plat::FlushInQ(kPort), 0);
    EXPECT_EQ(plat::GetInQLen(kPort), 0);
    EXPECT_EQ(plat::FlushOutQ(kPort), 0);

    pty_.send("new");
    EXPECT_EQ(waitForInQLen(kPort, 3), 3);
    char buf[4] = {};
    EXPECT_EQ(plat::ComRd(kPort, buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "new");
}

TEST_F(Rs232, XonXoffPacesOutputAndIsNotData) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(plat::SetComTime(kPort, 0.2), 0);

    // Off: XOFF is an ordinary byte.
    ASSERT_EQ(plat::SetXMode(kPort, 0), 0);
    pty_.send("\x13");
    EXPECT_EQ(waitForInQLen(kPort, 1), 1);
    ASSERT_EQ(plat::FlushInQ(kPort), 0);

    // On: XOFF holds our output until XON, and neither byte reaches the input queue. A marker byte
    // behind each shows when the line has taken it (bytes are taken in order).
    ASSERT_EQ(plat::SetXMode(kPort, 1), 0);
    char marker = 0;
    pty_.send("\x13M");
    ASSERT_EQ(waitForInQLen(kPort, 1), 1);
    ASSERT_EQ(plat::ComRd(kPort, &marker, 1), 1);
    EXPECT_EQ(marker, 'M') << "XOFF is not data";
    EXPECT_EQ(plat::ComWrt(kPort, "S1", 2), 0);  // held back: times out
    EXPECT_EQ(plat::ReturnRS232Err(), plat::kRs232Timeout);
    EXPECT_EQ(pty_.receive(1, 50), "");  // nothing comes: the time passing is the point
    pty_.send("\x11N");
    ASSERT_EQ(waitForInQLen(kPort, 1), 1);
    ASSERT_EQ(plat::ComRd(kPort, &marker, 1), 1);
    EXPECT_EQ(marker, 'N') << "XON is not data";
    EXPECT_EQ(plat::ComWrt(kPort, "S1", 2), 2);
    EXPECT_EQ(pty_.receive(2), "S1");
    EXPECT_EQ(plat::GetInQLen(kPort), 0);
}

TEST_F(Rs232, ReopeningAnOpenPortWorks) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(plat::OpenComConfig(kPort, "", 115200, 0, 8, 1, 4096, 4096), 0);
    EXPECT_EQ(plat::ComWrt(kPort, "ok", 2), 2);
    EXPECT_EQ(pty_.receive(2), "ok");
    EXPECT_EQ(plat::CloseCom(kPort), 0);
    EXPECT_FALSE(plat::IsComOpen(kPort));
    ASSERT_EQ(open(), 0);  // the device is free again after closing
}

TEST_F(Rs232, AnExplicitDeviceNameTakesThePlaceOfTheLink) {
    ASSERT_EQ(plat::OpenComConfig(9, pty_.slavePath().c_str(), 19200, 0, 8, 1, 64, 64), 0);
    EXPECT_EQ(plat::ComWrt(9, "d", 1), 1);
    EXPECT_EQ(pty_.receive(1), "d");
}

TEST_F(Rs232, CallsOnAClosedPortFail) {
    char buf[4];
    struct Call {
        const char* name;
        int result;
    };
    const std::vector<Call> calls = {
        {"CloseCom", plat::CloseCom(kPort)},  // harmless
        {"SetComTime", plat::SetComTime(kPort, 1.0)},
        {"FlushInQ", plat::FlushInQ(kPort)},
        {"FlushOutQ", plat::FlushOutQ(kPort)},
        {"SetCTSMode", plat::SetCTSMode(kPort, 0)},
        {"SetXMode", plat::SetXMode(kPort, 0)},
        {"GetInQLen", plat::GetInQLen(kPort)},
        {"ComWrt", plat::ComWrt(kPort, "x", 1)},
        {"ComRd", plat::ComRd(kPort, buf, 1)},
        {"ComRdTerm", plat::ComRdTerm(kPort, buf, 1, 0)},
    };
    for (const auto& c : calls)
        EXPECT_EQ(c.result, plat::kRs232PortNotOpen) << c.name;
}

TEST_F(Rs232, InvalidPortNumbers) {
    for (int port : {0, -1, 256, 1000}) {
        EXPECT_EQ(plat::OpenComConfig(port, "", 19200, 0, 8, 1, 1024, 1024), plat::kRs232InvalidPortNumber)
            << port;
        EXPECT_EQ(plat::GetInQLen(port), plat::kRs232InvalidPortNumber) << port;
        EXPECT_EQ(plat::CloseCom(port), plat::kRs232InvalidPortNumber) << port;
        EXPECT_EQ(plat::ComWrt(port, "x", 1), plat::kRs232InvalidPortNumber) << port;
    }
}

TEST_F(Rs232, OpenErrors) {
    link(5, dir_.path().toStdString() + "/unplugged-adapter");  // a link to nothing
    link(6, "/dev/null");                                       // exists, but is no serial port
    struct Case {
        int port;
        long baud;
        int parity;
        int dataBits;
        int stopBits;
        int result;
    };
    const std::vector<Case> cases = {
        {5, 19200, 0, 8, 1, plat::kRs232NoSerialPort},
        {6, 19200, 0, 8, 1, plat::kRs232CannotOpen},
        {kPort, 0, 0, 8, 1, plat::kRs232InvalidParameter},
        {kPort, 19200, 5, 8, 1, plat::kRs232InvalidParameter},
        {kPort, 19200, 0, 9, 1, plat::kRs232InvalidParameter},
        {kPort, 19200, 0, 8, 3, plat::kRs232InvalidParameter},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::OpenComConfig(c.port, "", c.baud, c.parity, c.dataBits, c.stopBits, 1024, 1024),
                  c.result)
            << "port " << c.port;
        EXPECT_FALSE(plat::IsComOpen(c.port));
    }
}

TEST_F(Rs232, BadArgumentsOnAnOpenPort) {
    ASSERT_EQ(open(), 0);
    char buf[4];
    EXPECT_EQ(plat::SetComTime(kPort, -1.0), plat::kRs232InvalidParameter);
    EXPECT_EQ(plat::SetCTSMode(kPort, 7), plat::kRs232InvalidParameter);
    EXPECT_EQ(plat::ComWrt(kPort, nullptr, 3), plat::kRs232InvalidParameter);
    EXPECT_EQ(plat::ComRd(kPort, buf, -1), plat::kRs232InvalidParameter);
    EXPECT_EQ(plat::ComRd(kPort, buf, 0), 0);
    EXPECT_EQ(plat::SetCTSMode(kPort, 0), 0);
}

}  // namespace
