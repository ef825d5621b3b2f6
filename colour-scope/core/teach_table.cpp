/*
 * Reads and writes teach rows in the flat ctt table, and supplies the per-calculation-mode column
 * labels, default tolerances and tolerance positions. TeachDataToRow combines DefaultTolerances
 * with the column layout from LayoutOf to place a measurement into a copy of a row. The caller
 * then stores it with SetTeachRow and moves to the row given by NextTeachRowNumber.
 */
#include "colour-scope/core/teach_table.h"

#include "colour-scope/core/parameters.h"

namespace colourscope {

TeachRow GetTeachRow(const std::array<std::uint16_t, kCttWords>& ctt, int row) {
    TeachRow values{};
    // A row outside 0..14 yields a row of zeros rather than reading outside ctt.
    if (!IsTeachRow(row)) return values;
    for (int k = 0; k < kTeachValues; ++k)
        values[static_cast<std::size_t>(k)] = ctt[static_cast<std::size_t>(kTeachValues * row + k)];
    return values;
}

void SetTeachRow(std::array<std::uint16_t, kCttWords>& ctt, int row, const TeachRow& values) {
    // A row outside 0..14 leaves ctt unchanged.
    if (!IsTeachRow(row)) return;
    for (int k = 0; k < kTeachValues; ++k)
        ctt[static_cast<std::size_t>(kTeachValues * row + k)] = values[static_cast<std::size_t>(k)];
}

std::optional<std::array<const char*, kTeachValues>> TeachColumnLabels(std::uint16_t calcmode) {
    switch (calcmode) {
        case kCalcXyInt:
            return std::array<const char*, kTeachValues>{"X", "Y", "CTO", "INT", "ITO"};
        case kCalcSiM:
            return std::array<const char*, kTeachValues>{"s", "i", "siTO", "M", "MTO"};
        case kCalcXyInt3:
            return std::array<const char*, kTeachValues>{"X", "Y", "INT", "TOL", ""};
        case kCalcSiM3:
            return std::array<const char*, kTeachValues>{"s", "i", "M", "TOL", ""};
        default:
            // An unknown mode gives no labels, and callers must handle the empty optional.
            return std::nullopt;
    }
}

std::optional<TeachDefaults> DefaultTolerances(std::uint16_t evalmode, std::uint16_t calcmode,
                                               std::uint16_t pmode) {
    const bool stat = pmode == kPmodeStat;
    // Defaults for any evalmode other than 1 and kEvalFixedTolerance: colour 100, intensity 100 in
    // STAT and 50 otherwise.
    std::uint16_t colour = 100, xyIntensity = stat ? 100 : 50;
    if (evalmode == 1) {
        colour = 200;
        // Example: evalmode 1 with a DYN pmode gives colour 200 and intensity 100.
        xyIntensity = stat ? 200 : 100;
    } else if (evalmode == kEvalFixedTolerance) {
        colour = 40;
        xyIntensity = stat ? 200 : 100;
    }
    switch (calcmode) {
        case kCalcXyInt:
            return TeachDefaults{colour, xyIntensity};
        case kCalcSiM:
            // The s/i mode's intensity tolerance is 50 whatever the evaluation and power modes.
            return TeachDefaults{colour, std::uint16_t{50}};
        case kCalcXyInt3:
        case kCalcSiM3:
            return TeachDefaults{colour, std::nullopt};
        default:
            return std::nullopt;
    }
}

TeachRow TeachDataToRow(const TeachRow& row, std::uint16_t dataX, std::uint16_t dataY, std::uint16_t dataINT,
                        std::uint16_t evalmode, std::uint16_t calcmode, std::uint16_t pmode) {
    TeachRow out = row;
    out[0] = dataX;
    out[1] = dataY;
    const auto layout = LayoutOf(calcmode);
    const auto defaults = DefaultTolerances(evalmode, calcmode, pmode);
    // Without a known layout or defaults, only X and Y are written and the other columns keep the
    // row's values.
    if (!layout || !defaults) return out;
    // IntensityColumn and ColourToleranceColumn count columns from 1, hence the -1.
    out[static_cast<std::size_t>(IntensityColumn(*layout) - 1)] = dataINT;
    out[static_cast<std::size_t>(ColourToleranceColumn(*layout) - 1)] = defaults->colour;
    // The second tolerance always lands in index 4 (column 5), and only in modes that have one.
    if (defaults->intensity) out[4] = *defaults->intensity;
    return out;
}

std::uint16_t NextTeachRowNumber(std::uint16_t row, bool autoIncrement) {
    // Row 14 stays 14 even with auto increment, so the number never leaves 0..14.
    return (autoIncrement && row < kAnzVec - 1) ? static_cast<std::uint16_t>(row + 1) : row;
}

int TolerancePosition(std::uint16_t calcmode) {
    return (calcmode == kCalcXyInt || calcmode == kCalcSiM) ? 2 : 3;
}

}  // namespace colourscope
