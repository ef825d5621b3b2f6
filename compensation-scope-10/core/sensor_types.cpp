/*
 * Maps a sensor's version text to a type code by substring search over the model table, and a type
 * code to the data panel that serves it.
 */
#include "compensation-scope-10/core/sensor_types.h"

namespace v10 {

SensorTypeCode RecognizeSensor(std::string_view version, SensorTypeCode current) {
    const auto nul = version.find('\0');
    // Text after the first NUL is dropped, so padding in the reply cannot match a model.
    if (nul != std::string_view::npos) version = version.substr(0, nul);
    SensorTypeCode code = current;
    for (const auto& row : SensorModelTable) {
        if (version.find(row.model) != std::string_view::npos) code = row.code;
    }
    return code;
}

int DataPanelOf(SensorTypeCode code) {
    switch (code) {
        case 100:
        case 200:
            return 1;
        case 300:
            return 2;
        case 400:
            return 3;
        case 500:
            return 4;
        case 600:
            return 5;
        default:
            return 0;
    }
}

}  // namespace v10
