/*
 * Checks group numbers and active-row counts against the output mode and picks the row label
 * colours. Nothing here changes a parameter; the results only drive warnings and labels.
 */
#include "colour-scope/core/colour_groups.h"

#include "colour-scope/core/parameters.h"

namespace colourscope {

std::uint16_t MaxGroupNumber(std::uint16_t outmode) {
    return outmode == kOutBinary ? static_cast<std::uint16_t>(kAnzVec - 1)
                                 : static_cast<std::uint16_t>(kAnzOut - 1);
}

bool GroupNumberWarns(std::uint16_t group, std::uint16_t outmode) {
    return outmode != kOutBinary && group > kAnzOut - 1;
}

MaxVecNoWarnings CheckMaxVecNo(std::uint16_t maxcolno, std::uint16_t outmode, std::uint16_t colorgroup,
                               std::span<const std::uint16_t, kAnzVec> groupbuf) {
    MaxVecNoWarnings w;
    // Warns only with groups off (colorgroup 0) and direct outputs. The test is strictly greater
    // than kAnzOut, so maxcolno equal to kAnzOut passes.
    w.maxColNoTooHigh = maxcolno > kAnzOut && outmode != kOutBinary && colorgroup == 0;
    // Every entry of groupbuf is checked, inactive rows included, and the flag stays set once any
    // entry trips it.
    if (outmode != kOutBinary && colorgroup == 1) {
        for (const std::uint16_t g : groupbuf)
            if (GroupNumberWarns(g, outmode)) w.groupOutOfRange = true;
    }
    return w;
}

int RowLabelColour(int row, std::uint16_t maxcolno) {
    return row < maxcolno ? kActiveRowLabelColour : kInactiveRowLabelColour;
}

}  // namespace colourscope
