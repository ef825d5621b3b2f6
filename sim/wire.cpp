/*
 * Builds and reads the simulator's 36-byte frames. Words are stored big-endian in byte strings; a
 * reply starts with the reply sync and the order, and an echo reuses a request's bytes with only
 * word 0 replaced. FrameAssembler takes one byte at a time into a fixed buffer, dropping bytes
 * until the two header bytes line up, and hands back a whole request once 36 bytes are in.
 */
#include "sim/wire.h"

#include <cstring>

namespace sim {

namespace wire {

Clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

void putWord(std::string& frame, int index, std::uint16_t value) {
    frame[2 * index] = char(value >> 8);
    frame[2 * index + 1] = char(value & 0xFF);
}

std::uint16_t getWord(const std::string& frame, int index) {
    return std::uint16_t(std::uint8_t(frame[2 * index]) << 8 | std::uint8_t(frame[2 * index + 1]));
}

std::string replyFrame(std::uint16_t order, const std::uint16_t* payload, std::size_t payloadWords) {
    std::string f(kFrameBytes, '\0');
    putWord(f, 0, kReplySync);
    putWord(f, 1, order);
    // Payload past 16 words is ignored, so a longer array cannot write beyond the frame; unused
    // words stay 0 from the fill above.
    for (std::size_t i = 0; i < payloadWords && i < kFrameWords - 2; ++i)
        putWord(f, int(2 + i), payload[i]);
    return f;
}

std::string echoOf(const Request& request) {
    std::string echo(reinterpret_cast<const char*>(request.bytes.data()), kFrameBytes);
    putWord(echo, 0, kReplySync);
    return echo;
}

}  // namespace wire

std::optional<std::array<std::uint8_t, kFrameBytes>> FrameAssembler::push(std::uint8_t b) {
    // Resynchronise on the request header 0x00 0x55.
    buf_[size_++] = b;
    if (size_ == 1 && b != 0x00) {
        size_ = 0;
        ++dropped_;
    } else if (size_ == 2 && b != 0x55) {
        // The 0x00 before goes; this byte may start the next request.
        size_ = 0;
        ++dropped_;
        // A 0x00 in second place is kept as a new first byte, so 0x00 0x00 0x55 still yields a
        // request; any other byte is dropped too, counting two.
        if (b == 0x00)
            buf_[size_++] = b;
        else
            ++dropped_;
    }
    if (size_ < std::size_t(kFrameBytes)) return std::nullopt;
    size_ = 0;
    return buf_;
}

}  // namespace sim
