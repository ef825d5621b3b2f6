// White-light calibration: the cube-root table and its frames byte for byte, the factors and
// their checks, the spread of the raw values.

#include "colour-scope/core/calibration.h"
#include "colour-scope/core/frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace colourscope;

// Entry i is 1000 times the cube root of 16 i, truncated: for i = 1, 1000 × 2.5198 gives 2519.
TEST(CubeRoot, TellingEntries) {
    const CubeRootTable t = Calc3rdRoot();
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 2519);
    EXPECT_EQ(t[2], 3174);
    EXPECT_EQ(t[3], 3634);
    EXPECT_EQ(t[4], 3999);  // 64: pow gives just below 4
    EXPECT_EQ(t[5], 4308);
    // As with 64: 512 is a perfect cube, pow gives just below 8, and truncation gives 7999.
    EXPECT_EQ(t[32], 7999);    // 512
    EXPECT_EQ(t[108], 11999);  // 1728
    EXPECT_EQ(t[254], 15958);
    EXPECT_EQ(t[255], 15979);
}

// The 0.0001 slack lets a perfect cube land one below its exact root: 3999 must pass for 4000.
TEST(CubeRoot, EveryEntryWithinOneOfTheExactRoot) {
    const CubeRootTable t = Calc3rdRoot();
    for (int i = 1; i < 256; ++i) {
        const double exact = 1000.0 * std::cbrt(16.0 * i);
        EXPECT_LE(t[static_cast<std::size_t>(i)], exact) << i;
        EXPECT_GT(t[static_cast<std::size_t>(i)], exact - 1.0001) << i;
        EXPECT_GT(t[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(i - 1)]) << i;
    }
}

// 18 frames of 14 words and one of 4 make 256; frame k writes from 0x1700 + 14 k, so the last
// starts at 0x1700 + 252 = 0x17FC and ends at 0x17FF.
TEST(CubeRoot, WriteFramePlan) {
    const auto frames = CubeRootWriteFrames();
    int words = 0;
    for (int k = 0; k < kCubeRootFrames; ++k) {
        const auto& f = frames[static_cast<std::size_t>(k)];
        EXPECT_EQ(f.start, 14 * k);
        EXPECT_EQ(f.address, 0x1700 + 14 * k);
        EXPECT_EQ(f.count, k < 18 ? 14 : 4);
        words += f.count;
    }
    EXPECT_EQ(words, 256);
    EXPECT_EQ(frames[1].address, 0x170E);
    EXPECT_EQ(frames[2].address, 0x171C);
    EXPECT_EQ(frames[18].address, 0x17FC);
}

// The 20 frames of the upload, each built over the one before, as the program sends them.
TEST(CubeRoot, FramesByteForByte) {
    const CubeRootTable table = Calc3rdRoot();
    const ParaWords pp{};
    const TxSources src{pp, {}, table};
    std::array<std::uint8_t, SensorFrame::kBytes> buf{};
    // The fill marks every byte FillTxBuf does not write, since the buffer is reused from frame to
    // frame.
    buf.fill(0xC5);  // whatever the frame before left

    // The erase frame sets only its first three words: sync 0x0055, order 0x00B4 and address
    // 0x1700.
    ASSERT_TRUE(
        FillTxBuf(FrameBytes(buf), SensorFrame::kRequestSync, EraseBlockOrder, 0, kCubeRootAddress, 0, src));
    EXPECT_EQ(buf[0], 0x00);
    EXPECT_EQ(buf[1], 0x55);
    EXPECT_EQ(buf[2], 0x00);
    EXPECT_EQ(buf[3], 0xB4);
    EXPECT_EQ(buf[4], 0x17);
    EXPECT_EQ(buf[5], 0x00);
    for (int i = 6; i < SensorFrame::kBytes; ++i)
        EXPECT_EQ(buf[static_cast<std::size_t>(i)], 0xC5);
    EXPECT_EQ(EchoWords(EraseBlockOrder), 2);

    std::vector<std::uint16_t> sent;
    std::array<std::uint8_t, SensorFrame::kBytes> previous{};
    for (const auto& f : CubeRootWriteFrames()) {
        // The copy lets the loop check that bytes past this frame's data keep what the frame
        // before left.
        previous = buf;
        ASSERT_TRUE(FillTxBuf(FrameBytes(buf), SensorFrame::kRequestSync, WriteWordsOrder, f.start, f.address,
                              f.count, src));
        const FrameWords w = UnpackFrame(ConstFrameBytes(buf));
        EXPECT_EQ(w[0], 0x0055);
        EXPECT_EQ(w[1], 182);
        EXPECT_EQ(w[2], f.address);
        EXPECT_EQ(w[3], f.count);
        // 4 + count is the number of words this frame sets: sync, order, address, count and the
        // data.
        EXPECT_EQ(EchoWords(WriteWordsOrder, f.count), f.count + 4);
        for (int j = 0; j < f.count; ++j)
            sent.push_back(w[static_cast<std::size_t>(4 + j)]);
        for (int i = 2 * (4 + f.count); i < SensorFrame::kBytes; ++i)
            EXPECT_EQ(buf[static_cast<std::size_t>(i)], previous[static_cast<std::size_t>(i)]);
    }
    // The data words of all the write frames, taken in order, are exactly the whole table.
    EXPECT_EQ(sent, std::vector<std::uint16_t>(table.begin(), table.end()));

    // The first write frame, byte for byte: 0x1700, 14 words from entry 0.
    std::array<std::uint8_t, SensorFrame::kBytes> first{};
    ASSERT_TRUE(FillTxBuf(FrameBytes(first), SensorFrame::kRequestSync, WriteWordsOrder, 0, 0x1700, 14, src));
    // Order 0x00B6, address 0x1700, count 0x000E, then the table from entry 0: 0x0000, 0x09D7 =
    // 2519, 0x0C66 = 3174 and so on.
    const std::array<std::uint8_t, SensorFrame::kBytes> expected = {
        0x00, 0x55, 0x00, 0xB6, 0x17, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x09, 0xD7,
        0x0C, 0x66, 0x0E, 0x32, 0x0F, 0x9F, 0x10, 0xD4, 0x11, 0xE2, 0x12, 0xD4,
        0x13, 0xAF, 0x14, 0x79, 0x15, 0x34, 0x15, 0xE4, 0x16, 0x88, 0x17, 0x24};
    EXPECT_EQ(first, expected);
    // The last frame ends at 0x17FF: words 8..17 still hold the frame before's.
    EXPECT_EQ(UnpackFrame(ConstFrameBytes(buf))[7], table[255]);
    EXPECT_EQ(UnpackFrame(ConstFrameBytes(buf))[8], table[14 * 17 + 4]);
}

// The spread is the largest raw value less the smallest; 0 and 65535 give the full 65535 with no
// wrap.
TEST(Calibration, DeltaRaw) {
    EXPECT_EQ(DeltaRaw(100, 250, 180), 150);
    EXPECT_EQ(DeltaRaw(7, 7, 7), 0);
    EXPECT_EQ(DeltaRaw(0, 65535, 3), 65535);
}

// MeansOf divides by the count given, not by the frames added: 50 frames of 1000 over 100 give
// 500, and a count of 0 gives 0 rather than a division by zero. The sums must be wider than 16
// bits, as 100 × 65535 is 6553500. Blue 0 to 99 sums to 4950, mean 49; each frame's spread is
// 65535 − i, mean 65485.
TEST(Calibration, AveragingAlwaysDividesByTheGivenCount) {
    CalibSums s;
    for (int i = 0; i < 100; ++i)
        s.Add(65535, 1000, static_cast<std::uint16_t>(i));
    EXPECT_EQ(s.frames, 100);
    const CalibMeans m = MeansOf(s, 100);
    EXPECT_EQ(m.meanR, 65535);
    EXPECT_EQ(m.meanG, 1000);
    EXPECT_EQ(m.meanB, 49);
    EXPECT_EQ(m.meanD, (65535 - 0 + 65535 - 99) / 2);
    CalibSums half;
    for (int i = 0; i < 50; ++i)
        half.Add(1000, 1000, 1000);
    EXPECT_EQ(MeansOf(half, 100).meanR, 500);
    EXPECT_EQ(MeansOf(half, 0).meanR, 0);
}

// badChannel is -1 when all factors pass, else 0, 1 or 2 for red, green or blue.
struct FactorCase {
    std::uint16_t setvalue, meanR, meanG, meanB;
    CfStatus status;
    CalibrationFactors factors;
    int badChannel;
};
void PrintTo(const FactorCase& c, std::ostream* os) {
    *os << "set value " << c.setvalue << ", means R " << c.meanR << " G " << c.meanG << " B " << c.meanB;
}

class Factors : public ::testing::TestWithParam<FactorCase> {};

TEST_P(Factors, ComputedAndChecked) {
    const FactorCase& c = GetParam();
    // A spread of 10 against a limit of 50 passes, so only the factors decide; they are compared
    // only when the status is Ok.
    const CfResult r = SetCF(CalibMeans{c.meanR, c.meanG, c.meanB, 10}, c.setvalue, 50);
    EXPECT_EQ(r.status, c.status);
    if (c.status == CfStatus::Ok) {
        EXPECT_EQ(r.factors, c.factors);
    }
    EXPECT_EQ(r.badChannel, c.badChannel);
}

// Each factor is set value × 1024 / mean, truncated: 1000 × 1024 / 800 = 1280, / 1250 = 819, /
// 1365 = 750, / 788 = 1299 pass, while / 1400 = 731 and / 787 = 1301 fail. With red at 731 and
// green at 1301 the red channel is reported, the first of the two. A mean of 0 counts as 1: set
// value 1 gives 1024, set value 2 gives 2048 and fails. 4095 × 1024 / 63 = 66560, whose low 16
// bits, 1024, would have passed.
INSTANTIATE_TEST_SUITE_P(
    Calibration, Factors,
    ::testing::Values(FactorCase{1000, 1000, 800, 1250, CfStatus::Ok, {1024, 1280, 819}, -1},
                      FactorCase{1000, 1365, 1000, 1000, CfStatus::Ok, {750, 1024, 1024}, -1},
                      FactorCase{1000, 788, 1000, 1000, CfStatus::Ok, {1299, 1024, 1024}, -1},
                      FactorCase{1000, 1000, 1400, 1000, CfStatus::FactorOutOfRange, {}, 1},
                      FactorCase{1000, 1000, 1000, 787, CfStatus::FactorOutOfRange, {}, 2},
                      FactorCase{1000, 1400, 787, 1000, CfStatus::FactorOutOfRange, {}, 0},
                      // a mean of 0 counts as 1
                      FactorCase{1, 0, 1, 1, CfStatus::Ok, {1024, 1024, 1024}, -1},
                      FactorCase{2, 0, 2, 2, CfStatus::FactorOutOfRange, {}, 0},
                      // the full quotient is checked, not its low 16 bits
                      FactorCase{4095, 63, 4095, 4095, CfStatus::FactorOutOfRange, {}, 0}),
    [](const auto& info) {
        // The name is built from the four inputs, so each case gets its own distinct name.
        const FactorCase& c = info.param;
        return "Set" + std::to_string(c.setvalue) + "_R" + std::to_string(c.meanR) + "_G" +
               std::to_string(c.meanG) + "_B" + std::to_string(c.meanB);
    });

// A spread of 50 equal to the limit passes, 51 fails even with zero means, and the means come back
// unchanged. In the last case the zero red mean becomes 1, and badFactor holds the failing full
// quotient, 1000 × 1024 / 1 = 1024000.
TEST(Calibration, SpreadCheckComesFirst) {
    EXPECT_EQ(SetCF(CalibMeans{1000, 1000, 1000, 50}, 1000, 50).status, CfStatus::Ok);
    const CfResult r = SetCF(CalibMeans{0, 0, 0, 51}, 1000, 50);
    EXPECT_EQ(r.status, CfStatus::DeltaTooHigh);
    EXPECT_EQ(r.means.meanR, 0);  // left before the factors are computed
    const CfResult zero = SetCF(CalibMeans{0, 5, 5, 0}, 1000, 50);
    EXPECT_EQ(zero.means.meanR, 1);
    EXPECT_EQ(zero.badFactor, 1024000u);
}

}  // namespace
