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
//
// The parts: wire.h (frames, request assembly), transport.h (TCP, pseudo-terminal, pacing),
// orders.h and memory.h (the application's answers and its word memory), colour_sensor.h (the
// colour sensor's orders), fault.h (fault injection), boot_loader.h (the download dialogue); this
// class runs them on one thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/boot_loader.h"
#include "sim/fault.h"
#include "sim/memory.h"
#include "sim/wire.h"

namespace sim {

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
