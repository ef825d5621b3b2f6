/*
 * Computes the mean-value teach: counter steps for capturing into and undoing from a table of at
 * most 100 rows, integer means of the captured (R, G, B, X, Y, INT) rows, the largest deviations
 * from those means, and the teach row written from them. A caller passes the panel's rows to
 * CalcMeanValues, gives those means and the same rows to CalcMaxDelta, then hands both results
 * with the tolerance choices to TeachToTableRow. The calculation mode, through LayoutOf, decides
 * which teach columns hold tolerance and intensity.
 */
#include "colour-scope/core/mean_teach.h"

#include "colour-scope/core/parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace colourscope {

int CaptureCount(std::uint16_t n) {
    return std::min<int>(n, kCaptureRows);
}

std::uint16_t CaptureRowNumber(std::uint16_t n) {
    // Clamps before adding 1, so the result stays in 1..100: a counter of 0 writes row 1, 42
    // writes row 43, and 99, 100 or more all rewrite row 100.
    return static_cast<std::uint16_t>(std::min<int>(n, kCaptureRows - 1) + 1);
}

UndoStep UndoCapture(std::uint16_t n) {
    UndoStep s;
    const int count = CaptureCount(n);
    // The counter is clamped to 100, then lowered by one but never below 0; the cleared row is the
    // last filled one.
    s.n = static_cast<std::uint16_t>(count > 0 ? count - 1 : 0);
    s.clearedRow = static_cast<std::uint16_t>(s.n + 1);
    // The subtraction is done in int, so it can go negative before the max: counter 10 gives n 9,
    // cleared row 10, active row 4; counter 3 gives n 2, cleared row 3, active row 1.
    s.activeRow = static_cast<std::uint16_t>(std::max(s.n - 5, 1));
    return s;
}

std::optional<MeanValues> CalcMeanValues(std::span<const CaptureRow> rows) {
    if (rows.empty()) return std::nullopt;
    // 32-bit sums hold 100 rows of values up to 65535. Division truncates: X values 10 and 11 give
    // mean 10.
    std::array<std::uint32_t, kCaptureColumns> sum{};
    for (const CaptureRow& row : rows)
        for (std::size_t c = 0; c < kCaptureColumns; ++c)
            sum[c] += row[c];
    const auto n = static_cast<std::uint32_t>(rows.size());
    auto mean = [&](std::size_t c) { return static_cast<std::uint16_t>(sum[c] / n); };
    return MeanValues{mean(0), mean(1), mean(2), mean(3), mean(4), mean(5)};
}

MaxDelta CalcMaxDelta(std::span<const CaptureRow> rows, const MeanValues& means, std::uint16_t calcmode) {
    const bool threeD = LayoutOf(calcmode) == TableLayout::ThreeD;
    std::int64_t maxD = 0;
    std::int64_t maxI = 0;
    for (const CaptureRow& row : rows) {
        // 64-bit differences, because three squared 16-bit differences (up to about 1.29e10)
        // overflow 32 bits.
        const std::int64_t dx = std::int64_t{row[3]} - means.meanx;
        const std::int64_t dy = std::int64_t{row[4]} - means.meany;
        const std::int64_t di = std::llabs(std::int64_t{row[5]} - means.meanint);
        maxI = std::max(maxI, di);
        // Intensity enters the distance only in three-dimensional modes; a mode outside 0..3
        // counts as two-dimensional. Example: dx 3, dy 4 gives 5; adding di 12 gives sqrt(169) =
        // 13.
        const std::int64_t s = dx * dx + dy * dy + (threeD ? di * di : 0);
        maxD = std::max(maxD, static_cast<std::int64_t>(std::sqrt(static_cast<double>(s))));
    }
    return MaxDelta{static_cast<std::uint16_t>(std::min<std::int64_t>(maxD, 65535)),
                    static_cast<std::uint16_t>(maxI)};
}

TeachRow TeachToTableRow(const TeachRow& row, const TeachToTableInput& in, std::uint16_t calcmode,
                         std::uint16_t evalmode) {
    // Columns not written here keep their current values; the X and Y means are written even for
    // an unknown mode.
    TeachRow out = row;
    out[0] = in.means.meanx;
    out[1] = in.means.meany;
    const auto layout = LayoutOf(calcmode);
    if (!layout) return out;

    // Column numbers are 1-based: two-dimensional gives index 2 for CTO and 3 for INT,
    // three-dimensional index 3 for TOL and 2 for INT.
    const std::size_t tolCol = static_cast<std::size_t>(ColourToleranceColumn(*layout) - 1);
    const std::size_t intCol = static_cast<std::size_t>(IntensityColumn(*layout) - 1);
    auto pick = [](std::uint16_t source, std::uint16_t value, std::uint16_t delta, std::uint16_t kept) {
        switch (source) {
            case kTolValue:
                return value;
            case kTolDelta:
                return delta;
            case kTolDeltaPlusValue:  // held at 65535 rather than wrapping to a tiny tolerance
                return static_cast<std::uint16_t>(
                    std::min<std::uint32_t>(std::uint32_t{value} + delta, 65535u));
            default:
                return kept;
        }
    };
    const std::uint16_t t = pick(in.colourSource, in.colourValue, in.delta.D, row[tolCol]);
    // Evaluation mode 2 overrides any source with the fixed 40. Example: 2D, source 2, value 30, D
    // 25 gives CTO 55.
    out[tolCol] = evalmode == kEvalFixedTolerance ? kFixedTolerance : t;
    out[intCol] = in.means.meanint;
    // Only the two-dimensional layout has an intensity tolerance (ITO, index 4); in
    // three-dimensional the fifth value is left as it was.
    if (*layout == TableLayout::TwoD)
        out[4] = pick(in.intensitySource, in.intensityValue, in.delta.I, row[4]);
    return out;
}

std::optional<TeachPanelLabels> TeachPanelLabelsFor(std::uint16_t calcmode) {
    // Two-dimensional modes show the intensity controls; the three-dimensional ones hide them and
    // pass nullptr so their labels stay unchanged. Any other mode gives no labels.
    switch (calcmode) {
        case kCalcXyInt:
            return TeachPanelLabels{{"X", "Y", "INT"},
                                    "d (X/Y)",
                                    "d INT",
                                    "VALUE CTO",
                                    "TEACH CTO WITH",
                                    {"VALUE CTO", "d (X/Y)", "d (X/Y)+VALUE CTO"},
                                    "VALUE ITO",
                                    "TEACH ITO WITH",
                                    {"VALUE ITO", "d INT", "d INT+VALUE ITO"},
                                    true};
        case kCalcSiM:
            return TeachPanelLabels{{"s", "i", "M"},
                                    "d (s/i)",
                                    "d M",
                                    "VALUE siTO",
                                    "TEACH siTO WITH",
                                    {"VALUE siTO", "d (s/i)", "d (s/i)+VALUE siTO"},
                                    "VALUE MTO",
                                    "TEACH MTO WITH",
                                    {"VALUE MTO", "d M", "d M+VALUE MTO"},
                                    true};
        case kCalcXyInt3:
            return TeachPanelLabels{{"X", "Y", "INT"},
                                    "d (X/Y/INT)",
                                    nullptr,
                                    "VALUE TOL",
                                    "TEACH TOL WITH",
                                    {"VALUE TOL", "d (X/Y/INT)", "d (X/Y/INT)+VALUE TOL"},
                                    nullptr,
                                    nullptr,
                                    {nullptr, nullptr, nullptr},
                                    false};
        case kCalcSiM3:
            return TeachPanelLabels{{"s", "i", "M"},
                                    "d (s/i/INT)",
                                    "d M",
                                    "VALUE TOL",
                                    "TEACH TOL WITH",
                                    {"VALUE TOL", "d (s/i/INT)", "d (s/i/INT)+VALUE TOL"},
                                    nullptr,
                                    nullptr,
                                    {nullptr, nullptr, nullptr},
                                    false};
        default:
            return std::nullopt;
    }
}

}  // namespace colourscope
