// The simulated sensor's two lines: a TCP server on 127.0.0.1 (one client at a time) and a
// pseudo-terminal that a program opens like a serial port, optionally linked as COMn. Each line
// is a Channel that queues output (with delays, gaps and pacing at the baud rate) and input
// (with the time each byte may be taken in when paced).
//
// Not thread-safe: the simulator calls all of it under its own lock.
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "sim/wire.h"

namespace sim {

// Pacing: bytes go out and are taken in no faster than the line allows (10 bits per byte).
struct Pacing {
    bool on = false;
    int baud = 0;  // 0: the pseudo-terminal's current setting; over TCP 19200

    // Seconds per byte on a line of this kind (0 when pacing is off). ptyBaud: the baud rate the
    // program set on the pseudo-terminal (0 when unknown).
    double byteSeconds(Transport kind, int ptyBaud) const;
};

// A piece of output in the order it must go out.
struct TxChunk {
    std::string bytes;
    std::size_t offset = 0;
    Clock::time_point notBefore{};  // earliest start
    double gap = 0.0;               // seconds after the previous chunk was out
    bool close = false;             // close the connection instead of sending
    bool started = false;
    Clock::time_point start{};
};

class Channel {
  public:
    explicit Channel(Transport t) : kind(t) {}

    const Transport kind;
    int fd = -1;
    FrameAssembler frame;  // request being assembled

    bool open() const { return fd >= 0; }
    bool blocked() const { return blocked_; }
    bool outputQueued() const { return !tx_.empty(); }
    std::uint64_t bytesWritten() const { return written_; }    // since the start, over every connection
    std::uint64_t bytesReceived() const { return received_; }  // read from the line, likewise
    bool inputQueued() const { return !rx_.empty(); }          // read but not yet taken in (paced)
    void unblock() { blocked_ = false; }

    // Drops queued input and output (not the dropped-byte count).
    void reset();
    // Closes the descriptor and resets.
    void close();

    // Queues output; nothing when the channel is not open.
    void enqueue(std::string bytes, Clock::time_point notBefore = {}, double gap = 0.0, bool close = false);

    // Writes the output that is due; `next` is lowered to when more becomes due. byteSeconds > 0
    // paces the output. A TCP channel whose chunk asks to close, or whose write fails, is closed;
    // on a pseudo-terminal a close chunk is skipped and a failed write drops the queued output.
    void flush(Clock::time_point now, Clock::time_point& next, double byteSeconds);

    enum class ReadResult { Ok, Closed, Error };
    // Reads what the descriptor holds into the input queue; byteSeconds > 0 paces it (each byte
    // becomes due one byte time after the one before). A TCP channel at end of stream or error is
    // closed (Closed); a pseudo-terminal error gives Error.
    ReadResult readIn(Clock::time_point now, double byteSeconds);

    // Hands the input that is due to `take(byte, due)` in order; `next` is lowered to when the next
    // byte becomes due.
    template <class Take>
    void feedDue(Clock::time_point now, Clock::time_point& next, Take&& take) {
        while (!rx_.empty()) {
            auto [b, t] = rx_.front();
            if (t > now) {
                if (t < next) next = t;
                return;
            }
            rx_.pop_front();
            take(b, t);
        }
    }

  private:
    long writeFd(const char* p, std::size_t n);

    std::deque<std::pair<std::uint8_t, Clock::time_point>> rx_;  // input with the time it is due
    Clock::time_point rxClock_{};
    std::deque<TxChunk> tx_;
    Clock::time_point lastDone_{};
    bool blocked_ = false;  // the last write could not take everything
    std::uint64_t written_ = 0;
    std::uint64_t received_ = 0;
};

// TCP on 127.0.0.1: a listening socket and at most one client; a new client replaces the old one
// (its pending output is dropped).
class TcpEndpoint {
  public:
    ~TcpEndpoint() { closeAll(); }

    // Listens on 127.0.0.1:port (0 = a free port); the bound port, or -1.
    int listen(int port);
    // Takes a waiting client; true when one was taken.
    bool accept();
    void closeAll();

    int listenFd() const { return listenFd_; }
    int port() const { return port_; }
    Channel client{Transport::Tcp};

  private:
    int listenFd_ = -1;
    int port_ = -1;
};

// A pseudo-terminal. The simulator keeps the master (raw) and one slave descriptor of its own, so
// the line settings survive the program closing and reopening the port; until the program sets its
// own, the line is raw at 9600 baud.
class PtyEndpoint {
  public:
    ~PtyEndpoint() { close(); }

    // Opens the pseudo-terminal; with linkDir given, <linkDir>/COM<com> is made to point to the
    // slave (an older link there is replaced, anything else is left alone and the open fails).
    // Returns the slave's path, "" on failure.
    std::string open(const std::string& linkDir, int com);
    // Closes both ends and removes the link while it still points to our slave.
    void close();

    int baud() const;  // the line's output speed as the program set it; 0 without a line
    bool xonXoff() const;
    const std::string& path() const { return path_; }
    const std::string& linkPath() const { return linkPath_; }

    Channel master{Transport::Pty};
    // After a read error (no program holds the slave open) the master is not polled for a moment.
    Clock::time_point quietUntil{};

  private:
    int slave_ = -1;
    std::string path_;
    std::string linkPath_;
};

}  // namespace sim
