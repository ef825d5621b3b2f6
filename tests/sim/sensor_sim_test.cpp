// The simulated sensor, driven by a plain client over real TCP and a real pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sim/sensor_sim.h"
#include "sim_peer.h"

namespace {

using namespace simtest;
using sim::BootScript;
using sim::BootState;
using sim::Fault;

class BothTransports : public ::testing::TestWithParam<Transport> {};

INSTANTIATE_TEST_SUITE_P(Sim, BothTransports, ::testing::Values(Transport::Tcp, Transport::Pty),
                         [](const auto& info) { return transportName(info.param); });

// The default version reply is expected to fill exactly one 36-byte frame. After a 72-character
// version is set, the whole text is expected to come back, neither cut to 36 bytes nor padded. The
// empty readFor confirms that nothing trails it.
TEST_P(BothTransports, VersionRequestGetsTheVersionText) {
    Rig rig(GetParam());
    ASSERT_TRUE(rig.peer.ok());
    Bytes v = rig.ask(frame(7));
    ASSERT_EQ(v.size(), 36u);
    EXPECT_EQ(v.rfind("QV-HUEX3 V6.3", 0), 0u) << v;

    const std::string longText(72, 'x');
    rig.sensor.setVersion(longText);
    // The second argument raises ask's read limit from its default of 36 bytes, so the read does
    // not stop after the first frame's worth.
    EXPECT_EQ(rig.ask(frame(7), 72), longText);
    EXPECT_EQ(rig.peer.readFor(0.05), "") << "nothing beyond the text";
}

TEST_P(BothTransports, WriteEraseAndReadWords) {
    Rig rig(GetParam());
    ASSERT_TRUE(rig.peer.ok());
    // Filling memory with 0x1111 first means any 0xFFFF word seen afterwards can only come from
    // the erase.
    rig.sensor.fillMemory(0x1111);

    // Erase: echo, and the whole 256-word block holding the address reads 0xFFFF.
    Bytes erase = frame(180, {0x1510});
    // 0x1510 lies in the block 0x1500..0x15FF, since 0x1510 with its low eight bits cleared is
    // 0x1500. The four checks test both ends of that block and the word just outside it on either
    // side.
    EXPECT_EQ(rig.ask(erase), echoOf(erase));
    EXPECT_EQ(rig.sensor.word(0x14FF), 0x1111);
    EXPECT_EQ(rig.sensor.word(0x1500), 0xFFFF);
    EXPECT_EQ(rig.sensor.word(0x15FF), 0xFFFF);
    EXPECT_EQ(rig.sensor.word(0x1600), 0x1111);

    // Write ten words: echo of all 36 bytes, memory updated, neighbours untouched.
    Bytes write = frame(182, {0x1500, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xABCD});
    // Payload word 0 is the address 0x1500 and word 1 is the count 10. The eleventh word, at
    // 0x150A, must still read 0xFFFF from the erase, which shows the count was kept to.
    EXPECT_EQ(rig.ask(write), echoOf(write));
    EXPECT_EQ(rig.sensor.words(0x1500, 11),
              (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0xABCD, 0xFFFF}));

    // Read eight words: header, order, address, count, data, zeros.
    Bytes read = rig.ask(frame(184, {0x1502, 8}));
    // Every reply is one 36-byte frame of 18 words: header, order, address, count, eight data
    // words, then six zero words at indices 12..17.
    ASSERT_EQ(read.size(), 36u);
    // A reply carries 0x00AA where frame() puts 0x0055 in a request.
    EXPECT_EQ(wordAt(read, 0), 0x00AA);
    EXPECT_EQ(wordAt(read, 1), 184);
    EXPECT_EQ(wordAt(read, 2), 0x1502);
    EXPECT_EQ(wordAt(read, 3), 8);
    std::vector<std::uint16_t> got;
    for (int i = 4; i < 12; ++i)
        got.push_back(wordAt(read, i));
    EXPECT_EQ(got, (std::vector<std::uint16_t>{3, 4, 5, 6, 7, 8, 9, 0xABCD}));
    for (int i = 12; i < 18; ++i)
        EXPECT_EQ(wordAt(read, i), 0) << i;

    // The log keeps each request exactly as sent.
    auto log = rig.sensor.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(Bytes(log[1].bytes.begin(), log[1].bytes.end()), write);
    EXPECT_EQ(log[1].transport, GetParam());
    EXPECT_EQ(log[2].order(), 184);
    EXPECT_EQ(log[2].number, 3);
}

TEST(SensorSim, WriteCountIsCutToTheFrame) {
    Rig rig(Transport::Tcp);
    // The count asks for 40 words, but a frame has only 16 payload words. After the address and
    // the count, 14 data words remain: 100..113 land at 0x2000..0x200D.
    std::vector<std::uint16_t> payload{0x2000, 40};
    for (std::uint16_t i = 0; i < 14; ++i)
        payload.push_back(std::uint16_t(100 + i));
    Bytes write = frame(182, payload);
    EXPECT_EQ(rig.ask(write), echoOf(write));
    EXPECT_EQ(rig.sensor.word(0x200D), 113);
    EXPECT_EQ(rig.sensor.word(0x200E), 0xFFFF) << "never more than 14 words from one frame";
}

TEST(SensorSim, EepromPagesAreTheMemoryFrom0x1000) {
    SensorSim s;
    std::array<std::uint16_t, 256> p{};
    for (int i = 0; i < 256; ++i)
        p[i] = std::uint16_t(i * 3);
    // Page n starts at 0x1000 + n * 0x100, so page 5 is 0x1500. Its word 7 holds 7 * 3 = 21.
    s.setPage(5, p);
    EXPECT_EQ(s.word(0x1500 + 7), 21);
    EXPECT_EQ(s.page(5), p);
    // 0x1F00 is word 0 of page 15, the last page page() is expected to cover.
    s.setWord(0x1F00, 42);
    EXPECT_EQ(s.page(15)[0], 42);
    EXPECT_EQ(s.page(16)[0], 0) << "out-of-range page reads as zeros";
}

TEST(SensorSim, EraseBlockSizeIsSettable) {
    Rig rig(Transport::Tcp);
    rig.sensor.fillMemory(0);
    rig.sensor.setEraseBlockSize(16);
    // With a block size of 16, address 0x1705 rounds down to 0x1700, so only 0x1700..0x170F are
    // erased.
    rig.ask(frame(180, {0x1705}));
    EXPECT_EQ(rig.sensor.word(0x16FF), 0);
    EXPECT_EQ(rig.sensor.word(0x1700), 0xFFFF);
    EXPECT_EQ(rig.sensor.word(0x170F), 0xFFFF);
    EXPECT_EQ(rig.sensor.word(0x1710), 0);
    rig.sensor.setEraseBlockSize(100);  // not a power of two: refused
    EXPECT_EQ(rig.sensor.eraseBlockSize(), 16u);
}

TEST(SensorSim, ColourSensorOrdersKeepTheirState) {
    Rig rig(Transport::Tcp);
    std::vector<std::uint16_t> params;
    for (std::uint16_t i = 0; i < 16; ++i)
        params.push_back(std::uint16_t(i + 10));
    // Order 1 sets the 16 parameter words 10..25. Order 3 reads them back, and the comparison
    // skips the first 4 bytes, which are the header and order words.
    Bytes send = frame(1, params);
    EXPECT_EQ(rig.ask(send), echoOf(send));
    Bytes got = rig.ask(frame(3));
    EXPECT_EQ(Bytes(got.begin() + 4, got.end()), Bytes(send.begin() + 4, send.end()));
    EXPECT_EQ(wordAt(got, 1), 3);

    // Payload word 0 selects row 4, and six values follow. Reading the row back, value 500 sits at
    // word 7 and 2 at word 8. Word 9 reads 0, so 0x7777 is expected not to be kept in the row.
    Bytes row = frame(2, {4, 100, 200, 300, 400, 500, 2, 0x7777});
    EXPECT_EQ(rig.ask(row), echoOf(row));
    Bytes rowReply = rig.ask(frame(4, {4}));
    EXPECT_EQ(wordAt(rowReply, 0), 0x00AA);
    EXPECT_EQ(wordAt(rowReply, 2), 4);
    EXPECT_EQ(wordAt(rowReply, 7), 500);
    EXPECT_EQ(wordAt(rowReply, 8), 2);
    EXPECT_EQ(wordAt(rowReply, 9), 0);
    // Even for a row beyond the table, the reply still carries the requested row index at word 2.
    EXPECT_EQ(wordAt(rig.ask(frame(4, {20})), 2), 20) << "a row beyond the table answers zeros";

    // Store to and load from the EEPROM copy.
    rig.ask(frame(6));
    rig.sensor.setParameters({});
    rig.ask(frame(8));
    EXPECT_EQ(rig.sensor.parameters()[15], 25);

    Bytes cf = frame(30, {1000, 1100, 1200});
    EXPECT_EQ(rig.ask(cf), echoOf(cf));
    Bytes cfReply = rig.ask(frame(31));
    EXPECT_EQ(wordAt(cfReply, 2), 1000);
    EXPECT_EQ(wordAt(cfReply, 4), 1200);

    std::array<std::uint16_t, 16> data{};
    data[0] = 0x123;
    data[10] = 250;
    // The data block goes out in order 5's reply from word 2 on, so data[10] appears at word 12.
    rig.sensor.setDataBlock(data);
    Bytes d = rig.ask(frame(5));
    EXPECT_EQ(wordAt(d, 1), 5);
    EXPECT_EQ(wordAt(d, 2), 0x123);
    EXPECT_EQ(wordAt(d, 12), 250);

    // Unknown orders are echoed.
    Bytes other = frame(99, {1, 2, 3});
    EXPECT_EQ(rig.ask(other), echoOf(other));
}

TEST(SensorSim, AutoSendOrderStartsAndStopsDataFrames) {
    Rig rig(Transport::Pty);
    // trigger() returns false while auto-send is off.
    EXPECT_FALSE(rig.sensor.trigger());
    rig.peer.send(frame(50, {1}));
    // Order 50 sends no reply, so waiting on the request log is the only way to know it was
    // handled before its state is checked.
    ASSERT_TRUE(rig.sensor.waitForRequests(1, 2.0));
    EXPECT_EQ(rig.peer.readFor(0.05), "") << "the order itself has no reply";
    EXPECT_TRUE(rig.sensor.autoSendOn());
    ASSERT_TRUE(rig.sensor.trigger());
    Bytes d = rig.peer.read(36);
    EXPECT_EQ(wordAt(d, 0), 0x00AA);
    EXPECT_EQ(wordAt(d, 1), 5);

    // With a 10 ms interval, frames come on their own, and two of them make up the 72 bytes read.
    rig.sensor.setAutoSendInterval(0.01);
    EXPECT_EQ(rig.peer.read(72).size(), 72u);
    rig.peer.send(frame(50, {0}));
    ASSERT_TRUE(rig.sensor.waitForRequests(2, 2.0));
    EXPECT_FALSE(rig.sensor.autoSendOn());
}

// --- faults ------------------------------------------------------------------------------------

struct FaultCase {
    const char* name;
    Fault fault;
    std::size_t expectBytes;  // bytes the client should get
    // Maps the normal echo of the request to the exact bytes the client should receive under this
    // fault.
    Bytes (*expect)(const Bytes& echo);
};
// Found by argument-dependent lookup, so a failing case is printed with its name and byte count
// rather than raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name << ", " << c.expectBytes << " bytes expected";
}

// Used by faults that change only the timing of a reply, not its content.
Bytes asIs(const Bytes& e) {
    return e;
}

// Reading the table: Long adds three bytes, so 36 + 3 = 39. Split and Late deliver the unchanged
// 36 bytes, in pieces or after 0.2 s. The wrongHeader default alters byte 1, as the first header
// case shows. Replace sends its own text instead of the echo.
const FaultCase kFaultCases[] = {
    {"Silence", Fault::silence(), 0, [](const Bytes&) { return Bytes(); }},
    {"Short", Fault::shortReply(10), 10, [](const Bytes& e) { return e.substr(0, 10); }},
    {"Long", Fault::longReply(3, 0x7E), 39, [](const Bytes& e) { return e + "\x7E\x7E\x7E"; }},
    {"Split", Fault::split(7, 0.02), 36, asIs},
    {"Late", Fault::late(0.2), 36, asIs},
    {"HeaderByte1", Fault::wrongHeader(), 36,
     [](const Bytes& e) {
         Bytes b = e;
         b[1] = 0x55;
         return b;
     }},
    {"HeaderByte0", Fault::wrongHeader(0, 0x01), 36,
     [](const Bytes& e) {
         Bytes b = e;
         b[0] = 0x01;
         return b;
     }},
    {"WrongEcho", Fault::wrongEcho(9), 36,
     [](const Bytes& e) {
         Bytes b = e;
         // XOR with 0xFF inverts every bit, so byte 9 differs from the echo whatever its value.
         b[9] = char(b[9] ^ 0xFF);
         return b;
     }},
    {"Replace", Fault::replaceReply("abc"), 3, [](const Bytes&) { return Bytes("abc"); }},
};

class Faults : public ::testing::TestWithParam<FaultCase> {};

INSTANTIATE_TEST_SUITE_P(Sim, Faults, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Faults, NextRequestGetsTheFaultThenNormalReplies) {
    const FaultCase& c = GetParam();
    Rig rig(Transport::Tcp);
    // The request writes two words at 0x1400, so memory can show that the write happened despite
    // the fault.
    Bytes request = frame(182, {0x1400, 2, 0x0102, 0x0304});
    rig.sensor.pushFault(c.fault);

    auto t0 = std::chrono::steady_clock::now();
    rig.peer.send(request);
    // Silence gives no byte count to wait for, so whatever arrives within 0.2 s is collected. The
    // other faults wait for their expected count, with the limit extended by fault.seconds so a
    // delay cannot use it up.
    Bytes got =
        c.expectBytes == 0 ? rig.peer.readFor(0.2) : rig.peer.read(c.expectBytes, 5.0 + c.fault.seconds);
    // Any extra byte arriving within 50 ms makes the comparison below fail.
    got += rig.peer.readFor(0.05);  // nothing more may follow
    if (c.fault.kind == Fault::Kind::Late) {
        // late(0.2) must hold the reply back for at least 200 ms.
        EXPECT_GE(std::chrono::steady_clock::now() - t0, 200ms) << "not before its delay";
    }
    EXPECT_EQ(got, c.expect(echoOf(request)));

    // The fault was used up: the next request gets its normal echo.
    EXPECT_EQ(rig.ask(request), echoOf(request));
    // 0x0304 is the second written word, at 0x1400 + 1.
    EXPECT_EQ(rig.sensor.word(0x1401), 0x0304) << "the faulty reply still wrote the memory";
}

TEST(SensorSim, CloseFaultClosesTheTcpConnection) {
    Rig rig(Transport::Tcp);
    rig.sensor.pushFault(Fault::closeConnection());
    rig.peer.send(frame(7));
    // The client sees end-of-file, yet the listener keeps accepting new clients.
    EXPECT_TRUE(rig.peer.closedWithin(2.0));
    // A new client is served again.
    Peer again = connectTcp(rig.sensor.tcpPort());
    again.send(frame(7));
    EXPECT_EQ(again.read(36).size(), 36u);
}

TEST(SensorSim, CloseFaultOnThePseudoTerminalIsSilence) {
    Rig rig(Transport::Pty);
    rig.sensor.pushFault(Fault::closeConnection());
    rig.peer.send(frame(7));
    EXPECT_EQ(rig.peer.readFor(0.2), "");
    // A pseudo-terminal has no connection to drop, so the close fault only costs this one reply.
    EXPECT_EQ(rig.ask(frame(7)).size(), 36u);
}

TEST(SensorSim, FaultsMatchNextNumberOrOrder) {
    Rig rig(Transport::Pty);
    rig.sensor.pushFault(Fault::silence().forOrder(180));
    rig.sensor.pushFault(Fault::shortReply(4).atRequest(3));
    rig.sensor.pushFault(Fault::wrongHeader());
    rig.sensor.pushFault(Fault::shortReply(2));

    // The order-180 fault does not match order 182, and the request-3 fault waits for its number.
    // The oldest unconditioned fault therefore applies: its header word reads 0x0055 instead of
    // 0x00AA.
    EXPECT_EQ(wordAt(rig.ask(frame(182, {0x1400, 0})), 0), 0x0055) << "1st request: oldest next fault";
    // A 0.3 s limit keeps a short reply from holding the test for the default 5 s.
    EXPECT_EQ(rig.ask(frame(182, {0x1400, 0}), 36, 0.3).size(), 2u) << "2nd: the next queued one";
    EXPECT_EQ(rig.ask(frame(182, {0x1400, 0}), 36, 0.3).size(), 4u) << "3rd: by number";
    EXPECT_EQ(rig.ask(frame(180, {0x1400}), 36, 0.2).size(), 0u) << "order fault";
    // An order fault is not used up: it applies to every request with that order until the faults
    // are cleared.
    EXPECT_EQ(rig.ask(frame(180, {0x1400}), 36, 0.2).size(), 0u) << "order fault stays";
    EXPECT_EQ(rig.ask(frame(182, {0x1400, 0})).size(), 36u);
    rig.sensor.clearFaults();
    EXPECT_EQ(rig.ask(frame(180, {0x1400})).size(), 36u);
    // Every request is counted, including the faulty and silenced ones: seven in all.
    EXPECT_EQ(rig.sensor.requestCount(), 7);
}

TEST(SensorSim, FaultsCombine) {
    Rig rig(Transport::Tcp);
    rig.sensor.pushFault(Fault::wrongEcho(3).forOrder(7));
    rig.sensor.pushFault(Fault::split(10, 0.01).forOrder(7));
    // A version of exactly 36 'A' bytes makes the whole reply predictable.
    rig.sensor.setVersion(Bytes(36, 'A'));
    Bytes v = rig.ask(frame(7));
    Bytes expect(36, 'A');
    expect[3] = char('A' ^ 0xFF);
    // Both faults for order 7 apply to the same reply. Split only spreads it out in time, so the
    // content differs from the version only at byte 3.
    EXPECT_EQ(v, expect);
}

// --- requests from the byte stream ---------------------------------------------------------------

TEST(SensorSim, RequestsAreAssembledFromPieces) {
    Rig rig(Transport::Pty);
    Bytes a = frame(182, {0x1400, 1, 0x5555});
    Bytes b = frame(7);
    Bytes stream = a + b;
    // The two 36-byte frames go out as 15 pieces, 14 of 5 bytes and a last of 2, so one piece
    // spans the boundary between the frames.
    for (std::size_t off = 0; off < stream.size(); off += 5) {
        rig.peer.send(stream.substr(off, 5));
        std::this_thread::sleep_for(2ms);  // the point: the pieces come apart in time
    }
    Bytes replies = rig.peer.read(72);
    // Only the first reply's content is known exactly; the second is the version text.
    EXPECT_EQ(replies.substr(0, 36), echoOf(a));
    EXPECT_EQ(replies.size(), 72u);
    auto log = rig.sensor.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(Bytes(log[0].bytes.begin(), log[0].bytes.end()), a);
    EXPECT_LE(log[0].time, log[1].time);
}

TEST(SensorSim, BytesThatCannotStartARequestAreDropped) {
    Rig rig(Transport::Tcp);
    Bytes request = frame(180, {0x1400});
    // None of the four leading bytes starts the 0x00 0x55 header word that frame() writes, so all
    // four are expected to be dropped before the request is found.
    rig.peer.send(Bytes("\x01\x00\x07\x00", 4) + request);
    EXPECT_EQ(rig.peer.read(36), echoOf(request));
    EXPECT_EQ(rig.sensor.droppedBytes(), 4u);
}

TEST(SensorSim, NewTcpClientReplacesTheOldOne) {
    SensorSim s;
    int port = s.listenTcp();
    ASSERT_GT(port, 0);
    Peer first = connectTcp(port);
    first.send(frame(7));
    EXPECT_EQ(first.read(36).size(), 36u);
    Peer second = connectTcp(port);
    // The first client gets end-of-file once the second is accepted.
    EXPECT_TRUE(first.closedWithin(2.0));
    second.send(frame(7));
    EXPECT_EQ(second.read(36).size(), 36u);
}

TEST(SensorSim, ListeningOnATakenPortFails) {
    SensorSim a, b;
    int port = a.listenTcp();
    ASSERT_GT(port, 0);
    // The second simulator reports failure as -1.
    EXPECT_EQ(b.listenTcp(port), -1);
}

// --- pacing ----------------------------------------------------------------------------------------

TEST(SensorSim, PacingKeepsToTheBaudRate) {
    Rig rig(Transport::Tcp);
    // At 10 bits per byte, 72 bytes * 10 / 9600 = 75 ms. The check allows 70 ms.
    rig.sensor.setPacing(true, 9600);  // 72 bytes each way: at least 75 ms on the line
    auto t0 = std::chrono::steady_clock::now();
    Bytes request = frame(7);
    rig.peer.send(request);
    EXPECT_EQ(rig.peer.read(36).size(), 36u);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 70ms);
}

TEST(SensorSim, PacingFollowsTheSerialLine) {
    SensorSim s;
    Peer peer = openSerial(s.openPty(), B4800);  // 72 bytes at 4800 baud: 150 ms
    // Without a baud argument, pacing follows the speed the client set on the line: 72 * 10 / 4800
    // = 150 ms, checked against 140 ms.
    s.setPacing(true);
    EXPECT_EQ(s.currentBaud(), 4800);
    auto t0 = std::chrono::steady_clock::now();
    peer.send(frame(7));
    EXPECT_EQ(peer.read(36).size(), 36u);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 140ms);
}

// --- pseudo-terminal and COM link -------------------------------------------------------------------

class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/sensor-sim-test-XXXXXX";
        // mkdtemp fills in the XXXXXX in the local array, so the name is copied into path_ before
        // the array goes away.
        path_ = ::mkdtemp(tmpl);
    }
    // Removes the directory together with anything the test made in it.
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

TEST(SensorSim, ComLinkIsMadeAndRemoved) {
    TempDir dir;
    const std::string link = dir.path() + "/COM3";
    // The link points at a path that does not exist, and openPty is expected to replace it.
    std::filesystem::create_symlink("/nonexistent", link);  // a stale link is replaced
    {
        SensorSim s;
        std::string dev = s.openPty(dir.path(), 3);
        ASSERT_FALSE(dev.empty());
        EXPECT_EQ(s.comLinkPath(), link);
        EXPECT_EQ(std::filesystem::read_symlink(link), dev);
        // The client's speed and XON/XOFF setting are expected to be reported back by currentBaud
        // and currentXonXoff.
        Peer peer = openSerial(link, B57600, true);
        ASSERT_TRUE(peer.ok());
        EXPECT_EQ(s.currentBaud(), 57600);
        EXPECT_TRUE(s.currentXonXoff());
        peer.send(frame(7));
        EXPECT_EQ(peer.read(36).size(), 36u);
    }
    // symlink_status does not follow the link, so even a dangling link left behind would count as
    // existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(SensorSim, ComLinkNeverReplacesAFile) {
    TempDir dir;
    std::ofstream(dir.path() + "/COM1") << "keep me";
    SensorSim s;
    // An empty device path is the refusal; the regular file must stay untouched.
    EXPECT_EQ(s.openPty(dir.path(), 1), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/COM1"));
}

TEST(SensorSim, SerialPortCanBeClosedAndReopened) {
    SensorSim s;
    std::string dev = s.openPty();
    {
        Peer p = openSerial(dev);
        p.send(frame(7));
        EXPECT_EQ(p.read(36).size(), 36u);
    }
    // The reopened line is expected to report the new speed.
    Peer p = openSerial(dev, B115200);
    EXPECT_EQ(s.currentBaud(), 115200);
    p.send(frame(7));
    EXPECT_EQ(p.read(36).size(), 36u);
}

// --- jump order and boot loader -------------------------------------------------------------------

const Bytes kPrompt = "\r\n\r\n Waiting for application S-Record.";

// Four records, sent as boot-loader lines without line ends.
const std::vector<std::string> kFirmware = {
    "S00B000068656C6C6F20202080",
    "S1130000101112131415161718191A1B1C1D1E1F74",
    "S1130010404142434445464748494A4B4C4D4E4F64",
    "S9030000FC",
};

TEST(SensorSim, JumpOrderStartsTheBootLoaderAfterTheLineIsSwitched) {
    SensorSim s;
    std::string dev = s.openPty();
    BootScript script;
    script.promptDelay = 0.05;
    s.setBootScript(script);
    {
        Peer app = openSerial(dev, B19200);
        // An immediately invoked lambda, so reply can be const-initialised from the send and read.
        Bytes reply = [&] {
            app.send(frame(187, {1, 2, 3}));
            return app.read(36);
        }();
        ASSERT_EQ(reply.size(), 36u);
        EXPECT_EQ(wordAt(reply, 0), 0x00AA);
        EXPECT_EQ(wordAt(reply, 1), 187);
        // Word 2 of 0x00AA means the jump was accepted.
        EXPECT_EQ(wordAt(reply, 2), 0x00AA);
        EXPECT_EQ(s.bootState(), BootState::Starting);
        EXPECT_EQ(app.readFor(0.15), "") << "no prompt while the line is at 19200";
    }
    // The prompt appears only once the line is reopened at 115200 with XON/XOFF.
    Peer boot = openSerial(dev, B115200, true);
    EXPECT_EQ(boot.read(kPrompt.size()), kPrompt);
    EXPECT_EQ(s.bootState(), BootState::Receiving);

    for (const auto& line : kFirmware)
        boot.send(line);  // no line ends
    const Bytes success = "\r\nApplication started from address 0x00A4\r\n";
    EXPECT_EQ(boot.read(success.size()), success);
    EXPECT_EQ(s.bootLines(), kFirmware);
    EXPECT_EQ(s.bootState(), BootState::Off);
    // bootSent records every byte sent while in the boot loader: the prompt and then the success
    // text.
    EXPECT_EQ(s.bootSent(), kPrompt + success);

    // Back in the application: frames are answered again.
    Peer app = openSerial(dev, B19200);
    app.send(frame(7));
    EXPECT_EQ(app.read(36).size(), 36u);
}

TEST(SensorSim, JumpGuardMustMatch) {
    Rig rig(Transport::Tcp);
    std::array<std::uint16_t, 16> guard{};
    for (int i = 0; i < 16; ++i)
        guard[i] = std::uint16_t(0xA000 + i);
    rig.sensor.setJumpGuard(guard);

    // Payload 1, 2, 3 does not match the guard, so the jump is refused with word 2 of 0 and no
    // boot start.
    Bytes wrong = rig.ask(frame(187, {1, 2, 3}));
    EXPECT_EQ(wordAt(wrong, 2), 0);
    EXPECT_EQ(rig.sensor.bootState(), BootState::Off);

    Bytes right = rig.ask(frame(187, std::vector<std::uint16_t>(guard.begin(), guard.end())));
    EXPECT_EQ(wordAt(right, 2), 0x00AA);
    EXPECT_NE(rig.sensor.bootState(), BootState::Off);
}

// A boot loader entered over TCP (no line switch to wait for), with the given script.
struct BootRig : Rig {
    // Over TCP there is no line switch to wait for, so the prompt delay is zeroed and the boot
    // loader is entered directly.
    explicit BootRig(BootScript script) : Rig(Transport::Tcp) {
        script.promptDelay = 0.0;
        sensor.setBootScript(std::move(script));
        sensor.enterBootLoader();
    }
};

TEST(SensorSim, BootLoaderScriptedError) {
    BootScript script;
    script.errorAfterLines = 2;
    BootRig rig(script);
    ASSERT_EQ(rig.peer.read(kPrompt.size()), kPrompt);
    rig.peer.send(kFirmware[0]);
    rig.peer.send(kFirmware[1]);
    // 14 bytes: 2 for the line end, 10 for "Error # 02", 2 for the closing line end.
    EXPECT_EQ(rig.peer.read(14), "\r\nError # 02\r\n");
    rig.peer.send(kFirmware[2]);
    rig.peer.send(kFirmware[3]);
    // Records after the error are still logged, but no reply follows.
    ASSERT_TRUE(rig.sensor.waitForBootLines(4, 2.0));
    EXPECT_EQ(rig.peer.readFor(0.1), "") << "nothing after the error";
    EXPECT_EQ(rig.sensor.bootState(), BootState::Error);
}

TEST(SensorSim, BootLoaderSuccessAndErrorInOneWrite) {
    BootScript script;
    script.successWithError = true;
    script.successAfterLines = 1;
    script.preamble = "boot 1.0";
    BootRig rig(script);
    // The preamble is sent directly before the prompt.
    Bytes expectStart = "boot 1.0\r\n\r\n Waiting for application S-Record.";
    EXPECT_EQ(rig.peer.read(expectStart.size()), expectStart);
    rig.peer.send(kFirmware[0]);
    Bytes both = script.successText + script.errorText;
    EXPECT_EQ(rig.peer.read(both.size()), both);
}

TEST(SensorSim, BootLoaderSplitPromptAndSilence) {
    BootScript script;
    script.promptSplitAt = 6;
    script.promptSplitGap = 0.05;
    // With silentAfterLines 1, neither the '*' line reply nor the success text after the closing
    // record is expected, even for the first line.
    script.silentAfterLines = 1;
    script.lineReply = "*";
    BootRig rig(script);
    EXPECT_EQ(rig.peer.read(6), "\r\n\r\n W");
    EXPECT_EQ(rig.peer.read(kPrompt.size() - 6), kPrompt.substr(6));
    rig.peer.send(kFirmware[0]);
    rig.peer.send(kFirmware[3]);
    ASSERT_TRUE(rig.sensor.waitForBootLines(2, 2.0));
    EXPECT_EQ(rig.peer.readFor(0.1), "") << "silent: no reply, no success";
    EXPECT_EQ(rig.sensor.bootState(), BootState::Silent);
}

TEST(SensorSim, BootLoaderChecksRecordsWhenAsked) {
    BootScript script;
    script.checkRecords = true;
    script.sendPrompt = false;
    BootRig rig(script);
    Bytes bad = kFirmware[1];
    // Changing the last character breaks the record's checksum. The record is still logged, and
    // then the error is sent.
    bad.back() = '7';  // wrong checksum
    rig.peer.send(kFirmware[0] + bad);
    EXPECT_EQ(rig.peer.read(14), "\r\nError # 02\r\n");
    EXPECT_EQ(rig.sensor.bootLines().size(), 2u);
}

TEST(SensorSim, BootLoaderCutsLinesByTheirLengthAndSkipsLineEnds) {
    BootScript script;
    script.sendPrompt = false;
    script.lineReply = ".";
    BootRig rig(script);
    // The leading line end and the XON byte are skipped. The record then breaks off after 10
    // characters.
    rig.peer.send("\r\n" + kFirmware[0] + "\r\n\x11" + kFirmware[1].substr(0, 10));
    EXPECT_EQ(rig.peer.read(1), ".");
    rig.peer.send(kFirmware[2]);  // its 'S' ends the broken line, which still counts
    EXPECT_EQ(rig.peer.read(2), "..");
    auto lines = rig.sensor.bootLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kFirmware[0]);
    EXPECT_EQ(lines[1], kFirmware[1].substr(0, 10));
    EXPECT_EQ(lines[2], kFirmware[2]);
}

// After every second line, XOFF (0x13) comes before the line reply and XON (0x11) follows after
// xoffSeconds.
TEST(SensorSim, BootLoaderSendsXoffAndXon) {
    BootScript script;
    script.sendPrompt = false;
    script.xoffEvery = 2;
    script.xoffSeconds = 0.02;
    script.lineReply = ".";
    BootRig rig(script);
    rig.peer.send(kFirmware[0]);
    EXPECT_EQ(rig.peer.read(1), ".");
    rig.peer.send(kFirmware[1]);
    EXPECT_EQ(rig.peer.read(3), "\x13.\x11");
}

TEST(SensorSim, XoffHoldsAProgramThatUsesXonXoff) {
    SensorSim s;
    std::string dev = s.openPty();
    BootScript script;
    script.sendPrompt = false;
    script.xoffEvery = 1;
    script.xoffSeconds = 0;  // the test sends XON itself
    script.lineReply = ".";
    s.setBootScript(script);
    Peer peer = openSerial(dev, B115200, true);
    s.enterBootLoader();

    peer.send(kFirmware[0]);
    // XOFF comes before the dot, so once the dot is read the line discipline holds our output.
    EXPECT_EQ(peer.read(1), ".") << "XOFF itself is taken by the line discipline";
    // Held: the pseudo-terminal takes nothing from us until XON.
    ::fcntl(peer.fd(), F_SETFL, ::fcntl(peer.fd(), F_GETFL) | O_NONBLOCK);
    EXPECT_EQ(::write(peer.fd(), kFirmware[1].data(), kFirmware[1].size()), -1);
    EXPECT_EQ(errno, EAGAIN);
    std::this_thread::sleep_for(50ms);  // the time passing is the point: no second line comes
    EXPECT_EQ(s.bootLines().size(), 1u);
    // XON sent from the simulator releases the client's held output.
    s.sendBootText("\x11");
    peer.send(kFirmware[1]);
    EXPECT_TRUE(s.waitForBootLines(2, 2.0));
    EXPECT_EQ(s.bootLines()[1], kFirmware[1]);
}

TEST(SensorSim, VersionChangesAfterASuccessfulUpdate) {
    BootScript script;
    script.sendPrompt = false;
    script.versionAfterSuccess = Bytes(36, 'N');
    BootRig rig(script);
    rig.peer.send(kFirmware[3]);
    EXPECT_EQ(rig.peer.read(script.successText.size()), script.successText);
    // After success, the same TCP client is answered by the application again, now with the new
    // version.
    EXPECT_EQ(rig.ask(frame(7)), Bytes(36, 'N'));
}

TEST(SensorSim, BootLoaderSplitsItsSuccessTextWhenAsked) {
    BootScript script;
    script.sendPrompt = false;
    script.successSplitAt = 10;
    script.successSplitGap = 0.1;
    BootRig rig(script);
    rig.peer.send(kFirmware[3]);
    EXPECT_EQ(rig.peer.read(10), script.successText.substr(0, 10));
    // No byte is expected within 30 ms, well inside the 0.1 s gap.
    EXPECT_EQ(rig.peer.readFor(0.03), "") << "the rest comes after the gap";
    EXPECT_EQ(rig.peer.read(script.successText.size() - 10), script.successText.substr(10));
    EXPECT_EQ(rig.sensor.bootState(), BootState::Off);
}

TEST(SensorSim, BootLoaderStartsTheApplicationWhenNoDownloadFollowsTheJump) {
    SensorSim s;
    std::string dev = s.openPty();
    BootScript script;
    script.startApplicationAfter = 0.1;
    s.setBootScript(script);
    Peer app = openSerial(dev, B19200);
    app.send(frame(187));
    ASSERT_EQ(app.read(36).size(), 36u);
    EXPECT_EQ(s.bootState(), BootState::Starting);
    // With no download within 0.1 s of the jump, the boot loader returns to Off by itself.
    EXPECT_TRUE(s.waitForBootState(BootState::Off, 2.0));
    app.send(frame(7));
    EXPECT_EQ(app.read(36).size(), 36u) << "the application answers again";
}

TEST(SensorSim, StopIsIdempotentAndWaitsTimeOut) {
    SensorSim s;
    s.listenTcp();
    // With no client, the wait gives up after its 10 ms and returns false.
    EXPECT_FALSE(s.waitForRequests(1, 0.01));
    s.stop();
    s.stop();
    // After stop, listening again is refused with -1.
    EXPECT_EQ(s.listenTcp(), -1);
}

}  // namespace
