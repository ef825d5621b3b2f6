/*
 * Maps the sixteen parameter words to ParameterVars members through a pointer-to-member table, and
 * moves the set between the variables, the 106-word block and read replies. The same table drives
 * the per-word accessors and every copy, so its order is the word order 0..15. It also holds the
 * calculation-mode rules: each mode's layout, which teach column holds what, and the rewrite of
 * the teach rows on a layout change, with TeachTableLayout remembering the layout the table is in.
 */
#include "colour-scope/core/parameters.h"

namespace colourscope {

namespace {

using Member = std::uint16_t ParameterVars::*;

// Index i is parameter word i; kNames keeps the same order.
constexpr Member kMembers[kParaWords] = {
    &ParameterVars::power,    &ParameterVars::pmode,      &ParameterVars::average,  &ParameterVars::evalmode,
    &ParameterVars::hold,     &ParameterVars::intlim,     &ParameterVars::maxcolno, &ParameterVars::outmode,
    &ParameterVars::trigger,  &ParameterVars::exteach,    &ParameterVars::calcmode, &ParameterVars::dynwinlo,
    &ParameterVars::dynwinhi, &ParameterVars::colorgroup, &ParameterVars::frei15,   &ParameterVars::frei16,
};

constexpr const char* kNames[kParaWords] = {
    "power",   "pmode",   "average",  "evalmode", "hold",     "intlim",     "maxcolno", "outmode",
    "trigger", "exteach", "calcmode", "dynwinlo", "dynwinhi", "colorgroup", "frei15",   "frei16",
};

// Runs after each copy of the parameter block into the variables, so at most 15 teach rows are
// active whatever the source held.
void ClampMaxcolno(ParameterVars& vars) {
    if (vars.maxcolno > kAnzVec) vars.maxcolno = kAnzVec;
}

}  // namespace

std::uint16_t& ParameterWordRef(ParameterVars& vars, int word) {
    // word must be 0..15; unlike ParameterWordName, there is no range test here.
    return vars.*kMembers[word];
}

std::uint16_t ParameterWordValue(const ParameterVars& vars, int word) {
    return vars.*kMembers[word];
}

const char* ParameterWordName(int word) {
    return (word >= 0 && word < kParaWords) ? kNames[word] : "";
}

void CopyVarsToPP(const ParameterVars& vars, ParaWords& pp) {
    for (int i = 0; i < kParaWords; ++i)
        pp[static_cast<std::size_t>(i)] = vars.*kMembers[i];
    for (int r = 0; r < kAnzVec; ++r) {
        // Row r starts at word 16 + 6r: row 2 takes words 28..32 for its values and 33 for its
        // group.
        const auto base = static_cast<std::size_t>(kParaWords + kRowWords * r);
        for (int k = 0; k < kTeachValues; ++k)
            pp[base + static_cast<std::size_t>(k)] = vars.ctt[static_cast<std::size_t>(kTeachValues * r + k)];
        pp[base + kTeachValues] = vars.groupbuf[static_cast<std::size_t>(r)];
    }
}

ReplyStatus CopyPPtoVars(const ParaWords& pp, std::uint16_t orderAsked, std::uint16_t rowAsked,
                         ParameterVars& vars) {
    // The first SensorFrame::kWords words form the reply CheckReadReply tests; parameters follow
    // at reply[2..17], and a teach-row reply holds its row at reply[2], values at reply[3..7] and
    // group at reply[8].
    FrameWords reply{};
    for (int i = 0; i < SensorFrame::kWords; ++i)
        reply[static_cast<std::size_t>(i)] = pp[static_cast<std::size_t>(i)];
    const ReplyStatus status = CheckReadReply(reply, orderAsked, rowAsked);
    if (status != ReplyStatus::Ok) return status;

    if (orderAsked == ReadParametersOrder) {
        for (int i = 0; i < kParaWords; ++i)
            vars.*kMembers[i] = reply[static_cast<std::size_t>(2 + i)];
        ClampMaxcolno(vars);
    } else if (orderAsked == ReadTeachRowOrder) {
        const std::size_t r = reply[2];  // checked: < 15
        for (std::size_t k = 0; k < kTeachValues; ++k)
            vars.ctt[kTeachValues * r + k] = reply[3 + k];
        vars.groupbuf[r] = reply[8];
    }
    return status;
}

// The inverse of CopyVarsToPP, with no ring test; LoadParameterFile tests ring words before it
// returns a block.
void CopyFileParatoVars(const ParaWords& pp, ParameterVars& vars) {
    for (int i = 0; i < kParaWords; ++i)
        vars.*kMembers[i] = pp[static_cast<std::size_t>(i)];
    for (int r = 0; r < kAnzVec; ++r) {
        const auto base = static_cast<std::size_t>(kParaWords + kRowWords * r);
        for (int k = 0; k < kTeachValues; ++k)
            vars.ctt[static_cast<std::size_t>(kTeachValues * r + k)] = pp[base + static_cast<std::size_t>(k)];
        vars.groupbuf[static_cast<std::size_t>(r)] = pp[base + kTeachValues];
    }
    ClampMaxcolno(vars);
}

bool IsExtTrigger(std::uint16_t trigger) {
    return trigger >= kTriggerExt1 && trigger <= kTriggerExt4;
}

std::optional<RingWord> RingWordOutOfRange(const ParaWords& pp) {
    // Tests in kRingWords order and returns the first failure, e.g. a trigger of 6 against last 5.
    for (const RingWord& r : kRingWords)
        if (pp[static_cast<std::size_t>(r.word)] > r.last) return r;
    return std::nullopt;
}

std::optional<TableLayout> LayoutOf(std::uint16_t calcmode) {
    switch (calcmode) {
        case kCalcXyInt:
        case kCalcSiM:
            return TableLayout::TwoD;
        case kCalcXyInt3:
        case kCalcSiM3:
            return TableLayout::ThreeD;
        default:
            return std::nullopt;
    }
}

bool IsSiFamily(std::uint16_t calcmode) {
    return calcmode == kCalcSiM || calcmode == kCalcSiM3;
}

int ColourToleranceColumn(TableLayout layout) {
    return layout == TableLayout::TwoD ? 3 : 4;
}

int IntensityColumn(TableLayout layout) {
    return layout == TableLayout::TwoD ? 4 : 3;
}

void ConvertTeachRows(std::array<std::uint16_t, kCttWords>& ctt, TableLayout from, TableLayout to) {
    if (from == to) return;
    for (std::size_t r = 0; r < kAnzVec; ++r) {
        std::uint16_t* c = &ctt[kTeachValues * r];
        // Both values are saved first because each goes into the other's place. Example: 2D (X, Y,
        // 30, 500, 20) becomes 3D (X, Y, 500, 30, 1), and back gives (X, Y, 30, 500, 30), so ITO
        // takes the former TOL.
        const std::uint16_t c3 = c[2], c4 = c[3];
        c[2] = c4;
        c[3] = c3;
        c[4] = (to == TableLayout::ThreeD) ? 1 : c4;
    }
}

bool TeachTableLayout::SortTableTolerance(std::array<std::uint16_t, kCttWords>& ctt,
                                          std::uint16_t newCalcmode) {
    const std::optional<TableLayout> to = LayoutOf(newCalcmode);
    bool converted = false;
    // Converts only when both layouts are known and differ; a new mode outside 0..3 keeps the
    // remembered layout, so a later valid mode still converts from it.
    if (shown_ && to && *shown_ != *to) {
        ConvertTeachRows(ctt, *shown_, *to);
        converted = true;
    }
    if (to) shown_ = to;
    return converted;
}

}  // namespace colourscope
