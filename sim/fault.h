// Fault injection: how the simulated sensor spoils the reply to a request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "sim/wire.h"

namespace sim {

class Channel;

// A fault injected into the reply to a request.
//
// Which request: `Next` faults form a queue, the oldest one goes to the next request and is used
// up; `Number` faults hit the request of that number (see `requestCount`) and are used up;
// `Order` faults hit every request with that order until `clearFaults`. All faults that match one
// request apply together: first the reply's content is changed (replace, wrong header, wrong
// echo, short, long), then its delivery (silence, close, late, split).
//
// `AutoFrame` faults (see `onAutoFrame`) hit no request: they form a queue of their own, and the
// oldest one goes to the next data frame that the colour sensor sends by itself (automatic
// sending, order 50) and is used up. Content faults change the frame's bytes; Silence drops the
// frame; Close closes a TCP connection instead (on a pseudo-terminal the frame is dropped); Late
// and Split send that frame on its own, after any bytes still held back by `setAutoSendPieces`.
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
    enum class Match { Next, Number, Order, AutoFrame };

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
    Fault onAutoFrame() const;                      // hit the next automatically sent data frame
};

// The faults waiting for requests.
class FaultQueue {
  public:
    void push(Fault f) { faults_.push_back(std::move(f)); }
    void clear() { faults_.clear(); }
    // The faults that hit this request (used-up ones leave the queue).
    std::vector<Fault> take(const Request& r);
    // The oldest AutoFrame fault, used up.
    std::optional<Fault> takeAutoFrame();

  private:
    std::deque<Fault> faults_;
};

// Changes a reply's content by the faults that hit it (nullopt: the order has no reply; only a
// Replace fault gives it one).
void applyContentFaults(std::optional<std::string>& reply, const std::vector<Fault>& hits);

// Queues a reply on its channel as the faults that hit it say: not at all, late, in pieces, or a
// closed connection instead.
void deliverReply(Channel& ch, std::optional<std::string> reply, const std::vector<Fault>& hits,
                  Clock::time_point now);

}  // namespace sim
