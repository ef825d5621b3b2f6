#pragma once
// The colour scope's frames on the wire: what each order carries in a 36-byte request, how a
// reply is unpacked, and when a reply counts as the answer to the request that was sent.
//
// A request is 18 big-endian 16-bit words: word 0 the sync word 0x0055, word 1 the order, then
// the payload. The request buffer is never cleared: FillTxBuf overwrites only the words its order
// defines, and every other byte goes out as the previous request left it. Callers keep one
// buffer for the whole run and pass it in each time.

#include <array>
#include <cstdint>
#include <span>

#include "link/frame.h"

namespace colourscope {

// The frame on the wire and the order codes are the sensor link's.
using sensorlink::kMaxWriteWords;  // data words of one WriteWordsOrder frame
using sensorlink::SensorFrame;
using enum sensorlink::OrderCode;

// ---- sizes ----
inline constexpr int kParaWords = 16;       // the parameter block
inline constexpr int kAnzVec = 15;          // teach rows
inline constexpr int kTeachValues = 5;      // values per teach row
inline constexpr int kRowWords = 6;         // a teach row in the parameter set: 5 values + group
inline constexpr int kAnzpara = 106;        // the parameter set: 16 + 15 x 6 words
inline constexpr int kCubeRootWords = 256;  // the cube-root table
inline constexpr int kCttWords = kAnzVec * kTeachValues;

using ParaWords = std::array<std::uint16_t, kAnzpara>;              // pp
using FrameWords = std::array<std::uint16_t, SensorFrame::kWords>;  // an unpacked frame
using CubeRootTable = std::array<std::uint16_t, kCubeRootWords>;    // data3rdRoot
using FrameBytes = std::span<std::uint8_t, SensorFrame::kBytes>;
using ConstFrameBytes = std::span<const std::uint8_t, SensorFrame::kBytes>;

// The three white-light calibration factors (1024 stands for 1.0).
struct CalibrationFactors {
    std::uint16_t cfrot = 0, cfgruen = 0, cfblau = 0;
    friend bool operator==(const CalibrationFactors&, const CalibrationFactors&) = default;
};

// ---- word access (high byte first) ----
void PutWord(FrameBytes frame, int word, std::uint16_t value);
std::uint16_t GetWord(ConstFrameBytes frame, int word);

// ---- building a request ----

// What the payloads are taken from: the parameter word buffer pp (words 0..15 fill the orders
// without a payload of their own, 16 + 6r.. the teach row r), the calibration factors and the
// cube-root table.
struct TxSources {
    const ParaWords& pp;
    CalibrationFactors cf;
    const CubeRootTable& data3rdRoot;
};

// Builds the request for `order` in `szWriteBuf`. `start` is the teach row (orders 2 and 4), the
// value of word 2 (order 50) or the first table element (order 182); `address` the sensor word
// address (orders 180 and 182); `count` the data words (order 182). Writes only what the order
// defines (see the table in frames.cpp); an order not listed is packed like order 3.
// Returns false, and leaves the buffer untouched, when an argument would reach outside its
// table: a teach row of 15 or more (orders 2 and 4), or for order 182 a count above 14 or
// start + count above 256.
bool FillTxBuf(FrameBytes szWriteBuf, std::uint16_t sync, std::uint16_t order, std::uint16_t start,
               std::uint16_t address, std::uint16_t count, const TxSources& src);

// Number of words the echo of a writing order must repeat (CheckEcho's n): 18 for order 1,
// 9 for order 2, 5 for order 30, count + 4 for order 182, 2 for orders 6, 8 and 180. 0 for an
// order that is not echoed.
int EchoWords(std::uint16_t order, std::uint16_t count = 0);

// ---- unpacking a reply ----

// The 18 words of a frame, bytes taken as unsigned.
FrameWords UnpackFrame(ConstFrameBytes frame);

// GetRxBufPara: the 18 reply words into pp[0..17].
void GetRxBufPara(ConstFrameBytes szReadBuf, ParaWords& pp);
// GetRxBufData: the 18 reply words into databuf.
void GetRxBufData(ConstFrameBytes szReadBuf, FrameWords& databuf);

// Whether a reply to a reading order (3, 4, 31) answers the request: word 0 must be 0x00AA,
// word 1 the order asked and, for a teach row, word 2 the row asked (and a row of the table).
enum class ReplyStatus {
    Ok,
    BadHeader,      // word 0 is not 0x00AA
    WrongOrder,     // word 1 is not the order asked
    RowOutOfRange,  // teach row 15 or more
    WrongRow,       // another teach row than the one asked
};
ReplyStatus CheckReadReply(const FrameWords& reply, std::uint16_t orderAsked, std::uint16_t rowAsked = 0);
// A short English text for a failed check, "" for Ok.
const char* ReplyStatusText(ReplyStatus status);

// A live-data reply is shown only when word 0 is 0x00AA and word 1 is ReadDataOrder.
bool IsShowableDataReply(const FrameWords& reply);

// The measurement variables of a live-data reply (words 2..17, in this order).
struct Measurement {
    std::uint16_t dataR = 0, dataG = 0, dataB = 0;  // calibrated red, green, blue
    std::uint16_t dataX = 0, dataY = 0;             // X and Y, or s and i
    std::uint16_t dataINT = 0;                      // intensity INT, or M
    std::uint16_t dataCOL = 0;                      // colour number, 255 = none
    std::uint16_t dataRawR = 0, dataRawG = 0, dataRawB = 0;
    std::uint16_t dataTemp = 0;
    std::uint16_t dataGroup = 0;  // colour group, 255 = failure
    std::uint16_t dataTrigger = 0;
    std::uint16_t dataFrei14 = 0, dataFrei15 = 0, dataFrei16 = 0;
    friend bool operator==(const Measurement&, const Measurement&) = default;
};

// CopyDatatoVars: databuf words 2..17 into the measurement variables.
Measurement CopyDatatoVars(const FrameWords& databuf);

// The sensor's calibration factors from a reply to ReadCalibrationOrder (words 2, 3, 4), after
// CheckReadReply(reply, ReadCalibrationOrder) passed.
CalibrationFactors CalibrationFactorsFromReply(const FrameWords& reply);

}  // namespace colourscope
