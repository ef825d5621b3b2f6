// The simulated sensor's view of the wire: 36-byte frames of 18 big-endian words, the request
// as logged, and the assembly of requests out of the incoming byte stream.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sim {

using Clock = std::chrono::steady_clock;

inline constexpr int kFrameBytes = 36;
inline constexpr int kFrameWords = 18;
inline constexpr std::uint16_t kRequestSync = 0x0055;
inline constexpr std::uint16_t kReplySync = 0x00AA;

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

namespace wire {

Clock::duration toDuration(double seconds);

// Word `index` of a frame held as bytes, big-endian.
void putWord(std::string& frame, int index, std::uint16_t value);
std::uint16_t getWord(const std::string& frame, int index);

// A reply frame: 0x00AA, the order, then up to 16 payload words, the rest 0.
std::string replyFrame(std::uint16_t order, const std::uint16_t* payload, std::size_t payloadWords);

// The echo of a request: the request with word 0 replaced by 0x00AA.
std::string echoOf(const Request& request);

}  // namespace wire

// Cuts requests out of one line's byte stream. A request starts with 0x00 0x55; bytes that cannot
// start one are dropped and counted, so the sensor finds the next request after line noise.
class FrameAssembler {
  public:
    // Takes one byte; returns the request's 36 bytes once its last byte is in.
    std::optional<std::array<std::uint8_t, kFrameBytes>> push(std::uint8_t b);
    void reset() { size_ = 0; }
    std::size_t dropped() const { return dropped_; }

  private:
    std::array<std::uint8_t, kFrameBytes> buf_{};
    std::size_t size_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace sim
