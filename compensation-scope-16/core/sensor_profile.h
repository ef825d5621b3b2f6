#pragma once
// Sensor recognition from the version text and the per-type settings (SensorProfile) of the
// temperature-compensation scope.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "compensation/conversion.h"

namespace v16 {

// Number that stands for a recognised sensor model; 0 = none.
using SensorTypeCode = std::uint16_t;

inline constexpr int kMaxChannels = comp::kMaxChannels;        // coefficient / curve / factor sets
inline constexpr int kCoefPerChannel = comp::kCoefPerChannel;  // x^0 .. x^4
inline constexpr int kTempPoints = comp::kTempPoints;          // temperature index 0..99
inline constexpr int kMaxColumns = 16;                         // numeric fields per data-file row, at most
inline constexpr int kMaxRows = 32767;                         // data-file rows read, at most
inline constexpr int kSendBufLen = comp::kSendBufLen;          // dataCfSendBuf
inline constexpr int kAreaAddrSlots = 3;

// The nine type codes that have a profile.
inline constexpr std::array<SensorTypeCode, 9> kKnownTypes = {100, 200, 300, 400, 500, 600, 601, 700, 800};

struct SensorModelRow {
    std::string_view model;  // model name, a blank and the leading part of the firmware version
    SensorTypeCode code;
};

// Searched in this order; the last matching row wins.
inline constexpr std::array<SensorModelRow, 13> SensorModelTable = {{
    {"QV-HUEX3 V6.", 100},
    {"QV-HUEX4 V6.", 200},
    {"ZMRT4471 V6.", 200},
    {"PRISMAT3 V3.", 300},
    {"QV-HUEX-MR V1.", 400},
    {"DMQ-MR V4.", 500},
    {"QV-NOZ2 V3.1", 600},
    {"QV-NOZ V3.", 601},
    {"WRP/XRP V2.", 700},
    {"WRP/XRP V3.", 700},
    {"WRP-XRP-MUX8 AC V3.", 700},
    {"WRP-XRP-MUX8 DC V3.", 700},
    {"QV-MUX8 V1.", 800},
}};

// The type code of a version text (the sensor's 36-byte reply; pass it with its full length,
// NULs included). Only the text up to its first NUL is searched, case-sensitively, for every
// model string; the last matching row wins; 0 when none matches.
SensorTypeCode RecognizeSensor(std::string_view version);

// The per-type settings in force. All fields are 0 before a type has been applied.
struct SensorProfile {
    SensorTypeCode selSensor = 0;  // the type code last applied (the ring's value)
    std::uint16_t anzChannel = 0;  // channels (1, 3 or 6; 0 = no type)
    std::uint16_t cfTableLen = 0;  // factors per channel sent (temperature indices 0..cfTableLen-1)
    std::uint16_t anzArea = 0;     // sensor memory areas written
    std::uint16_t anzBlock = 0;    // write frames of 10 words per area
    std::uint16_t anzPrepare = 0;  // erase frames, one per areaAddr[0..anzPrepare-1]
    std::array<std::uint16_t, kAreaAddrSlots> areaAddr{};  // start word address of each area
    double progressStep = 0.0;                             // progress added per confirmed write frame
    std::uint16_t anzColumn = 0;                           // numeric fields per data-file row
    std::array<std::uint16_t, 7> colIdx{};                 // [0] temperature field, [1..6] channel fields
    std::uint16_t floatCols = 0;                           // 1: fields 5 and 6 of a row are reals

    friend bool operator==(const SensorProfile&, const SensorProfile&) = default;
};

// True for the nine codes that have a profile row.
bool HasProfile(SensorTypeCode code);

// The complete profile row of a type (as a fresh profile would hold it after applying it),
// or nothing for a code without a row.
std::optional<SensorProfile> ProfileRow(SensorTypeCode code);

// Applies the profile of `code` to `profile` (what choosing the type in the ring does):
// selSensor = code; anzChannel, anzPrepare and floatCols = 0 and colIdx[1..6] = 0..5; then the
// type's row, if it has one. A code without a row leaves the other fields as they were.
void ShowChildPanel(SensorProfile& profile, SensorTypeCode code);

// Puts the column layout of the monitoring program's data files in force: selSensor = code,
// floatCols = 0, anzColumn = 16, channel fields 0, 1, 2, 12, 13, 14, and the temperature field
// 10 (types 100..400), 7 (500, 600, 601) or 15 (700, 800); any other code keeps colIdx[0].
void SetMonitoringColumns(SensorProfile& profile, SensorTypeCode code);

// True when `profile` holds exactly the upload settings (channels, table length, areas, blocks,
// erase frames, addresses in use, progress step) of the row of its own selSensor, i.e. a type
// is recognised and nothing is left over from an earlier type.
bool UploadSettingsCurrent(const SensorProfile& profile);

}  // namespace v16
