/*
 * Packs requests into, and unpacks replies from, the 36-byte sensor frame, two bytes per word with
 * the high byte first. FillTxBuf validates its arguments before writing anything, so a rejected
 * request leaves the caller's buffer as it was. EchoWords, CheckReadReply and IsShowableDataReply
 * decide how much of a reply must match, or whether it answers the request. CopyDatatoVars and
 * CalibrationFactorsFromReply read fixed word positions out of an unpacked reply.
 */
#include "colour-scope/core/frames.h"

#include <iterator>

namespace colourscope {

// Word w occupies bytes 2w and 2w + 1. For example, 0x1234 at word 3 puts 0x12 in byte 6 and 0x34
// in byte 7.
void PutWord(FrameBytes frame, int word, std::uint16_t value) {
    frame[static_cast<std::size_t>(2 * word)] = static_cast<std::uint8_t>(value >> 8);
    frame[static_cast<std::size_t>(2 * word + 1)] = static_cast<std::uint8_t>(value & 0xFF);
}

std::uint16_t GetWord(ConstFrameBytes frame, int word) {
    // The byte is promoted to int before the shift, so the high byte survives the shift by 8.
    return static_cast<std::uint16_t>((frame[static_cast<std::size_t>(2 * word)] << 8) |
                                      frame[static_cast<std::size_t>(2 * word + 1)]);
}

// Payloads by order (words not named keep the previous request's bytes):
//   2    word 2 row r, words 3..8 = pp[16 + 6r .. 21 + 6r] (five teach values and the group)
//   4    word 2 row r
//   30   words 2, 3, 4 = cfrot, cfgruen, cfblau
//   50   word 2 = start (1 the sensor sends by itself, 0 it stops)
//   180  word 2 = address
//   182  word 2 = address, word 3 = count, words 4.. = data3rdRoot[start .. start + count - 1]
//   any other order (1, 3, 5, 6, 7, 8, 31, ...): words 2..17 = pp[0..15]
bool FillTxBuf(FrameBytes szWriteBuf, std::uint16_t sync, std::uint16_t order, std::uint16_t start,
               std::uint16_t address, std::uint16_t count, const TxSources& src) {
    // Validation is a separate pass so that a bad argument returns before even the sync and order
    // words are written.
    switch (order) {
        case SendTeachRowOrder:
        case ReadTeachRowOrder:
            if (start >= kAnzVec) return false;
            break;
        case WriteWordsOrder:
            // Start 250 with count 6 passes (sum 256), while count 7 would read past the 256-word
            // table.
            if (count > kMaxWriteWords || start + count > kCubeRootWords) return false;
            break;
        default:
            break;
    }

    PutWord(szWriteBuf, 0, sync);
    PutWord(szWriteBuf, 1, order);
    switch (order) {
        case SendTeachRowOrder: {
            PutWord(szWriteBuf, 2, start);
            // Row r's six words start at pp[16 + 6r]. Row 14 ends at pp[105], the last word of the
            // 106-word set.
            const int first = kParaWords + kRowWords * start;
            for (int k = 0; k < kRowWords; ++k)
                PutWord(szWriteBuf, 3 + k, src.pp[static_cast<std::size_t>(first + k)]);
            break;
        }
        case ReadTeachRowOrder:
            PutWord(szWriteBuf, 2, start);
            break;
        case SendCalibrationOrder:
            PutWord(szWriteBuf, 2, src.cf.cfrot);
            PutWord(szWriteBuf, 3, src.cf.cfgruen);
            PutWord(szWriteBuf, 4, src.cf.cfblau);
            break;
        case AutoSendOrder:
            PutWord(szWriteBuf, 2, start);
            break;
        case EraseBlockOrder:
            PutWord(szWriteBuf, 2, address);
            break;
        case WriteWordsOrder:
            PutWord(szWriteBuf, 2, address);
            PutWord(szWriteBuf, 3, count);
            // Data fills words 4 .. 3 + count, so a count of at most 14 stays within the 18-word
            // frame.
            for (int j = 0; j < count; ++j)
                PutWord(szWriteBuf, 4 + j, src.data3rdRoot[static_cast<std::size_t>(start + j)]);
            break;
        default:
            // Orders without a payload of their own still carry pp[0..15] in words 2..17, covering
            // the rest of the frame.
            for (int i = 0; i < kParaWords; ++i)
                PutWord(szWriteBuf, 2 + i, src.pp[static_cast<std::size_t>(i)]);
            break;
    }
    return true;
}

int EchoWords(std::uint16_t order, std::uint16_t count) {
    switch (order) {
        case SendParametersOrder:
            return SensorFrame::kWords;
        case SendTeachRowOrder:
            // Sync, order, row number and the row's six words make 9.
            return 3 + kRowWords;
        case StoreEepromOrder:
        case LoadEepromOrder:
        case EraseBlockOrder:
            return 2;
        case SendCalibrationOrder:
            return 5;
        case WriteWordsOrder:
            // Sync, order, address and count plus the data words. A count too large for one frame
            // yields 0, the same as an order that is not echoed.
            return count <= kMaxWriteWords ? count + 4 : 0;
        default:
            return 0;
    }
}

FrameWords UnpackFrame(ConstFrameBytes frame) {
    FrameWords words{};
    for (int i = 0; i < SensorFrame::kWords; ++i)
        words[static_cast<std::size_t>(i)] = GetWord(frame, i);
    return words;
}

// Reply word i goes to pp[i], header words included. pp[16] and pp[17], which FillTxBuf reads as
// row 0's first two words, are replaced as well.
void GetRxBufPara(ConstFrameBytes szReadBuf, ParaWords& pp) {
    for (int i = 0; i < SensorFrame::kWords; ++i)
        pp[static_cast<std::size_t>(i)] = GetWord(szReadBuf, i);
}

void GetRxBufData(ConstFrameBytes szReadBuf, FrameWords& databuf) {
    databuf = UnpackFrame(szReadBuf);
}

ReplyStatus CheckReadReply(const FrameWords& reply, std::uint16_t orderAsked, std::uint16_t rowAsked) {
    if (reply[0] != SensorFrame::kReplyHeader) return ReplyStatus::BadHeader;
    if (reply[1] != orderAsked) return ReplyStatus::WrongOrder;
    // Only teach-row reads carry a row in word 2. The range test comes first, so a row of 15 or
    // more reports RowOutOfRange even when it also differs from the row asked.
    if (orderAsked == ReadTeachRowOrder) {
        if (reply[2] >= kAnzVec) return ReplyStatus::RowOutOfRange;
        if (reply[2] != rowAsked) return ReplyStatus::WrongRow;
    }
    return ReplyStatus::Ok;
}

const char* ReplyStatusText(ReplyStatus status) {
    switch (status) {
        case ReplyStatus::Ok:
            return "";
        case ReplyStatus::BadHeader:
            return "the reply does not start with 0x00AA";
        case ReplyStatus::WrongOrder:
            return "the reply answers another order";
        case ReplyStatus::RowOutOfRange:
            return "the reply names a teach row outside 0..14";
        case ReplyStatus::WrongRow:
            return "the reply holds another teach row than the one asked";
    }
    // Reached only by a value outside the enumerators, such as an integer cast to ReplyStatus.
    return "";
}

bool IsShowableDataReply(const FrameWords& reply) {
    return reply[0] == SensorFrame::kReplyHeader && reply[1] == ReadDataOrder;
}

Measurement CopyDatatoVars(const FrameWords& databuf) {
    Measurement m;
    // Pointer order follows the wire: field i receives databuf[2 + i], so dataR is word 2 and
    // dataFrei16 word 17. The 16 fields exactly fill words 2..17.
    std::uint16_t* const fields[] = {&m.dataR,       &m.dataG,      &m.dataB,      &m.dataX,
                                     &m.dataY,       &m.dataINT,    &m.dataCOL,    &m.dataRawR,
                                     &m.dataRawG,    &m.dataRawB,   &m.dataTemp,   &m.dataGroup,
                                     &m.dataTrigger, &m.dataFrei14, &m.dataFrei15, &m.dataFrei16};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = databuf[2 + i];
    return m;
}

CalibrationFactors CalibrationFactorsFromReply(const FrameWords& reply) {
    // Does no checking of its own, so the words are taken as they stand.
    return CalibrationFactors{reply[2], reply[3], reply[4]};
}

}  // namespace colourscope
