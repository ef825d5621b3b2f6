#pragma once
// The sensor types of the 1.0 compensation scope: recognition from the sensor's version text and
// the data panel that serves each type.

#include <array>
#include <cstdint>
#include <string_view>

namespace v10 {

// Number that stands for a recognised sensor model; 0 = none.
using SensorTypeCode = std::uint16_t;

struct SensorModelRow {
    std::string_view model;  // model name, a blank and the exact firmware version
    SensorTypeCode code;
};

// Searched in this order; the last matching row wins.
inline constexpr std::array<SensorModelRow, 6> SensorModelTable = {{
    {"QV-HUEX3 V6.3", 100},
    {"QV-HUEX4 V6.3", 200},
    {"PRISMAT3 V3.0", 300},
    {"QV-HUEX-MR V1.1", 400},
    {"DMQ-MR V4.4", 500},
    {"QV-NOZ2 V3.1", 600},
}};

// The type of a version text (the sensor's 36-byte reply; pass it with its full length, NULs
// included). Only the text up to its first NUL is searched, case-sensitively, for every model
// string; the last matching row wins; when none matches the type stays `current`.
SensorTypeCode RecognizeSensor(std::string_view version, SensorTypeCode current);

// The data panel of a type: 1 for 100 and 200, 2 for 300, 3 for 400, 4 for 500, 5 for 600;
// 0 (no panel) for any other code.
int DataPanelOf(SensorTypeCode code);

}  // namespace v10
