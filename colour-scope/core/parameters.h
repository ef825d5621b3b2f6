#pragma once
// The colour sensor's parameter set: the sixteen parameter words and the fifteen teach rows,
// their three homes (the program variables, the packed word block pp, the wire and the file)
// and the copies between them.
//
// The set is 106 words: words 0..15 the parameter block in the order of ParameterVars below,
// then for each teach row r = 0..14 six words from 16 + 6r: the row's five teach values
// ctt[5r .. 5r + 4] and its group number groupbuf[r].

#include "colour-scope/core/frames.h"

#include <array>
#include <cstdint>
#include <optional>

namespace colourscope {

// The parameter variables with the system's names. A program's state may derive from this
// struct so the names read as they do everywhere else.
struct ParameterVars {
    std::uint16_t power = 0;       // 0  transmitter LED intensity, 0..1000
    std::uint16_t pmode = 0;       // 1  power mode: 0 STAT, 1 DYN
    std::uint16_t average = 0;     // 2  scans averaged
    std::uint16_t evalmode = 0;    // 3  evaluation mode 0..3 (2 fixed tolerance, 3 four outputs)
    std::uint16_t hold = 0;        // 4  minimum output pulse length
    std::uint16_t intlim = 0;      // 5  intensity limit
    std::uint16_t maxcolno = 0;    // 6  active teach rows, from row 0 (at most 15)
    std::uint16_t outmode = 0;     // 7  outputs: 1 BINARY, 0 and 2 DIRECT LO / DIRECT HI
    std::uint16_t trigger = 0;     // 8  0 CONT, 1 SELF, 2..5 EXT1..EXT4
    std::uint16_t exteach = 0;     // 9  external teach: 0 OFF, 1 ON, 2 STAT1, 3 DYN1
    std::uint16_t calcmode = 0;    // 10 0 X/Y INT, 1 s/i M, 2 X/Y/INT, 3 s/i/M
    std::uint16_t dynwinlo = 0;    // 11 dynamic window, low
    std::uint16_t dynwinhi = 0;    // 12 dynamic window, high
    std::uint16_t colorgroup = 0;  // 13 colour groups 0 off, 1 on
    std::uint16_t frei15 = 0;      // 14 spare, carried unchanged
    std::uint16_t frei16 = 0;      // 15 spare, carried unchanged
    std::array<std::uint16_t, kCttWords> ctt{};     // 15 rows of 5 teach values, row-major
    std::array<std::uint16_t, kAnzVec> groupbuf{};  // group number per teach row

    friend bool operator==(const ParameterVars&, const ParameterVars&) = default;
};

// ---- word indices of the parameter block ----
enum ParameterWord : int {
    kWordPower = 0,
    kWordPmode,
    kWordAverage,
    kWordEvalmode,
    kWordHold,
    kWordIntlim,
    kWordMaxcolno,
    kWordOutmode,
    kWordTrigger,
    kWordExteach,
    kWordCalcmode,
    kWordDynwinlo,
    kWordDynwinhi,
    kWordColorgroup,
    kWordFrei15,
    kWordFrei16,
};

// ---- values of the ring words ----
inline constexpr std::uint16_t kAnzOut = 4;  // digital outputs of the sensor

enum PowerMode : std::uint16_t { kPmodeStat = 0, kPmodeDyn = 1 };
enum EvalMode : std::uint16_t { kEvalFixedTolerance = 2, kEvalFourOutputs = 3 };
enum OutMode : std::uint16_t { kOutBinary = 1 };  // 0 and 2 are DIRECT LO and DIRECT HI
enum TriggerMode : std::uint16_t {
    kTriggerCont = 0,
    kTriggerSelf = 1,
    kTriggerExt1 = 2,
    kTriggerExt2 = 3,
    kTriggerExt3 = 4,
    kTriggerExt4 = 5,
};
enum ExteachMode : std::uint16_t { kExteachOff = 0, kExteachOn = 1, kExteachStat1 = 2, kExteachDyn1 = 3 };
enum CalcMode : std::uint16_t {
    kCalcXyInt = 0,   // "X/Y INT", two-dimensional
    kCalcSiM = 1,     // "s/i M", two-dimensional
    kCalcXyInt3 = 2,  // "X/Y/INT", three-dimensional
    kCalcSiM3 = 3,    // "s/i/M", three-dimensional
};

// The trigger ring's items that only the external-teach mode OFF allows, at list indices 2..5
// with the values 2..5.
inline constexpr const char* kExtTriggerItems[4] = {"EXT1", "EXT2", "EXT3", "EXT4"};
bool IsExtTrigger(std::uint16_t trigger);

// The words edited with a ring or a switch, and the values their control offers (0..last).
struct RingWord {
    int word;
    std::uint16_t last;
};
inline constexpr RingWord kRingWords[] = {
    {kWordPmode, 1},   {kWordEvalmode, 3}, {kWordOutmode, 2},    {kWordTrigger, 5},
    {kWordExteach, 3}, {kWordCalcmode, 3}, {kWordColorgroup, 1},
};
// The first ring word of a parameter set whose value its control does not offer.
std::optional<RingWord> RingWordOutOfRange(const ParaWords& pp);

// ---- the teach table's two layouts ----
// Two-dimensional (calculation modes 0 and 1): X, Y, CTO, INT, ITO (s, i, siTO, M, MTO).
// Three-dimensional (modes 2 and 3): X, Y, INT, TOL and a fifth value without meaning (s, i, M).
enum class TableLayout { TwoD, ThreeD };

// The layout of a calculation mode; none for a value outside 0..3.
std::optional<TableLayout> LayoutOf(std::uint16_t calcmode);
// Modes 1 and 3 (s, i, M) against 0 and 2 (X, Y, INT).
bool IsSiFamily(std::uint16_t calcmode);
// Table columns, counted from 1: the colour tolerance (CTO or TOL) and the intensity.
int ColourToleranceColumn(TableLayout layout);
int IntensityColumn(TableLayout layout);

// Rewrites every row of the teach values from one layout to the other:
//   two- to three-dimensional: (c1, c2, c3, c4, c5) -> (c1, c2, c4, c3, 1);
//   three- to two-dimensional: (c1, c2, c3, c4, c5) -> (c1, c2, c4, c3, c4).
// The same layout leaves the rows as they are.
void ConvertTeachRows(std::array<std::uint16_t, kCttWords>& ctt, TableLayout from, TableLayout to);

// The layout the teach table on the panel is in. A conversion starts from this remembered
// layout, never from a calculation-mode variable that a reply may have changed since the table
// was last filled (a GET that failed after its parameter reply leaves the new mode in the
// variable but the old rows in the table).
class TeachTableLayout {
  public:
    explicit TeachTableLayout(std::uint16_t calcmode = kCalcXyInt) { Applied(calcmode); }

    // A whole set was put into the table (start-up, a complete GET, a parameter file).
    void Applied(std::uint16_t calcmode) { shown_ = LayoutOf(calcmode); }
    std::optional<TableLayout> shown() const { return shown_; }

    // SortTableTolerance: the rows as read from the table, converted from the shown layout to
    // that of `newCalcmode`, which then is the shown layout. True when the rows were rewritten.
    // From an unknown layout, or to a mode outside 0..3, nothing is converted.
    bool SortTableTolerance(std::array<std::uint16_t, kCttWords>& ctt, std::uint16_t newCalcmode);

  private:
    std::optional<TableLayout> shown_;
};

// The variable of parameter word i (0..15).
std::uint16_t& ParameterWordRef(ParameterVars& vars, int word);
std::uint16_t ParameterWordValue(const ParameterVars& vars, int word);
// The variable's name ("power", ..., "frei16") for messages.
const char* ParameterWordName(int word);

// ---- copies ----

// CopyVarsToPP: the variables into the 106-word block (no check).
void CopyVarsToPP(const ParameterVars& vars, ParaWords& pp);

// CopyPPtoVars: a reply unpacked into pp[0..17] by GetRxBufPara, for a ReadParametersOrder or a
// ReadTeachRowOrder (row `rowAsked`) request, into the variables. Nothing changes unless the
// reply answers the request (CheckReadReply): a parameter reply sets the sixteen parameter words
// and limits maxcolno to 15; a teach-row reply sets that row's five values and its group.
ReplyStatus CopyPPtoVars(const ParaWords& pp, std::uint16_t orderAsked, std::uint16_t rowAsked,
                         ParameterVars& vars);

// CopyFileParatoVars: a 106-word block read from a parameter file into the variables, then the
// maxcolno limit.
void CopyFileParatoVars(const ParaWords& pp, ParameterVars& vars);

}  // namespace colourscope
