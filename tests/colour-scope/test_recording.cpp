// The recorder's stream of frames sent by the sensor itself (split, joined, with bad bytes in
// between) and the graph panel's joined segments.
#include "colour-scope/core/live_data.h"
#include "colour-scope/core/recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/reply_frame.h"

namespace {

using namespace colourscope;

// A data frame whose word 2 (red) is `tag`.
std::string DataFrame(std::uint16_t tag, std::uint16_t header = 0x00AA, std::uint16_t order = 5) {
    return testsupport::ReplyFrame(order, {tag, 0, 0, 1200}, header);
}

std::uint16_t TagOf(const std::string& frame) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(frame[4]) << 8 |
                                      static_cast<unsigned char>(frame[5]));
}

struct StreamCase {
    const char* name;
    std::vector<std::size_t> pieces;  // cycling write sizes
    std::string garbageBefore;        // bytes in front of frame 2
    bool badHeaderFrame;              // frame 3 with a wrong header
    bool otherOrderFrame;             // frame 4 with the right header but another order
};
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class Stream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(Stream, EveryGoodFrameComesOutOnceInOrder) {
    const StreamCase& c = GetParam();
    std::string bytes;
    std::vector<std::uint16_t> want;
    for (std::uint16_t i = 0; i < 8; ++i) {
        if (i == 2) bytes += c.garbageBefore;
        if (i == 3 && c.badHeaderFrame) {
            bytes += DataFrame(i, 0x0055);
            continue;
        }
        if (i == 4 && c.otherOrderFrame) {
            bytes += DataFrame(i, 0x00AA, 3);
            continue;
        }
        bytes += DataFrame(i);
        want.push_back(i);
    }
    AutoFrameStream s;
    std::vector<std::uint16_t> got;
    std::size_t at = 0, k = 0;
    while (at < bytes.size()) {
        // Take in no more than the reader would ask for at once, as the recorder does.
        std::size_t n = c.pieces.empty() ? bytes.size() : c.pieces[k++ % c.pieces.size()];
        n = std::min(n, bytes.size() - at);
        s.Put(reinterpret_cast<const unsigned char*>(bytes.data() + at), n);
        at += n;
        while (auto f = s.Take()) {
            FrameWords w{};
            for (int i = 0; i < SensorFrame::kWords; ++i)
                w[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(
                    static_cast<unsigned char>((*f)[static_cast<std::size_t>(2 * i)]) << 8 |
                    static_cast<unsigned char>((*f)[static_cast<std::size_t>(2 * i + 1)]));
            if (IsRecordableFrame(w)) got.push_back(TagOf(*f));
        }
    }
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Recorder, Stream,
    ::testing::Values(
        StreamCase{"OneFramePerRead", {36}, "", false, false},
        StreamCase{"Split10And26", {10, 26}, "", false, false},
        StreamCase{"ByteByByte", {1}, "", false, false}, StreamCase{"TwoJoined", {72}, "", false, false},
        StreamCase{"OneAndAHalf", {54}, "", false, false}, StreamCase{"AllAtOnce", {}, "", false, false},
        StreamCase{"BadHeaderInTheMiddle", {36}, "", true, false},
        StreamCase{"BadHeaderJoined", {72}, "", true, false},
        StreamCase{"OtherOrderIsNoDataLine", {54}, "", false, true},
        StreamCase{"StrayBytesBetweenFrames", {36}, std::string("\x00\x00\xAA\x01\x02", 5), false, false},
        StreamCase{"StrayBytesSplit", {7, 29}, std::string("\xAA\x00\x00\xAA\x00", 5), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Stream, MissingNeverAsksPastTheFrame) {
    AutoFrameStream s;
    EXPECT_EQ(s.Missing(), 36);
    const std::string f = DataFrame(1);
    s.Put(reinterpret_cast<const unsigned char*>(f.data()), 10);
    EXPECT_EQ(s.Missing(), 26);
    EXPECT_FALSE(s.Take());
    s.Put(reinterpret_cast<const unsigned char*>(f.data() + 10), 26);
    EXPECT_TRUE(s.Take());
    EXPECT_EQ(s.Missing(), 36);
    // Bytes that cannot start a frame are dropped at once.
    const unsigned char junk[3] = {0x12, 0x34, 0x56};
    s.Put(junk, 3);
    EXPECT_EQ(s.Missing(), 36);
    EXPECT_EQ(s.Dropped(), 3u);
}

// The graph panel's segments joined into lines: the same picture with one plot per line.
TEST(PanelLines, SegmentsJoinUntilTheCounterWraps) {
    PanelGraph pg;
    PanelLine line;
    pg.Init({100, 0, 0, 0, 0, 0, 0});
    struct Step {
        std::uint16_t value;
        PanelLine::Step want;
    };
    // First line: a zero-length segment at x 0 starts the line; the following ones extend it.
    const Step steps[] = {
        {100, PanelLine::Step::NewLine}, {110, PanelLine::Step::Extend}, {120, PanelLine::Step::Extend}};
    for (const Step& s : steps) {
        pg.Add({s.value, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(line.Add({double(pg.bufcnt[0]), double(pg.buf[0][0])},
                           {double(pg.bufcnt[1]), double(pg.buf[0][1])}),
                  s.want)
            << s.value;
    }
    EXPECT_EQ(line.Lines(), 1u);
    // Across the wrap from 65535 to 0 the segment lies at the new value: a new line.
    pg.graphcnt = 65535;
    pg.Add({130, 0, 0, 0, 0, 0, 0});
    line.Add({double(pg.bufcnt[0]), double(pg.buf[0][0])}, {double(pg.bufcnt[1]), double(pg.buf[0][1])});
    pg.Add({140, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(pg.bufcnt[0], 65535);
    EXPECT_EQ(pg.bufcnt[1], 0);
    EXPECT_EQ(pg.buf[0][0], 140);
    EXPECT_EQ(
        line.Add({double(pg.bufcnt[0]), double(pg.buf[0][0])}, {double(pg.bufcnt[1]), double(pg.buf[0][1])}),
        PanelLine::Step::NewLine);
    pg.Add({150, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(
        line.Add({double(pg.bufcnt[0]), double(pg.buf[0][0])}, {double(pg.bufcnt[1]), double(pg.buf[0][1])}),
        PanelLine::Step::Extend);
    line.Clear();
    EXPECT_EQ(line.Lines(), 0u);
}

}  // namespace
