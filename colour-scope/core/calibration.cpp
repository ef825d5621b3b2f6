/*
 * Computations behind the white-light calibration, with no link or panel access: the cube-root
 * table and its split into write frames, the spread of the three raw channels, running sums and
 * their means, and the check that turns means into calibration factors.
 */
#include "colour-scope/core/calibration.h"

#include <algorithm>
#include <cmath>

namespace colourscope {

// Entry i is 1000 times the cube root of 16·i, truncated. For example, i = 2 gives x = 32, cbrt ≈
// 3.1748, so 3174. x stays an exact integer in double.
CubeRootTable Calc3rdRoot() {
    CubeRootTable table{};
    double x = 0.0;
    const double third = 1.0 / 3.0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint16_t>(static_cast<unsigned>(1000.0 * std::pow(x, third)));
        x = x + 16.0;
    }
    return table;
}

// Frame k starts kMaxWriteWords·k words into the table and at that offset from kCubeRootAddress;
// the last frame takes only the words left.
std::array<WriteWordsFrame, kCubeRootFrames> CubeRootWriteFrames() {
    std::array<WriteWordsFrame, kCubeRootFrames> frames{};
    for (int k = 0; k < kCubeRootFrames; ++k) {
        const int start = kMaxWriteWords * k;
        frames[static_cast<std::size_t>(k)] = WriteWordsFrame{
            static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(kCubeRootAddress + start),
            static_cast<std::uint16_t>(std::min(kMaxWriteWords, kCubeRootWords - start))};
    }
    return frames;
}

// Spread between the highest and lowest channel; for example, (900, 1000, 950) gives 100.
std::uint16_t DeltaRaw(std::uint16_t rawR, std::uint16_t rawG, std::uint16_t rawB) {
    return static_cast<std::uint16_t>(std::max({rawR, rawG, rawB}) - std::min({rawR, rawG, rawB}));
}

void CalibSums::Add(std::uint16_t rawR, std::uint16_t rawG, std::uint16_t rawB) {
    r += rawR;
    g += rawG;
    b += rawB;
    d += DeltaRaw(rawR, rawG, rawB);
    ++frames;
}

// Integer division truncates. A divisor of 0 returns all-zero means; the divisor is taken as
// given, not from sums.frames.
CalibMeans MeansOf(const CalibSums& sums, std::uint32_t divisor) {
    if (divisor == 0) return {};
    return CalibMeans{
        static_cast<std::uint16_t>(sums.r / divisor), static_cast<std::uint16_t>(sums.g / divisor),
        static_cast<std::uint16_t>(sums.b / divisor), static_cast<std::uint16_t>(sums.d / divisor)};
}

// The spread is checked first and returns the means untouched. A zero mean is raised to 1, and the
// raised value is returned in r.means. Factor = setvalue·1024/mean, for example 2000·1024/1600 =
// 1280; the 32-bit product cannot overflow (65535·1024). The first channel out of range (0 R, 1 G,
// 2 B) is reported, and factors are set only when all three pass.
CfResult SetCF(const CalibMeans& means, std::uint16_t setvalue, std::uint16_t maxdelta) {
    CfResult r;
    r.means = means;
    if (means.meanD > maxdelta) {
        r.status = CfStatus::DeltaTooHigh;
        return r;
    }
    std::uint16_t* const m[3] = {&r.means.meanR, &r.means.meanG, &r.means.meanB};
    std::uint32_t f[3] = {};
    for (int c = 0; c < 3; ++c) {
        if (*m[c] == 0) *m[c] = 1;
        f[c] = std::uint32_t{setvalue} * 1024u / *m[c];
    }
    for (int c = 0; c < 3; ++c) {
        if (f[c] < kCfMin || f[c] > kCfMax) {
            r.status = CfStatus::FactorOutOfRange;
            r.badChannel = c;
            r.badFactor = f[c];
            return r;
        }
    }
    r.factors = CalibrationFactors{static_cast<std::uint16_t>(f[0]), static_cast<std::uint16_t>(f[1]),
                                   static_cast<std::uint16_t>(f[2])};
    return r;
}

}  // namespace colourscope
