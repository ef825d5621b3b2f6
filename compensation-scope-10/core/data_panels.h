#pragma once
// The computations of the data panels: curves from the typed or loaded polynomials, set points at
// the reference index T, correction-factor tables (1024 = 1.0) and the Y ranges of the charts.
// One set of working data serves all five panels: the three-channel panels use channels 0..2
// (red, green, blue), the six-channel panel all six (red, green, blue, Ref, Dir, Dif).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "compensation/conversion.h"

namespace v10 {

using comp::RangeIssue;

inline constexpr int kThreeChannels = 3;
inline constexpr int kSixChannels = 6;
inline constexpr std::uint16_t kMaxTemp = 99;
inline constexpr std::array<std::string_view, kSixChannels> kChannelNames = {"Red", "Green", "Blue",
                                                                             "Ref", "Dir",   "Dif"};

struct WorkingData {
    // RX4..RT, GX4..GT, BX4..BT, REFX4..REFT, DIRX4..DIRT, DIFX4..DIFT: x^4 first, constant last.
    std::array<comp::PolyFields, kSixChannels> coef{};
    // dataRot, dataGruen, dataBlau, dataRef, dataDir, dataDif over x = 0..99.
    std::array<comp::Curve, kSixChannels> curve{};
    std::array<double, 300> dataRGB{};     // element 3x + c: channel c at x
    std::array<double, 600> dataRGBRDD{};  // element 6x + c
    // dataCfRot, dataCfGruen, dataCfBlau, dataCfRef, dataCfDir, dataCfDif.
    std::array<comp::CfTable, kSixChannels> cf{};
    std::array<std::uint16_t, 300> dataCfRGB{};
    std::array<std::uint16_t, 600> dataCfRGBRDD{};
};

// The left Y axis of a chart: the values' minimum - 50 to their maximum + 50.
struct YRange {
    double min = 0.0;
    double max = 0.0;
    friend bool operator==(const YRange&, const YRange&) = default;
};

// Minimum and maximum as the charts take them: they start at 10000 and -10000 (so a curve lying
// wholly above 10000 keeps the lower limit 9950), and a value beyond them replaces them truncated
// toward zero (`truncate`) or as it is. Values that are not finite are passed over.
class MinMax {
  public:
    explicit MinMax(bool truncate) : truncate_(truncate) {}
    void Add(double v);
    void Merge(const MinMax& other);
    YRange Range() const { return {min_ - 50.0, max_ + 50.0}; }

  private:
    bool truncate_;
    double min_ = 10000.0;
    double max_ = -10000.0;
};

// ---- curves ----

struct ThreeChannelCurves {
    std::array<YRange, kThreeChannels> channel{};  // charts of red, green, blue
    YRange all{};                                  // the chart of all three
};

// Reads the 15 coefficient fields (red x^4 .. blue constant) into the red, green and blue
// polynomials and evaluates them into curve[0..2] and dataRGB; integer chart limits.
ThreeChannelCurves CalcCurvesThree(WorkingData& w, std::span<const double, 15> fields);

// The same for the 30 fields and six channels (curve[0..5] and dataRGBRDD); the one chart's
// limits are real numbers, not truncated.
YRange CalcCurvesSix(WorkingData& w, std::span<const double, 30> fields);

// ---- set points ----

struct SetPoints {
    std::uint16_t T = 0;                                 // the index used: the field's value, at most 99
    bool clamped = false;                                // the field held more than 99 and must show 99 now
    std::array<double, kSixChannels> value{};            // curve value at T
    std::array<std::uint16_t, kSixChannels> setPoint{};  // value truncated, never wrapped
    std::vector<RangeIssue> issues;                      // set points that do not fit 0..65535
};

// The set points of channels 0..channels-1 at index T (from the curves last calculated). A curve
// value that does not fit 16 bits gives the nearest value (0 or 65535) and an issue.
SetPoints CalcSetPoints(const WorkingData& w, std::uint16_t fieldT, int channels);

// ---- correction factors ----

struct Factors {
    std::array<YRange, kThreeChannels> channel{};  // three-channel panels: the per-channel charts
    YRange all{};                                  // the chart of all channels
    std::vector<RangeIssue> issues;                // factors that do not fit 0..65535, channel by channel
};

// factor(x) = (set point * 1024) / curve(x), truncated, for channels 0..setPoints.size()-1
// (3 or 6) into cf and dataCfRGB (3) or dataCfRGBRDD (6). A quotient that does not fit 16 bits
// (a curve through or below 0, a factor above 65535) gives the nearest value (0 or 65535) and an
// issue; nothing is wrapped.
Factors CalcFactors(WorkingData& w, std::span<const std::uint16_t> setPoints);

// The three curve or factor tables of a three-channel panel, or the six of the six-channel panel,
// as the charts take them: interleaved point by point.
std::span<const double> Interleaved(const WorkingData& w, int channels);
std::span<const std::uint16_t> InterleavedFactors(const WorkingData& w, int channels);

}  // namespace v10
