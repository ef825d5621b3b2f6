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
//   1..6, 8, 30, 31, 50
//                     the colour sensor's orders: parameter set in RAM and EEPROM, data frames,
//                     calibration factors, automatic sending (colour_sensor.h)
//   any other order   echo of all 18 words
// An echo is the request with word 0 replaced by 0x00AA. Replies leave in the order of their
// requests, like from a sensor that does one thing at a time: a late reply holds back the
// replies behind it.
//
// The word memory has 65536 words, all 0xFFFF at the start. The EEPROM's 16 pages of 256 words
// are part of it: page p lives at word address 0x1000 + 256 * p.
//
// The parts: wire.h (frames, request assembly), transport.h (TCP, pseudo-terminal, pacing),
// orders.h and memory.h (the application's answers and its word memory), colour_sensor.h and
// colour_model.h (the colour sensor's orders, parameter sets and data frames), fault.h (fault
// injection), boot_loader.h (the download dialogue); this class runs them on one thread.
//
// A colour-sensor scope test, for example:
//   sim::SensorSim sensor;
//   sensor.startAsColourSensor();
//   const int port = sensor.listenTcp();         // or sensor.openPty(programDir, 1) for COM1
//   sensor.setReading(sim::ColourReading::fromRaw(1200, 900, 600));
//   ... GO: the displays show sensor.lastDataWords()[sim::DataX], [sim::DataY], ...
//   ... TEACH DATA TO row 5, SEND to EEPROM:
//   EXPECT_EQ(sensor.parameterSet(sim::Store::Eeprom).rows[5][0], sensor.lastDataWords()[sim::DataX]);
//   EXPECT_EQ(sensor.peekDataWords()[sim::DataColour], 5);  // row 5 active: the sensor finds it
//   sensor.pushFault(sim::Fault::silence().forOrder(2));    // a SEND whose rows get no echo
//   sensor.setAutoSendPieces({72});                          // triggered frames joined in pairs
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/boot_loader.h"
#include "sim/colour_model.h"
#include "sim/colour_sensor.h"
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

    // --- colour sensor ----------------------------------------------------------------------
    // The colour sensor's orders (1..6, 8, 30, 31, 50; bytes in colour_sensor.h, data words and
    // parameter words in colour_model.h) are always answered. A plain simulator starts with zero
    // parameter sets, factors 1024 and data frames of 16 zero words.
    //
    // startAsColourSensor(): a factory-set colour sensor for the colour-sensor scope and its demo:
    // version text kColourSensorVersion, in RAM and EEPROM the same parameter set with four taught
    // colours (rows 0..3: red, green, blue, yellow; colour tolerance 150, intensity tolerance 400,
    // calculation mode 0, 4 active rows, intensity limit 50, groups off; rows 4..14 all 1 and
    // group 0), factors 1024, and a looping path through those colours that changes with time
    // (0.1 s a step: 3 s on each colour, 2 s to the next). Tests then steer what they need.
    static constexpr const char* kColourSensorVersion = "QV-HUEX3 V6.3 colour sensor (sim)   ";
    void startAsColourSensor();

    // RAM is what the sensor works with and what orders 1..4 write and read; order 6 copies RAM to
    // EEPROM, order 8 EEPROM to RAM.
    ParameterSet parameterSet(Store store) const;
    void setParameterSet(Store store, const ParameterSet& set);
    // Shortcuts to the RAM set.
    ParameterBlock parameters() const;
    void setParameters(const ParameterBlock& words);
    TeachRow teachRow(int row) const;                  // five values, group; zeros outside 0..14
    void setTeachRow(int row, const TeachRow& words);  // row 0..14

    // Calibration factors red, green, blue (order 30 writes them, order 31 reads them); they scale
    // the raw values into the calibrated red, green and blue of data frames.
    CalibrationFactors calibration() const;
    void setCalibration(const CalibrationFactors& factors);
    // The cube-root table as written to word addresses 0x1700..0x17FF (orders 180 and 182).
    static constexpr std::uint16_t kCubeRootAddress = 0x1700;
    std::array<std::uint16_t, 256> cubeRootTable() const;

    // Steering the data frames (replies to order 5 and automatically sent frames). Each call
    // starts the scene again at frame 0; every data frame made advances it by one.
    //   setDataBlock     every frame carries exactly these 16 words (frame words 2..17)
    //   setDataBlocks    frame k carries blocks[k], every frame after the last one the last block
    //                    (frames are counted from the call, so each frame's block is known ahead)
    //   setReading       a fixed colour: raw values, X/Y/INT (or derived), temperature, ...;
    //                    colour number and group from the RAM teach table unless the reading
    //                    fixes them (see ColourReading, evaluateColour)
    //   setPath          a colour moving along points, interpolated (see PathPoint, PathOptions);
    //                    by default one step per data frame
    //   setWhiteTarget   raw red, green, blue at `level` (or per channel) with `spread` as the
    //                    frame-to-frame jitter (ColourReading::jitter), X/Y/INT (s/i/M)
    //                    derived, for the white-light calibration: the means over 100 frames are
    //                    the levels and every frame's raw spread max - min is `spread` (equal
    //                    levels)
    void setDataBlock(const DataWords& words);
    void setDataBlocks(std::vector<DataWords> blocks);
    void setReading(const ColourReading& reading);
    void setPath(std::vector<PathPoint> points, PathOptions options = {});
    void setWhiteTarget(std::uint16_t level, std::uint16_t spread);
    void setWhiteTarget(const std::array<std::uint16_t, 3>& levels, std::uint16_t spread);
    // The 16 data words the next frame will carry (for a time-based path: were it made now).
    DataWords peekDataWords() const;
    // The words of the last data frame made (before any fault), and how many were made.
    DataWords lastDataWords() const;
    std::uint64_t dataFrameCount() const;
    bool waitForDataFrames(std::uint64_t n, double timeoutSeconds) const;  // count reaches n

    // Automatic sending (order 50).
    bool autoSendOn() const;
    // While automatic sending is on: one data frame every `seconds` (0 = only on trigger()).
    void setAutoSendInterval(double seconds);
    // One data frame to the channel that switched automatic sending on; false when it is off.
    bool trigger();
    std::uint64_t autoFrameCount() const;  // frames sent by itself so far
    // How automatically sent frames are cut into writes. They form one byte stream; each write
    // takes the next size of `pieceBytes` (cycling), bytes wait until a whole piece is there, and
    // writes that are ready together go `gapSeconds` apart. {} (the default): one write per frame.
    // {10, 26}: every frame in two writes; {72}: two frames joined in one write; {54}: one and a
    // half frames per write. Switching automatic sending off sends what is held back. Faults for
    // single auto-sent frames: Fault::onAutoFrame().
    void setAutoSendPieces(std::vector<std::size_t> pieceBytes, double gapSeconds = 0.0);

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
    // Bytes written to the program since the start (TCP and the pseudo-terminal), and whether any
    // output is still queued (paced, late, in pieces or held back by a full line).
    std::uint64_t bytesWritten() const;
    bool outputQueued() const;
    // Bytes read from the program since the start (TCP and the pseudo-terminal), and whether any
    // of them wait to be taken in (paced input).
    std::uint64_t bytesReceived() const;
    bool inputQueued() const;
    void clearLog();  // requests and boot-loader logs (not the count)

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
