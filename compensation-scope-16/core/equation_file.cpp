/*
 * Wraps the shared equation-file save and load with a refusal when no sensor type is in force, and
 * maps loaded numbers onto the 30 coefficient fields.
 */
#include "compensation-scope-16/core/equation_file.h"

#include <algorithm>

namespace v16 {

// For example, 3 channels give 15 numbers, and no type gives 0, which LoadEquationFile refuses.
std::size_t EquationValueCount(const SensorProfile& profile) {
    return static_cast<std::size_t>(std::min<int>(profile.anzChannel, kMaxChannels)) * kCoefPerChannel;
}

EquationSaveResult SaveEquationFile(const std::filesystem::path& path, std::span<const double> values) {
    if (values.empty()) {
        EquationSaveResult r;
        r.error = "No sensor type selected: there are no coefficients to save.";
        return r;
    }
    return comp::SaveEquationFile(path, values);
}

EquationLoadResult LoadEquationFile(const std::filesystem::path& path, std::size_t n,
                                    comp::ValueRange range) {
    if (n == 0) {
        EquationLoadResult r;
        r.error = "No sensor type selected: there are no coefficients to load.";
        return r;
    }
    return comp::LoadEquationFile(path, n, range);
}

// Copies at most 30 numbers; extra ones are ignored and missing ones stay 0.0.
CoefFields EquationFieldsFromValues(std::span<const double> values) {
    CoefFields fields{};
    for (std::size_t i = 0; i < values.size() && i < fields.size(); ++i)
        fields[i] = values[i];
    return fields;
}

CoefFields ResetCoefficientFields() {
    CoefFields fields{};
    for (int k = 0; k < kMaxChannels; ++k)
        fields[kCoefPerChannel * k + 4] = 1000.0;
    return fields;
}

}  // namespace v16
