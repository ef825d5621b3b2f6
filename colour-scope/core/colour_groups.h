#pragma once
// Colour groups and the number of active rows: which group numbers the output mode allows, the
// two warnings of the parameter panel (they change no value; the technician decides), and the
// green / red labels of active and inactive rows.

#include "colour-scope/core/frames.h"

#include <array>
#include <cstdint>
#include <span>

namespace colourscope {

inline constexpr int kActiveRowLabelColour = 0x008000;    // rows 0 .. maxcolno - 1
inline constexpr int kInactiveRowLabelColour = 0xFF0000;  // the others

inline constexpr const char* kMaxColNoWarning =
    " ATTENTION! \n \n MAXCOL-No. IS TOO HIGH \n DECREASE MAXCOL-No. OR SWITCH TO OUTMODE=BINARY";
inline constexpr const char* kGroupWarning =
    " ATTENTION! \n If OUTMODE=DIRECT HI or DIRECT LO: \n 4 groups are possible! GROUP 0,1,2,3. \n If "
    "OUTMODE=BINARY: \n 15 groups are possible. GROUP 0,1,2.....14.";

// The largest group number the output mode allows: 14 in BINARY, 3 in DIRECT LO and DIRECT HI.
std::uint16_t MaxGroupNumber(std::uint16_t outmode);

// A group number the group table warns about as it is entered (whether groups are on or off).
bool GroupNumberWarns(std::uint16_t group, std::uint16_t outmode);

// The checks after the number of active rows, the output mode or the groups switch changed:
// too many active rows for the direct outputs with groups off, or (groups on, direct outputs) a
// group number above 3 in any row, active or not.
struct MaxVecNoWarnings {
    bool maxColNoTooHigh = false;
    bool groupOutOfRange = false;
};
MaxVecNoWarnings CheckMaxVecNo(std::uint16_t maxcolno, std::uint16_t outmode, std::uint16_t colorgroup,
                               std::span<const std::uint16_t, kAnzVec> groupbuf);

// The label colour of teach row `row` (0-based).
int RowLabelColour(int row, std::uint16_t maxcolno);

}  // namespace colourscope
