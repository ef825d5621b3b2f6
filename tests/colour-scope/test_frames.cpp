// Frame payloads byte for byte, the words a frame keeps from the one before, reply unpacking and
// the checks that decide whether a read reply answers its request.

#include "colour-scope/core/frames.h"
#include "colour-scope/core/parameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace colourscope;

using Bytes = std::array<std::uint8_t, SensorFrame::kBytes>;

// Payload sources whose bytes are all at or above 0x80, so a sign slip shows.
struct Sources {
    ParaWords pp{};
    CubeRootTable table{};
    // Fields in the order cfrot, cfgruen, cfblau, as Written places them in words 2, 3 and 4 of a
    // calibration frame.
    CalibrationFactors cf{0x8400, 0x04FF, 0xFFFF};
    Sources() {
        // Parameter word i is 0xA080 + i, so its high byte is 0xA0 and its low byte carries the
        // index, which lets a word copied from the wrong slot show up as a different value.
        for (int i = 0; i < kAnzpara; ++i)
            pp[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(0xA080 + i);
        // Table word i is 0xFF00 | i: a high byte of 0xFF and the index in the low byte, so a
        // WriteWords frame shows which table entries it copied.
        for (int i = 0; i < kCubeRootWords; ++i)
            table[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(0xFF00 | i);
    }
    // Built afresh on each call, so changes made to the fields between two frames, as
    // AfterEarlierFrame makes them, are seen by the next FillTxBuf.
    TxSources tx() const { return TxSources{pp, cf, table}; }
};

// Joins each pair of bytes, high byte first, into one word, the same order in which the byte tests
// read a word.
std::array<std::uint16_t, SensorFrame::kWords> Words(const Bytes& b) {
    return UnpackFrame(ConstFrameBytes(b));
}

// One request as FillTxBuf takes it: start is the row for teach-row orders, the value for AutoSend
// and the first table index for WriteWords; address and count are used only by EraseBlock and
// WriteWords.
struct Request {
    std::uint16_t order, start, address, count;
};

// Label for failure messages; the address is left out, and start, order and count are enough to
// tell the entries of kRequests apart.
std::string Name(const Request& r) {
    return "order " + std::to_string(r.order) + " start " + std::to_string(r.start) + " count " +
           std::to_string(r.count);
}
// GoogleTest finds this overload by argument-dependent lookup and uses it to print a Request
// parameter when a test fails.
void PrintTo(const Request& r, std::ostream* os) {
    *os << "order " << r.order << " start " << r.start << " address " << r.address << " count " << r.count;
}

// A request as a part of a test name: its order and the fields it sets ("Order182_Start252_At17FC_Count4").
std::string TestName(const Request& r) {
    // GoogleTest names may hold only letters, digits and underscores, so the address goes in as
    // bare upper-case hex with no prefix.
    std::string name = "Order" + std::to_string(r.order);
    // Zero fields are left out, so the two AutoSend entries become OrderN and OrderN_Start1 and
    // stay distinct.
    if (r.start) name += "_Start" + std::to_string(r.start);
    if (r.address) {
        // A 16-bit value needs at most four hex digits plus the terminator, so eight bytes leave
        // room.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(r.address));
        name += std::string("_At") + hex;
    }
    if (r.count) name += "_Count" + std::to_string(r.count);
    return name;
}

// What each order writes: word index -> value, from the payload table of the frame layout.
std::map<int, std::uint16_t> Written(const Request& r, const Sources& s) {
    // Words 0 and 1, the sync word and the order code, are written by every order.
    std::map<int, std::uint16_t> w{{0, SensorFrame::kRequestSync}, {1, r.order}};
    switch (r.order) {
        // Row r sends pp[16 + 6r] to pp[16 + 6r + 5]; row 3, for example, sends pp[34..39] into
        // words 3..8.
        case SendTeachRowOrder:
            w[2] = r.start;
            for (int k = 0; k < 6; ++k)
                w[3 + k] = s.pp[static_cast<std::size_t>(16 + 6 * r.start + k)];
            break;
        case ReadTeachRowOrder:
        // These two orders write only their row or value into word 2; words 3..17 keep whatever
        // the buffer held.
        case AutoSendOrder:
            w[2] = r.start;
            break;
        case SendCalibrationOrder:
            w[2] = s.cf.cfrot;
            w[3] = s.cf.cfgruen;
            w[4] = s.cf.cfblau;
            break;
        // Only the block address is sent, so words 3..17 are left as they were.
        case EraseBlockOrder:
            w[2] = r.address;
            break;
        // count table words from index start follow the address and count: start 252 with count 4
        // puts table[252..255] into words 4..7, and count 0 writes nothing past word 3.
        case WriteWordsOrder:
            w[2] = r.address;
            w[3] = r.count;
            for (int j = 0; j < r.count; ++j)
                w[4 + j] = s.table[static_cast<std::size_t>(r.start + j)];
            break;
        // Every other order, the unlisted code 99 included, fills words 2..17 with pp[0..15], so
        // these frames rewrite the whole buffer.
        default:
            for (int i = 0; i < 16; ++i)
                w[2 + i] = s.pp[static_cast<std::size_t>(i)];
            break;
    }
    return w;
}

// One request of every kind the scope sends, plus an order code outside the list.
const std::vector<Request> kRequests = {
    {SendParametersOrder, 0, 0, 0},    {SendTeachRowOrder, 0, 0, 0},      {SendTeachRowOrder, 14, 0, 0},
    {ReadParametersOrder, 0, 0, 0},    {ReadTeachRowOrder, 7, 0, 0},      {ReadDataOrder, 0, 0, 0},
    {StoreEepromOrder, 0, 0, 0},       {ReadVersionOrder, 0, 0, 0},       {LoadEepromOrder, 0, 0, 0},
    {SendCalibrationOrder, 0, 0, 0},   {ReadCalibrationOrder, 0, 0, 0},   {AutoSendOrder, 0, 0, 0},
    {AutoSendOrder, 1, 0, 0},          {EraseBlockOrder, 0, 0x1700, 0},   {WriteWordsOrder, 0, 0x1700, 14},
    {WriteWordsOrder, 252, 0x17FC, 4}, {WriteWordsOrder, 100, 0x8081, 0}, {99, 0, 0, 0},
};

// ---- every order packed byte for byte, over a buffer whose earlier bytes are all >= 0x80 ----

class EveryOrder : public ::testing::TestWithParam<Request> {};

TEST_P(EveryOrder, WritesItsWordsAndKeepsTheRest) {
    const Request r = GetParam();
    const Sources s;
    // Byte i is 0x80 + 3i, from 0x80 up to 0xE9 at byte 35, so every kept byte is distinct and at
    // or above 0x80.
    Bytes prev{};
    for (int i = 0; i < SensorFrame::kBytes; ++i)
        prev[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x80 + 3 * i);
    Bytes buf = prev;
    // Every entry of kRequests, the unknown order 99 among them, must be accepted.
    ASSERT_TRUE(
        FillTxBuf(FrameBytes(buf), SensorFrame::kRequestSync, r.order, r.start, r.address, r.count, s.tx()));

    const auto written = Written(r, s);
    // Each word is checked both ways: a word in Written must hold its value high byte first, and
    // any other word must still hold the bytes from prev.
    for (int w = 0; w < SensorFrame::kWords; ++w) {
        const auto hi = buf[static_cast<std::size_t>(2 * w)];
        const auto lo = buf[static_cast<std::size_t>(2 * w + 1)];
        if (auto it = written.find(w); it != written.end()) {
            EXPECT_EQ(hi, it->second >> 8) << "word " << w;
            EXPECT_EQ(lo, it->second & 0xFF) << "word " << w;
        } else {
            EXPECT_EQ(hi, prev[static_cast<std::size_t>(2 * w)]) << "word " << w << " must be kept";
            EXPECT_EQ(lo, prev[static_cast<std::size_t>(2 * w + 1)]) << "word " << w << " must be kept";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, EveryOrder, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return TestName(info.param); });

// ---- the words a frame keeps, after each kind of earlier frame ----

struct Pair {
    Request earlier, later;
};
void PrintTo(const Pair& p, std::ostream* os) {
    *os << Name(p.earlier) << " then " << Name(p.later);
}

// Every ordered pair of the 18 requests, 324 cases, so each order is tried after each kind of
// earlier frame, itself included.
std::vector<Pair> AllPairs() {
    std::vector<Pair> pairs;
    for (const auto& e : kRequests)
        for (const auto& l : kRequests)
            pairs.push_back({e, l});
    return pairs;
}

class AfterEarlierFrame : public ::testing::TestWithParam<Pair> {};

TEST_P(AfterEarlierFrame, UnwrittenWordsAreTheEarlierFramesWords) {
    const auto [earlier, later] = GetParam();
    Sources s;
    Bytes buf{};
    ASSERT_TRUE(FillTxBuf(FrameBytes(buf), SensorFrame::kRequestSync, earlier.order, earlier.start,
                          earlier.address, earlier.count, s.tx()));
    // Words left by the earlier frame; the later frame's unwritten words are compared with these.
    const auto before = Words(buf);
    // The sources change between the frames, as the program's variables do.
    for (auto& w : s.pp)
        w = static_cast<std::uint16_t>(w ^ 0x5A5A);
    for (auto& w : s.table)
        w = static_cast<std::uint16_t>(w ^ 0x0F0F);
    s.cf = {1, 2, 3};
    ASSERT_TRUE(FillTxBuf(FrameBytes(buf), SensorFrame::kRequestSync, later.order, later.start, later.address,
                          later.count, s.tx()));
    const auto after = Words(buf);
    // Expected words come from the changed sources, since those are what the later frame reads.
    const auto written = Written(later, s);
    for (int w = 0; w < SensorFrame::kWords; ++w) {
        const auto i = static_cast<std::size_t>(w);
        if (auto it = written.find(w); it != written.end())
            EXPECT_EQ(after[i], it->second) << Name(earlier) << " then " << Name(later) << ", word " << w;
        else
            EXPECT_EQ(after[i], before[i]) << Name(earlier) << " then " << Name(later) << ", word " << w;
    }
}

// Joined names stay unique because each TestName over kRequests is unique.
INSTANTIATE_TEST_SUITE_P(Frames, AfterEarlierFrame, ::testing::ValuesIn(AllPairs()), [](const auto& info) {
    return TestName(info.param.earlier) + "_then_" + TestName(info.param.later);
});

TEST(Frames, FirstAutoSendAfterStartCarriesZerosBehindItsValue) {
    const Sources s;
    Bytes buf{};  // nothing built yet
    ASSERT_TRUE(FillTxBuf(FrameBytes(buf), SensorFrame::kRequestSync, AutoSendOrder, 0, 0, 0, s.tx()));
    // Braced initialisation zeroes the other 32 bytes, so word 2 must be 0 and words 3..17 must
    // still be the zeros of the fresh buffer.
    const Bytes expected = {0x00, 0x55, 0x00, 0x32};  // rest zero
    EXPECT_EQ(buf, expected);
}

TEST(Frames, TeachRowReadsChangeOnlyTheRowWord) {
    const Sources s;
    Bytes buf{};
    // An order that takes the default branch first fills words 2..17 with pp[0..15].
    ASSERT_TRUE(FillTxBuf(FrameBytes(buf), SensorFrame::kRequestSync, ReadParametersOrder, 0, 0, 0, s.tx()));
    ASSERT_TRUE(FillTxBuf(FrameBytes(buf), SensorFrame::kRequestSync, ReadTeachRowOrder, 0, 0, 0, s.tx()));
    const auto first = Words(buf);
    // Row 1 rewrites only word 2; words 3..17 must match the frame built for row 0.
    ASSERT_TRUE(FillTxBuf(FrameBytes(buf), SensorFrame::kRequestSync, ReadTeachRowOrder, 1, 0, 0, s.tx()));
    const auto second = Words(buf);
    EXPECT_EQ(second[2], 1);
    for (int w = 3; w < SensorFrame::kWords; ++w)
        EXPECT_EQ(second[static_cast<std::size_t>(w)], first[static_cast<std::size_t>(w)]);
    EXPECT_EQ(second[3], s.pp[1]);  // still the filler of the order-3 frame
}

TEST(Frames, SendTeachRowBytes) {
    Sources s;
    for (int k = 0; k < 6; ++k)
        s.pp[static_cast<std::size_t>(16 + 6 * 3 + k)] = static_cast<std::uint16_t>(0x00FF + 0x0100 * k);
    Bytes buf{};
    // 0xEE marks bytes the order must not touch; bytes 18..35, words 9..17, keep it.
    buf.fill(0xEE);
    ASSERT_TRUE(FillTxBuf(FrameBytes(buf), SensorFrame::kRequestSync, SendTeachRowOrder, 3, 0, 0, s.tx()));
    const Bytes expected = {0x00, 0x55, 0x00, 0x02, 0x00, 0x03, 0x00, 0xFF, 0x01, 0xFF, 0x02, 0xFF,
                            0x03, 0xFF, 0x04, 0xFF, 0x05, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                            0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(buf, expected);
}

// ---- arguments that would reach outside a table are refused, the buffer untouched ----

class RefusedRequest : public ::testing::TestWithParam<Request> {};

TEST_P(RefusedRequest, LeavesTheBufferAlone) {
    const Request r = GetParam();
    const Sources s;
    Bytes buf{};
    // 0x99 in every byte, copied to before, so any write made ahead of the refusal shows as a
    // changed byte.
    buf.fill(0x99);
    const Bytes before = buf;
    // FillTxBuf must return false and leave every byte as it was, so its range checks have to run
    // before it writes anything.
    EXPECT_FALSE(
        FillTxBuf(FrameBytes(buf), SensorFrame::kRequestSync, r.order, r.start, r.address, r.count, s.tx()));
    EXPECT_EQ(buf, before);
}

// Each refused case sits just past an accepted one in kRequests: row 15 against row 14, count 15
// against count 14, and start 243 with 14 words, which reaches one entry further than start 252
// with 4 words; 0xFFFF as row or start is far out of range.
INSTANTIATE_TEST_SUITE_P(
    Frames, RefusedRequest,
    ::testing::Values(Request{SendTeachRowOrder, 15, 0, 0}, Request{ReadTeachRowOrder, 15, 0, 0},
                      Request{SendTeachRowOrder, 0xFFFF, 0, 0}, Request{WriteWordsOrder, 0, 0x1700, 15},
                      Request{WriteWordsOrder, 243, 0x1700, 14}, Request{WriteWordsOrder, 0xFFFF, 0x1700, 1}),
    [](const auto& info) { return TestName(info.param); });

// Echo lengths follow the words a send order writes: 9 for words 0..8 of a teach row, 5 for the
// calibration frame, and count + 4 for WriteWords, so 14 gives 18 and 4 gives 8; ReadData gets 0.
TEST(Frames, EchoLengths) {
    EXPECT_EQ(EchoWords(SendParametersOrder), 18);
    EXPECT_EQ(EchoWords(SendTeachRowOrder), 9);
    EXPECT_EQ(EchoWords(StoreEepromOrder), 2);
    EXPECT_EQ(EchoWords(LoadEepromOrder), 2);
    EXPECT_EQ(EchoWords(SendCalibrationOrder), 5);
    EXPECT_EQ(EchoWords(EraseBlockOrder), 2);
    EXPECT_EQ(EchoWords(WriteWordsOrder, 14), 18);
    EXPECT_EQ(EchoWords(WriteWordsOrder, 4), 8);
    EXPECT_EQ(EchoWords(ReadDataOrder), 0);
}

// ---- unpacking ----

Bytes ReplyBytes(std::initializer_list<std::uint16_t> words) {
    // Words not listed stay zero.
    Bytes b{};
    int i = 0;
    for (auto w : words)
        PutWord(FrameBytes(b), i++, w);
    return b;
}

TEST(Unpack, BytesAtAndAbove0x80AreUnsigned) {
    Bytes b{};
    // Byte i is 0xFF - i, so word 0 is FF FE and word 17, bytes 34 and 35, is DD DC.
    for (int i = 0; i < SensorFrame::kBytes; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xFF - i);
    const auto w = UnpackFrame(ConstFrameBytes(b));
    EXPECT_EQ(w[0], 0xFFFE);
    EXPECT_EQ(w[1], 0xFDFC);
    EXPECT_EQ(w[17], 0xDDDC);
    // A high byte of 0x80 next to a low byte of 0x7F checks that neither byte is sign-extended
    // into the other.
    b[4] = 0x80;
    b[5] = 0x7F;
    EXPECT_EQ(UnpackFrame(ConstFrameBytes(b))[2], 0x807F);
}

TEST(Unpack, ParaReplyOverwritesOnlyTheFirst18Words) {
    ParaWords pp;
    pp.fill(0x1234);
    Bytes b{};
    b.fill(0x81);
    // GetRxBufPara copies the frame's 18 words into pp[0..17] and leaves the rest of pp as it was.
    GetRxBufPara(ConstFrameBytes(b), pp);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(pp[static_cast<std::size_t>(i)], 0x8181);
    for (int i = 18; i < kAnzpara; ++i)
        EXPECT_EQ(pp[static_cast<std::size_t>(i)], 0x1234);
}

TEST(Unpack, DataReplyIntoTheMeasurementVariables) {
    Bytes b{};
    for (int w = 0; w < SensorFrame::kWords; ++w)
        PutWord(FrameBytes(b), w, static_cast<std::uint16_t>(0x8000 + w));
    FrameWords databuf{};
    GetRxBufData(ConstFrameBytes(b), databuf);
    // The sixteen fields take words 2..17 in the order listed below, field i from word 2 + i.
    const Measurement m = CopyDatatoVars(databuf);
    const std::uint16_t got[] = {m.dataR,       m.dataG,      m.dataB,      m.dataX,
                                 m.dataY,       m.dataINT,    m.dataCOL,    m.dataRawR,
                                 m.dataRawG,    m.dataRawB,   m.dataTemp,   m.dataGroup,
                                 m.dataTrigger, m.dataFrei14, m.dataFrei15, m.dataFrei16};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(got[i], 0x8000 + 2 + i) << "field " << i;
}

TEST(Unpack, DataReplyIsShownOnlyWithHeaderAndOrder5) {
    // Only header 0x00AA with order word 5 passes; the byte-swapped header and 0x0105, whose low
    // byte alone is 5, are refused, so both words are compared in full.
    EXPECT_TRUE(IsShowableDataReply(UnpackFrame(ConstFrameBytes(ReplyBytes({0x00AA, 5})))));
    EXPECT_FALSE(IsShowableDataReply(UnpackFrame(ConstFrameBytes(ReplyBytes({0x0055, 5})))));
    EXPECT_FALSE(IsShowableDataReply(UnpackFrame(ConstFrameBytes(ReplyBytes({0xAA00, 5})))));
    EXPECT_FALSE(IsShowableDataReply(UnpackFrame(ConstFrameBytes(ReplyBytes({0x00AA, 3})))));
    EXPECT_FALSE(IsShowableDataReply(UnpackFrame(ConstFrameBytes(ReplyBytes({0x00AA, 0x0105})))));
}

TEST(Unpack, CalibrationFactors) {
    // Reply order 31 is accepted for ReadCalibrationOrder, and words 2..4 become cfrot, cfgruen
    // and cfblau.
    const auto w = UnpackFrame(ConstFrameBytes(ReplyBytes({0x00AA, 31, 0x0400, 0x80FF, 0xFFFF})));
    EXPECT_EQ(CheckReadReply(w, ReadCalibrationOrder), ReplyStatus::Ok);
    EXPECT_EQ(CalibrationFactorsFromReply(w), (CalibrationFactors{0x0400, 0x80FF, 0xFFFF}));
}

// ---- read replies: what is applied and what is a failed reply ----

struct ReadCase {
    const char* name;
    std::vector<std::uint16_t> words;  // reply words from word 0
    std::uint16_t orderAsked, rowAsked;
    ReplyStatus expected;
};
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadReply : public ::testing::TestWithParam<ReadCase> {};

ParameterVars SomeVars() {
    ParameterVars v;
    // Every parameter word, table word and group entry gets a distinct value, so a write by a
    // failed reply, or to the wrong row, is seen.
    for (int i = 0; i < kParaWords; ++i)
        ParameterWordRef(v, i) = static_cast<std::uint16_t>(100 + i);
    for (int i = 0; i < kCttWords; ++i)
        v.ctt[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(1000 + i);
    for (int r = 0; r < kAnzVec; ++r)
        v.groupbuf[static_cast<std::size_t>(r)] = static_cast<std::uint16_t>(r);
    return v;
}

TEST_P(ReadReply, AppliedOnlyWhenItAnswersTheRequest) {
    const ReadCase& c = GetParam();
    Bytes b{};
    for (std::size_t i = 0; i < c.words.size(); ++i)
        PutWord(FrameBytes(b), static_cast<int>(i), c.words[i]);
    ParaWords pp{};
    // The reply goes through GetRxBufPara and then CopyPPtoVars, the same path a read reply takes;
    // words after c.words stay zero.
    GetRxBufPara(ConstFrameBytes(b), pp);
    ParameterVars vars = SomeVars();
    const ParameterVars before = vars;
    EXPECT_EQ(CopyPPtoVars(pp, c.orderAsked, c.rowAsked, vars), c.expected);
    // A failed reply must leave vars unchanged and must have a non-empty status text.
    if (c.expected != ReplyStatus::Ok) {
        EXPECT_EQ(vars, before) << "a failed reply changes nothing";
        EXPECT_STRNE(ReplyStatusText(c.expected), "");
        return;
    }
    // Parameter word i comes from reply word 2 + i, and the teach table is left alone.
    if (c.orderAsked == ReadParametersOrder) {
        for (int i = 0; i < kParaWords; ++i)
            EXPECT_EQ(ParameterWordValue(vars, i), c.words[static_cast<std::size_t>(2 + i)]);
        EXPECT_EQ(vars.ctt, before.ctt);
    } else {
        // A teach-row reply puts words 3..7 into row r of ctt, five words from 5r, and word 8 into
        // groupbuf[r]; every other row of ctt must keep its words.
        const std::size_t r = c.rowAsked;
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_EQ(vars.ctt[5 * r + k], c.words[3 + k]);
        EXPECT_EQ(vars.groupbuf[r], c.words[8]);
        for (std::size_t i = 0; i < vars.ctt.size(); ++i) {
            if (i / 5 != r) {
                EXPECT_EQ(vars.ctt[i], before.ctt[i]);
            }
        }
    }
}

// A full 18-word reply: header, order 3 and sixteen parameter words, several with the high bit
// set.
const std::vector<std::uint16_t> kParaReply = {0x00AA, 3, 0x83E8, 1, 0xFFFF, 2,    9, 0x8000, 12,
                                               1,      0, 0,      3, 0x80,   0xFF, 1, 0xABCD, 0xFFFE};
// Header, order 4, row 6, five table words, and group 7 in word 8.
const std::vector<std::uint16_t> kRowReply = {0x00AA, 4, 6, 0x8001, 0x00FF, 0xFF00, 3000, 0xFFFF, 7};

// Row15 asks for row 14 yet gets RowOutOfRange rather than WrongRow, so the row's range is checked
// before it is compared with the row asked for.
INSTANTIATE_TEST_SUITE_P(
    Frames, ReadReply,
    ::testing::Values(
        ReadCase{"ParameterBlock", kParaReply, ReadParametersOrder, 0, ReplyStatus::Ok},
        ReadCase{"TeachRow", kRowReply, ReadTeachRowOrder, 6, ReplyStatus::Ok},
        ReadCase{"ParaHeader0055", {0x0055, 3, 1, 2, 3}, ReadParametersOrder, 0, ReplyStatus::BadHeader},
        ReadCase{"ParaHeader0000", {0x0000, 3, 1, 2, 3}, ReadParametersOrder, 0, ReplyStatus::BadHeader},
        ReadCase{"ParaHeaderSwapped", {0xAA00, 3, 1}, ReadParametersOrder, 0, ReplyStatus::BadHeader},
        ReadCase{"ParaAnsweredAsRow", {0x00AA, 4, 1, 2}, ReadParametersOrder, 0, ReplyStatus::WrongOrder},
        ReadCase{"ParaAnsweredAsData", {0x00AA, 5, 1, 2}, ReadParametersOrder, 0, ReplyStatus::WrongOrder},
        ReadCase{"ParaOrderHighByte", {0x00AA, 0x0103, 1}, ReadParametersOrder, 0, ReplyStatus::WrongOrder},
        ReadCase{"RowHeader", {0x00FF, 4, 6, 1, 2, 3, 4, 5, 6}, ReadTeachRowOrder, 6, ReplyStatus::BadHeader},
        ReadCase{"RowAnsweredAsPara", {0x00AA, 3, 6}, ReadTeachRowOrder, 6, ReplyStatus::WrongOrder},
        ReadCase{
            "Row15", {0x00AA, 4, 15, 1, 2, 3, 4, 5, 6}, ReadTeachRowOrder, 14, ReplyStatus::RowOutOfRange},
        ReadCase{"RowFFFF", {0x00AA, 4, 0xFFFF, 1}, ReadTeachRowOrder, 0, ReplyStatus::RowOutOfRange},
        ReadCase{"Row8000", {0x00AA, 4, 0x8000, 1}, ReadTeachRowOrder, 0, ReplyStatus::RowOutOfRange},
        ReadCase{"OtherRow", {0x00AA, 4, 5, 1, 2, 3, 4, 5, 6}, ReadTeachRowOrder, 6, ReplyStatus::WrongRow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadReply, MaxcolnoAbove15IsLimited) {
    // Values above 15, 0xFFFF among them, are kept as 15; 15 and below are kept as sent.
    for (const auto& [sent, kept] : {std::pair{20, 15}, std::pair{16, 15}, std::pair{15, 15}, std::pair{0, 0},
                                     std::pair{0xFFFF, 15}, std::pair{7, 7}}) {
        ParaWords pp{};
        pp[0] = SensorFrame::kReplyHeader;
        pp[1] = ReadParametersOrder;
        // Parameter word kWordMaxcolno sits at pp[2 + kWordMaxcolno], behind header and order;
        // every other word stays zero.
        pp[2 + kWordMaxcolno] = static_cast<std::uint16_t>(sent);
        ParameterVars vars;
        ASSERT_EQ(CopyPPtoVars(pp, ReadParametersOrder, 0, vars), ReplyStatus::Ok);
        EXPECT_EQ(vars.maxcolno, kept) << "sent " << sent;
    }
}

TEST(ReadReply, CalibrationReplyIsCheckedLikeTheOthers) {
    // Right header with order 5 gives WrongOrder; then the order is put right and the header
    // spoiled, which gives BadHeader.
    auto w = UnpackFrame(ConstFrameBytes(ReplyBytes({0x00AA, 5, 1, 2, 3})));
    EXPECT_EQ(CheckReadReply(w, ReadCalibrationOrder), ReplyStatus::WrongOrder);
    w[0] = 0x0055;
    w[1] = ReadCalibrationOrder;
    EXPECT_EQ(CheckReadReply(w, ReadCalibrationOrder), ReplyStatus::BadHeader);
}

}  // namespace
