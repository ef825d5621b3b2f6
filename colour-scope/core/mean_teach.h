#pragma once
// Mean-value teach: up to 100 captured measurements (R, G, B, X, Y, INT each), their integer
// means, the largest colour distance D and intensity deviation I of a captured row from the means,
// and the teach row written from them. The capture table on the panel is the only store of the
// captured rows; these functions take the rows the panel holds.

#include "colour-scope/core/frames.h"
#include "colour-scope/core/teach_table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace colourscope {

inline constexpr int kCaptureRows = 100;
inline constexpr int kCaptureColumns = 6;
inline constexpr std::uint16_t kFixedTolerance = 40;  // evaluation mode 2

using CaptureRow = std::array<std::uint16_t, kCaptureColumns>;  // R, G, B, X, Y, INT

// The number of captured rows as a count of table rows (a counter above 100 counts 100).
int CaptureCount(std::uint16_t n);

// CAPTURE: the table row (1-based) the capture writes, which is also the new counter; at 100 the
// last row is written again.
std::uint16_t CaptureRowNumber(std::uint16_t n);

// UNDO: the new counter, the row (1-based) that is set to 0 and the row made active.
struct UndoStep {
    std::uint16_t n = 0;
    std::uint16_t clearedRow = 1;
    std::uint16_t activeRow = 1;
};
UndoStep UndoCapture(std::uint16_t n);

struct MeanValues {
    std::uint16_t meanr = 0, meang = 0, meanb = 0, meanx = 0, meany = 0, meanint = 0;
    friend bool operator==(const MeanValues&, const MeanValues&) = default;
};

// The integer means (truncated) of the captured rows; none for no rows.
std::optional<MeanValues> CalcMeanValues(std::span<const CaptureRow> rows);

// D: the largest distance of a row's (X, Y) from (meanx, meany), or of (X, Y, INT) from
// (meanx, meany, meanint) in the three-dimensional modes, truncated to an integer and shown in 16
// bits (a distance above 65535 shows 65535). I: the largest |INT - meanint|, in every mode.
struct MaxDelta {
    std::uint16_t D = 0;
    std::uint16_t I = 0;
};
MaxDelta CalcMaxDelta(std::span<const CaptureRow> rows, const MeanValues& means, std::uint16_t calcmode);

// How a tolerance is taken (rings 7 and 9): 0 the value field, 1 the deviation (D or I), 2 both
// added (held at 65535), 3 the teach table's value kept. Any other value keeps the table's value.
enum ToleranceSource : std::uint16_t { kTolValue = 0, kTolDelta = 1, kTolDeltaPlusValue = 2, kTolKeep = 3 };

struct TeachToTableInput {
    MeanValues means;
    MaxDelta delta;
    std::uint16_t colourSource = kTolValue;     // ring 7
    std::uint16_t intensitySource = kTolValue;  // ring 9
    std::uint16_t colourValue = 0;              // control 8
    std::uint16_t intensityValue = 0;           // control 10
};

// TEACH TO TABLE: the teach row after writing means and tolerances into `row` (its current
// values). A calculation mode outside 0..3 writes only X and Y.
TeachRow TeachToTableRow(const TeachRow& row, const TeachToTableInput& in, std::uint16_t calcmode,
                         std::uint16_t evalmode);

// The labels of the mean-value teach panel per calculation mode. nullptr: left as it is.
struct TeachPanelLabels {
    std::array<const char*, 3> columns;        // columns 4, 5, 6 of the capture and mean tables
    const char* deltaLabel;                    // control 18
    const char* intDeltaLabel;                 // control 19
    const char* colourValueLabel;              // control 8
    const char* colourRingLabel;               // control 7
    std::array<const char*, 3> colourRing;     // entries 0, 1, 2 of ring 7
    const char* intensityValueLabel;           // control 10
    const char* intensityRingLabel;            // control 9
    std::array<const char*, 3> intensityRing;  // entries 0, 1, 2 of ring 9 (nullptr: unchanged)
    bool intensityControlsVisible;             // controls 19, 9 and 10
};
std::optional<TeachPanelLabels> TeachPanelLabelsFor(std::uint16_t calcmode);

}  // namespace colourscope
