// The simulated sensor: plays a sensor (and its boot loader) on its own thread, over TCP on
// 127.0.0.1 and/or a pseudo-terminal, for the tests and for demos (command `sensor-sim`).
//
// Everything public may be called from any thread while the simulator runs; one mutex guards
// the state. Plain POSIX, no Qt.
//
// Wire format: 36-byte frames of 18 big-endian words. A request starts with 0x00 0x55 and carries
// the order in word 1. Bytes that cannot start a request (anything but 0x00 0x55 at a frame start)
// are dropped and counted (`droppedBytes`). Replies, by order:
//   7                 the version text, as set (any length, no header)
//   180 erase         echo; the block holding the address is filled with 0xFFFF
//                     (block = `eraseBlockSize()` words, 256 by default, aligned to its size)
//   182 write         echo; words 4.. (word 3 = count, at most 14) go to memory from word 2 on
//   184 read          0x00AA, 184, address, count, then `count` words (at most 14) from memory
//                     from the address on, the rest 0
//   187 jump          0x00AA, 187, 0x00AA, rest 0; then the boot loader starts (see BootScript).
//                     With a guard set (`setJumpGuard`) and words 2..17 not equal to it the answer
//                     has word 2 = 0 and nothing else happens.
//   1, 2, 6, 8, 30    echo; 1 stores the 16 parameter words, 2 teach row (word 2) from words 3..8,
//                     6 copies parameters and teach rows to a stored set, 8 copies them back,
//                     30 stores the three calibration factors from words 2..4
//   3                 0x00AA, 3, the 16 parameter words
//   4                 0x00AA, 4, row, its five teach values and group, rest 0
//   5                 0x00AA, 5, the 16 data words (`setDataBlock`)
//   31                0x00AA, 31, the three calibration factors, rest 0
//   50                no reply; word 2 = 1 switches automatic data frames on, 0 off
//   any other order   echo of all 18 words
// An echo is the request with word 0 replaced by 0x00AA. Replies leave in the order of their
// requests, like from a sensor that does one thing at a time: a late reply holds back the
// replies behind it.
//
// The word memory has 65536 words, all 0xFFFF at the start. The EEPROM's 16 pages of 256 words
// are part of it: page p lives at word address 0x1000 + 256 * p.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using Clock = std::chrono::steady_clock;

inline constexpr int kFrameBytes = 36;
inline constexpr int kPageWords = 256;
inline constexpr int kPageCount = 16;
inline constexpr std::uint16_t kEepromBase = 0x1000;

enum class Transport { Tcp, Pty };

// One request frame as it came in.
struct Request {
    int number = 0;  // 1, 2, ... counted from the simulator's start (never reset)
    Transport transport = Transport::Tcp;
    Clock::time_point time;  // when its last byte was taken in
    std::array<std::uint8_t, kFrameBytes> bytes{};

    std::uint16_t word(int i) const { return std::uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]); }
    std::uint16_t order() const { return word(1); }
};

// A fault injected into the reply to a request.
//
// Which request: `Next` faults form a queue, the oldest one goes to the next request and is used
// up; `Number` faults hit the request of that number (see `requestCount`) and are used up;
// `Order` faults hit every request with that order until `clearFaults`. All faults that match one
// request apply together: first the reply's content is changed (replace, wrong header, wrong
// echo, short, long), then its delivery (silence, close, late, split).
struct Fault {
    enum class Kind {
        Silence,      // no reply at all
        Late,         // reply after `seconds`
        Short,        // only the first `bytes` bytes of the reply
        Long,         // `bytes` extra bytes of `value` behind the reply
        Split,        // reply in pieces of `bytes` bytes, `seconds` apart
        WrongHeader,  // reply byte `byteIndex` (0 or 1) set to `value`
        WrongEcho,    // reply byte `byteIndex` inverted (xor 0xFF)
        Close,        // TCP: the connection is closed instead of replying; pty: no reply
        Replace,      // `data` is sent instead of the reply
    };
    enum class Match { Next, Number, Order };

    Kind kind = Kind::Silence;
    Match match = Match::Next;
    int number = 0;
    std::uint16_t order = 0;
    double seconds = 0.0;
    std::size_t bytes = 0;
    int byteIndex = 1;
    std::uint8_t value = 0x55;
    std::string data;

    static Fault silence();
    static Fault late(double seconds);
    static Fault shortReply(std::size_t keepBytes);
    static Fault longReply(std::size_t extraBytes = 1, std::uint8_t filler = 0);
    static Fault split(std::size_t pieceBytes = 5, double gapSeconds = 0.05);
    static Fault wrongHeader(int byteIndex = 1, std::uint8_t value = 0x55);
    static Fault wrongEcho(int byteIndex);
    static Fault closeConnection();
    static Fault replaceReply(std::string bytes);

    Fault atRequest(int requestNumber) const;       // match request number n instead of the next one
    Fault forOrder(std::uint16_t orderCode) const;  // match every request with this order
};

// The boot loader's side of a firmware download.
//
// It starts after a jump order (187) or `enterBootLoader`. On a pseudo-terminal it waits until the
// program has set the line to `waitForBaud`, then `promptDelay` seconds, then sends `preamble`
// and `prompt`. It then takes S-record lines: they come without line ends, so each line is cut by
// its own length (type character, two hex digits of byte count, that many bytes in hex); CR, LF,
// XON, XOFF and NUL between lines are ignored and anything else before an 'S' is skipped. A line
// that breaks that form ends where it breaks and still counts as a line.
//
// Line n (counted from 1) is answered in this order of precedence:
//   silentAfterLines == n      nothing, and nothing more from now on
//   errorAfterLines == n, or a bad line while checkRecords
//                              errorText; then nothing more (state Error)
//   an end record (S7, S8, S9) or successAfterLines == n
//                              successText (successText + errorText in one write when
//                              successWithError, state Error); after success alone the sensor is
//                              back in application mode (frames are answered again) and, when
//                              set, the version text becomes versionAfterSuccess
//   otherwise                  XOFF when xoffEvery divides n, then lineReply (when not empty),
//                              then XON xoffSeconds later (no XON when xoffSeconds <= 0: send it
//                              with `sendBootText("\x11")`)
struct BootScript {
    bool enterOnJump = true;
    int waitForBaud = 115200;  // 0: do not wait for the line setting (always so over TCP)
    double promptDelay = 0.2;
    bool sendPrompt = true;
    std::string preamble;
    std::string prompt = "\r\n\r\n Waiting for application S-Record.";
    std::size_t promptSplitAt = 0;  // > 0: the prompt goes out in two writes, cut after this many bytes
    double promptSplitGap = 0.05;
    std::string lineReply;
    int xoffEvery = 0;
    double xoffSeconds = 0.05;
    int errorAfterLines = 0;
    std::string errorText = "\r\nError # 02\r\n";
    int successAfterLines = 0;
    std::string successText = "\r\nApplication started from address 0x00A4\r\n";
    std::size_t successSplitAt = 0;  // > 0: successText goes out in two writes, cut after this many bytes
    double successSplitGap = 0.05;
    bool successWithError = false;
    int silentAfterLines = 0;
    bool checkRecords = false;  // a malformed line or a wrong checksum is answered with errorText
    std::string versionAfterSuccess;
    // > 0: a boot loader whose line is not switched to waitForBaud within this many seconds starts
    // the application again (frames are answered), like a sensor restarting after a jump order
    // that no download follows. 0: it waits for ever.
    double startApplicationAfter = 0.0;
};

enum class BootState {
    Off,        // application mode: frames are answered
    Starting,   // boot loader started, prompt not sent yet
    Receiving,  // prompt sent (or not scripted), taking lines
    Error,      // error text sent; lines are still logged but not answered
    Silent,     // gone silent; lines are still logged but not answered
};
// Starting, Receiving, Error and Silent all count as boot-loader mode: frames are not answered
// until a successful download, leaveBootLoader() or, for a fresh start, enterBootLoader().

class SensorSim {
  public:
    SensorSim();
    ~SensorSim();  // stop()
    SensorSim(const SensorSim&) = delete;
    SensorSim& operator=(const SensorSim&) = delete;

    // --- transports -------------------------------------------------------------------------
    // Listen on 127.0.0.1:port (0 = a free port); returns the bound port, or -1 on failure.
    // One client at a time: a new client replaces the old one (its pending output is dropped).
    int listenTcp(int port = 0);
    int tcpPort() const;
    bool tcpClientConnected() const;

    // Open a pseudo-terminal and return the slave device path ("" on failure; one per simulator).
    // The simulator keeps the master (raw) and one slave descriptor of its own, so the line
    // settings survive the program closing and reopening the port; until the program sets its
    // own, the line is raw at 9600 baud. With linkDir given, the symlink
    // <linkDir>/COM<com> is made to point to the slave (an older link there is replaced) and is
    // removed again by stop().
    std::string openPty(const std::string& linkDir = {}, int com = 1);
    std::string ptyPath() const;
    std::string comLinkPath() const;  // "" when no link was made

    // Baud rate that the program set on the pseudo-terminal (0 without one), and whether it
    // switched XON/XOFF on (IXON).
    int currentBaud() const;
    bool currentXonXoff() const;

    // Stop the thread, close everything, remove the COM link. Idempotent.
    void stop();

    // --- behaviour --------------------------------------------------------------------------
    void setVersion(std::string text);
    std::string version() const;

    // Pacing: send and take in bytes no faster than the line allows (10 bits per byte).
    // baud 0: the pseudo-terminal's current setting; over TCP 19200.
    void setPacing(bool on, int baud = 0);

    void pushFault(Fault fault);
    void clearFaults();

    // Only a jump order carrying exactly these 16 guard words starts the boot loader;
    // std::nullopt (the default) accepts any words.
    void setJumpGuard(std::optional<std::array<std::uint16_t, 16>> guard);

    void setEraseBlockSize(std::size_t words);  // a power of two, 1..65536; 256 by default
    std::size_t eraseBlockSize() const;

    // --- word memory and EEPROM pages -------------------------------------------------------
    std::uint16_t word(std::uint16_t address) const;
    void setWord(std::uint16_t address, std::uint16_t value);
    std::vector<std::uint16_t> words(std::uint16_t address, std::size_t count) const;  // wraps at 0xFFFF
    void setWords(std::uint16_t address, const std::vector<std::uint16_t>& values);
    void fillMemory(std::uint16_t value);
    std::array<std::uint16_t, kPageWords> page(int index) const;  // index 0..15
    void setPage(int index, const std::array<std::uint16_t, kPageWords>& values);

    // --- colour-sensor state ----------------------------------------------------------------
    std::array<std::uint16_t, 16> parameters() const;
    void setParameters(const std::array<std::uint16_t, 16>& words);
    std::array<std::uint16_t, 6> teachRow(int row) const;                  // five values, group
    void setTeachRow(int row, const std::array<std::uint16_t, 6>& words);  // row 0..14
    std::array<std::uint16_t, 3> calibration() const;
    void setCalibration(const std::array<std::uint16_t, 3>& factors);
    void setDataBlock(const std::array<std::uint16_t, 16>& words);  // words 2..17 of a data reply
    bool autoSendOn() const;
    // While automatic sending is on: one data frame every `seconds` (0 = only on trigger()).
    void setAutoSendInterval(double seconds);
    // One data frame to the channel that switched automatic sending on; false when it is off.
    bool trigger();

    // --- boot loader ------------------------------------------------------------------------
    void setBootScript(BootScript script);
    void enterBootLoader();  // as after a jump order (a hardware reset by hand)
    void leaveBootLoader();  // back to application mode at once
    BootState bootState() const;
    void sendBootText(const std::string& text);  // raw bytes to the boot loader's line, now
    std::vector<std::string> bootLines() const;  // every S-record line taken in, as received
    std::string bootReceived() const;            // every byte taken in while in boot-loader mode
    std::string bootSent() const;                // every byte the boot loader sent

    // --- log --------------------------------------------------------------------------------
    std::vector<Request> requests() const;
    std::vector<Request> takeRequests();  // returns the log and empties it
    int requestCount() const;             // requests taken in since the start
    std::size_t droppedBytes() const;     // bytes that could not start a request
    void clearLog();                      // requests and boot-loader logs (not the count)

    // Wait until the request log holds at least n entries (or the boot log n lines, or the boot
    // loader is in that state); false on time-out.
    bool waitForRequests(std::size_t n, double timeoutSeconds) const;
    bool waitForBootLines(std::size_t n, double timeoutSeconds) const;
    bool waitForBootState(BootState state, double timeoutSeconds) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace sim
