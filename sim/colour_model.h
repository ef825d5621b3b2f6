// What the simulated colour sensor measures and how it turns that into data frames: the
// parameter set (16 parameter words and 15 teach rows), the reading a test steers (fixed, along a
// path, a white target, or data words given verbatim), and the sensor's own evaluation (calibrated
// red, green, blue; X/Y/INT; colour number and group from the taught table).
//
// Plain values and pure functions; the simulator keeps one ColourScene under its lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/wire.h"

namespace sim {

inline constexpr int kParameterWords = 16;
inline constexpr int kTeachRows = 15;
inline constexpr int kTeachRowWords = 6;  // five teach values, then the group
inline constexpr int kParameterSetWords = kParameterWords + kTeachRows * kTeachRowWords;  // 106
inline constexpr std::uint16_t kNoColour = 255;  // colour number and group when nothing matches

// Indexes into the 16 parameter words (order 1 words 2..17, order 3 reply words 2..17).
enum ParamWord : int {
    ParamPower = 0,
    ParamPowerMode = 1,
    ParamAverage = 2,
    ParamEvalMode = 3,
    ParamHold = 4,
    ParamIntensityLimit = 5,  // below it: colour number and group 255
    ParamMaxColourNo = 6,     // active teach rows, counted from row 0 (more than 15 counts as 15)
    ParamOutMode = 7,
    ParamTrigger = 8,
    ParamExTeach = 9,
    ParamCalcMode = 10,  // 0, 1: two-dimensional teach rows; 2, 3: three-dimensional
    ParamDynWinLo = 11,
    ParamDynWinHi = 12,
    ParamColourGroups = 13,  // 1: the group word carries the matched row's group
    ParamSpare15 = 14,
    ParamSpare16 = 15,
};

// Indexes into the 16 data words of a data frame (frame words 2..17 of the reply to order 5 and
// of automatically sent frames).
enum DataWord : int {
    DataR = 0,  // calibrated red = raw red x red factor / 1024
    DataG = 1,
    DataB = 2,
    DataX = 3,    // X, or s
    DataY = 4,    // Y, or i
    DataInt = 5,  // INT, or M
    DataColour = 6,
    DataRawR = 7,
    DataRawG = 8,
    DataRawB = 9,
    DataTemp = 10,
    DataGroup = 11,
    DataTrigger = 12,
    DataSpare14 = 13,
    DataSpare15 = 14,
    DataSpare16 = 15,
};

using ParameterBlock = std::array<std::uint16_t, kParameterWords>;
// A teach row: five teach values, then the group. Two-dimensional calculation modes (0, 1):
// X, Y, colour tolerance, INT, intensity tolerance. Three-dimensional (2, 3): X, Y, INT,
// tolerance, unused.
using TeachRow = std::array<std::uint16_t, kTeachRowWords>;
using TeachTable = std::array<TeachRow, kTeachRows>;
using DataWords = std::array<std::uint16_t, 16>;
using CalibrationFactors = std::array<std::uint16_t, 3>;  // red, green, blue; 1024 stands for 1.0

// One parameter set, as the sensor keeps it in RAM and in EEPROM.
struct ParameterSet {
    ParameterBlock parameters{};
    TeachTable rows{};

    // The 106 words in the order of the parameter file: the 16 parameters, then per row its five
    // teach values and its group.
    std::array<std::uint16_t, kParameterSetWords> words() const;
    static ParameterSet fromWords(const std::array<std::uint16_t, kParameterSetWords>& words);
    bool operator==(const ParameterSet&) const = default;
};

// What the sensor sees. Raw values are what its receiver measures; everything else of a data
// frame follows from them, the parameter set and the calibration factors, unless set here.
struct ColourReading {
    std::uint16_t rawR = 0, rawG = 0, rawB = 0;  // data words 9, 10, 11
    // X, Y, INT (or s, i, M) as the frame carries them (words 5, 6, 7). With deriveXyInt they are
    // computed for every frame from the calibrated red, green and blue instead, by the calculation
    // mode of the sensor's parameter set (integer division, sum = R + G + B, all 0 when sum is 0):
    //   X/Y modes (0, 2, and any value but 1 and 3): X = 4096 R / sum, Y = 4096 G / sum, INT = sum / 3;
    //   s/i modes (1, 3): the same proportions on the scales of s, i and M: s = 10000 R / sum,
    //   i = 4000 G / sum, M = 1200 sum / 12288 (INT's 0 .. 4096 taken to 0 .. 1200), at most 1200.
    // So red, green and blue of at most 4095 give values on each mode's scale: X, Y and INT within
    // 0 .. 4096; s within 0 .. 10000, i within 0 .. 4000, M within 0 .. 1200.
    std::uint16_t x = 0, y = 0, intensity = 0;
    bool deriveXyInt = false;
    std::uint16_t temperature = 0;         // word 12
    std::uint16_t trigger = 0;             // word 14
    std::array<std::uint16_t, 3> spare{};  // words 15, 16, 17
    // Peak-to-peak wobble of the raw values from frame to frame. Frame k (counted from the moment
    // the reading, path or white target was set) adds +(jitter - jitter / 2) to a channel c
    // (0 red, 1 green, 2 blue) when k + c is even and -(jitter / 2) when it is odd, held within
    // 0..65535. So red and blue move together, green against them: with equal levels every frame's
    // spread max - min of the raw values is exactly `jitter`, and the mean over an even number of
    // frames is the level (+ 0.5 for an odd jitter).
    std::uint16_t jitter = 0;
    // Colour number (word 8) and group (word 13). Unset, the sensor finds them in its taught table
    // (see `evaluateColour`); set, they are sent as given.
    std::optional<std::uint16_t> colourNumber;
    std::optional<std::uint16_t> group;

    // Raw red, green, blue with X, Y, INT derived from them (deriveXyInt).
    static ColourReading fromRaw(std::uint16_t r, std::uint16_t g, std::uint16_t b,
                                 std::uint16_t temperature = 30);
};

// A point of a path: the reading there and the steps it takes from here to the next point (at
// least 1; the last point's steps lead back to the first on a looping path).
struct PathPoint {
    ColourReading reading;
    int steps = 1;
};

struct PathOptions {
    bool loop = false;  // after the last point start again at the first (else stay at the last)
    // 0: one step per data frame (deterministic, for tests). > 0: steps of this many seconds of
    // wall-clock time since the path was set (for demos).
    double secondsPerStep = 0.0;
};

// The colour number and group the sensor reports for a measurement, from its parameter set:
// - INT below the intensity limit (parameter 5): 255 and 255;
// - else among the active rows 0 .. min(parameter 6, 15) - 1 the row nearest to the measurement
//   within its tolerance: two-dimensional (calculation mode 0, 1, any value but 2 and 3) the
//   distance of (X, Y) from the row's (X, Y) must not exceed its colour tolerance and |INT - its
//   INT| not its intensity tolerance, nearest by the (X, Y) distance; three-dimensional (2, 3)
//   the distance in (X, Y, INT) must not exceed its tolerance. Ties go to the lower row;
// - the group: the matched row's group with colour groups on (parameter 13 = 1), 0 with them off;
//   255 when no row matched.
struct ColourEvaluation {
    std::uint16_t colourNumber = kNoColour;
    std::uint16_t group = kNoColour;
};
ColourEvaluation evaluateColour(const ParameterSet& set, std::uint16_t x, std::uint16_t y,
                                std::uint16_t intensity);

// The source of data frames. The default scene sends 16 zero words verbatim.
class ColourScene {
  public:
    void setDataBlock(const DataWords& words);  // every frame carries exactly these words
    // Frame k carries blocks[k] exactly, the frames after the last one the last block.
    void setDataBlocks(std::vector<DataWords> blocks);
    void setReading(const ColourReading& reading);
    void setPath(std::vector<PathPoint> points, PathOptions options, Clock::time_point now);
    // Raw red, green, blue at the given levels with `spread` as jitter, X/Y/INT derived.
    void setWhiteTarget(const std::array<std::uint16_t, 3>& levels, std::uint16_t spread,
                        std::uint16_t temperature = 30);

    // The reading of frame number `frame` (counted from when the scene was set) at `now`.
    ColourReading readingAt(std::uint64_t frame, Clock::time_point now) const;
    // The 16 data words of that frame for a sensor with this parameter set and these factors.
    DataWords wordsAt(std::uint64_t frame, Clock::time_point now, const ParameterSet& set,
                      const CalibrationFactors& factors) const;

  private:
    enum class Kind { Block, Blocks, Reading, Path };
    Kind kind_ = Kind::Block;
    DataWords block_{};
    std::vector<DataWords> blocks_;
    ColourReading reading_;
    std::vector<PathPoint> path_;
    PathOptions options_;
    Clock::time_point since_{};
};

}  // namespace sim
