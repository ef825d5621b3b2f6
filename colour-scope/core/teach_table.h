#pragma once
// The colour teach table: 15 rows of five values whose meaning follows the calculation mode
// (ParameterVars::ctt), the column labels of each mode, and TEACH DATA TO, which puts the current
// measurement with default tolerances into a row.

#include "colour-scope/core/frames.h"

#include <array>
#include <cstdint>
#include <optional>

namespace colourscope {

using TeachRow = std::array<std::uint16_t, kTeachValues>;

// The row number fields accept the rows 0..14 only.
inline bool IsTeachRow(int row) {
    return row >= 0 && row < kAnzVec;
}

// Teach row r of the table model.
TeachRow GetTeachRow(const std::array<std::uint16_t, kCttWords>& ctt, int row);
void SetTeachRow(std::array<std::uint16_t, kCttWords>& ctt, int row, const TeachRow& values);

// Column labels of the five value columns; none for a mode outside 0..3.
//   0 "X" "Y" "CTO" "INT" "ITO"    1 "s" "i" "siTO" "M" "MTO"
//   2 "X" "Y" "INT" "TOL" ""       3 "s" "i" "M" "TOL" ""
std::optional<std::array<const char*, kTeachValues>> TeachColumnLabels(std::uint16_t calcmode);

// The default tolerances TEACH DATA TO writes, by evaluation mode, calculation mode and power
// mode (STAT is 0, DYN any other value). `intensity` is none in the three-dimensional modes,
// which have one tolerance only.
struct TeachDefaults {
    std::uint16_t colour = 0;
    std::optional<std::uint16_t> intensity;
};
std::optional<TeachDefaults> DefaultTolerances(std::uint16_t evalmode, std::uint16_t calcmode,
                                               std::uint16_t pmode);

// TEACH DATA TO on one row: X and Y into columns 1 and 2; the intensity into column 4 (column 3
// in the three-dimensional modes) and the default tolerances into the tolerance columns. A mode
// outside 0..3 writes only X and Y; column 5 is left alone in the three-dimensional modes.
TeachRow TeachDataToRow(const TeachRow& row, std::uint16_t dataX, std::uint16_t dataY, std::uint16_t dataINT,
                        std::uint16_t evalmode, std::uint16_t calcmode, std::uint16_t pmode);

// The row number after a teach: the next row when auto increment is on and a next row exists.
std::uint16_t NextTeachRowNumber(std::uint16_t row, bool autoIncrement);

// RESET TABLE sets every value cell to this.
inline constexpr std::uint16_t kResetCellValue = 1;

// The position (0-based) of the row's colour tolerance in the model for the tolerance circles:
// 2 (CTO, siTO) in modes 0 and 1, 3 (TOL) otherwise.
int TolerancePosition(std::uint16_t calcmode);

}  // namespace colourscope
