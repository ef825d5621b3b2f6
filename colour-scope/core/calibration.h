#pragma once
// White-light calibration: the spread of a frame's raw values, the averaging of 100 frames, the
// three calibration factors with their checks, and the 256-word cube-root table written to the
// sensor at word address 0x1700 in one erase frame and 19 write frames.

#include "colour-scope/core/frames.h"

#include <array>
#include <cstdint>

namespace colourscope {

inline constexpr std::uint16_t kCubeRootAddress = 0x1700;
inline constexpr int kCubeRootFrames = 19;  // 18 frames of 14 words and one of 4
inline constexpr int kCalibFrames = 100;    // frames averaged by CALCULATE
inline constexpr std::uint32_t kCfMin = 750;
inline constexpr std::uint32_t kCfMax = 1300;

// Calc3rdRoot: entry i = 1000 * pow(16 i, 1/3) truncated, the argument accumulated in a double
// from 0.0 in steps of 16.0 and the exponent the double nearest to one third (so 64, 512 and
// 1728 give 3999, 7999 and 11999).
CubeRootTable Calc3rdRoot();

// The write frames of Send3rdRoot: frame k carries data3rdRoot[start .. start + count - 1] to the
// word address `address` (0x1700 + 14 k).
struct WriteWordsFrame {
    std::uint16_t start = 0, address = 0, count = 0;
};
std::array<WriteWordsFrame, kCubeRootFrames> CubeRootWriteFrames();

// deltaraw: the largest minus the smallest of the three raw values.
std::uint16_t DeltaRaw(std::uint16_t rawR, std::uint16_t rawG, std::uint16_t rawB);

// The four sums of the averaging (raw red, green, blue and the spread), in 32 bits.
struct CalibSums {
    std::uint32_t r = 0, g = 0, b = 0, d = 0;
    int frames = 0;  // frames added
    void Add(std::uint16_t rawR, std::uint16_t rawG, std::uint16_t rawB);
};

struct CalibMeans {
    std::uint16_t meanR = 0, meanG = 0, meanB = 0, meanD = 0;
};
// The sums divided by `divisor` (truncating); a divisor of 0 gives zeros.
CalibMeans MeansOf(const CalibSums& sums, std::uint32_t divisor);

// SetCF: the spread check, then factor = setvalue * 1024 / mean for each channel (a mean of 0
// counts as 1), each to lie within 750..1300 before it is kept in 16 bits.
enum class CfStatus { Ok, DeltaTooHigh, FactorOutOfRange };
struct CfResult {
    CfStatus status = CfStatus::Ok;
    CalibrationFactors factors;  // only when Ok
    CalibMeans means;            // the means after a mean of 0 became 1
    int badChannel = -1;         // 0 red, 1 green, 2 blue: the first factor out of range
    std::uint32_t badFactor = 0;
};
CfResult SetCF(const CalibMeans& means, std::uint16_t setvalue, std::uint16_t maxdelta);

// The messages of the calibration (title, text).
inline constexpr const char* kCfDeltaTitle = "ATTENTION!";
inline constexpr const char* kCfDeltaText =
    " The maximum delta of the raw data values RED,GREEN and BLUE is to high. \n Calibration is not "
    "possible. \n Verify, that the sensor shines on a WHITE target! \n Increase MAXIMUM DELTA OF RAW DATAS! ";
inline constexpr const char* kCfRangeTitle = "ATTENTION!";
inline constexpr const char* kCfRangeText =
    " One of the calibration factor is out of range. \n Calibration is not possible. \n Verify, that the "
    "senor shines on a WHITE target! \n Choose a proper POWER value. ";
inline constexpr const char* kCfPassedTitle = "CALIBRATION PASSED!";
inline constexpr const char* kCfPassedText =
    " Calibration successful! \n Calibration factors were sent to the EEPROM of the sensor. \n GO mode will "
    "be activated. ";

}  // namespace colourscope
