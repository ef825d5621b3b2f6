// The frame on the wire that every program speaks with the sensor: its size, its first word, and
// every order code the programs send. Plain constants without link code, so the computation cores
// that pack and unpack frames use them too.
#pragma once

#include <cstdint>

// The names live in a namespace of their own, so that an order code passed to a function brings no
// link function into its overload set by argument-dependent lookup; the link's namespace takes them
// over below.
namespace sensorlink::wire {

// 36 bytes both ways, 18 big-endian 16-bit words. A request starts with the sync word 0x0055 and the
// order code; a reply with 0x00AA (the version reply is plain text without a header).
struct SensorFrame {
    static constexpr int kWords = 18;
    static constexpr int kBytes = 2 * kWords;
    static constexpr std::uint16_t kRequestSync = 0x0055;
    static constexpr std::uint16_t kReplyHeader = 0x00AA;
};

// Every order code the programs send.
enum OrderCode : std::uint16_t {
    SendParametersOrder = 1,
    SendTeachRowOrder = 2,
    ReadParametersOrder = 3,
    ReadTeachRowOrder = 4,
    ReadDataOrder = 5,
    StoreEepromOrder = 6,
    ReadVersionOrder = 7,
    LoadEepromOrder = 8,
    SendCalibrationOrder = 30,
    ReadCalibrationOrder = 31,
    AutoSendOrder = 50,
    EraseBlockOrder = 180,
    WriteWordsOrder = 182,
    ReadWordsOrder = 184,
    JumpToBootLoaderOrder = 187,
};

// Data words of one WriteWordsOrder frame at most: sync, order, address and count come first, and the
// payload ends within the 36 bytes.
constexpr int kMaxWriteWords = SensorFrame::kWords - 4;

// The line the frames travel on: the serial setting where no baud rate is chosen, and the waits of the
// serial port and the TCP conversation.
constexpr long kLineBaud = 19200;
constexpr double kPortTimeout = 2.0;             // seconds a serial read or write may block
constexpr unsigned kTcpConnectTimeoutMs = 5000;  // the connect blocks this long at most
constexpr unsigned kTcpWriteTimeoutMs = 2000;    // a request written to the conversation
constexpr unsigned kTcpVersionWriteTimeoutMs = 5000;
constexpr double kVersionSettlePause = 0.1;  // seconds of events before the version request

}  // namespace sensorlink::wire

namespace sensorlink {
using wire::kLineBaud;
using wire::kMaxWriteWords;
using wire::kPortTimeout;
using wire::kTcpConnectTimeoutMs;
using wire::kTcpVersionWriteTimeoutMs;
using wire::kTcpWriteTimeoutMs;
using wire::kVersionSettlePause;
using wire::OrderCode;
using wire::SensorFrame;
using enum wire::OrderCode;
}  // namespace sensorlink
