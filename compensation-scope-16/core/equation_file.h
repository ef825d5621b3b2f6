#pragma once
// Equation files of the 1.6 scope: the shared format (compensation/equation_file.h) with five
// numbers per channel of the sensor type in force.

#include "compensation-scope-16/core/compensation.h"
#include "compensation/equation_file.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace v16 {

using comp::EquationLoadResult;
using comp::EquationSaveResult;
using comp::kEquationDefaultName;
using comp::kEquationFieldWidth;

// Numbers of an equation file for a profile: 5 per channel in force.
std::size_t EquationValueCount(const SensorProfile& profile);

// comp::SaveEquationFile; no values means no sensor type is in force, and says so.
EquationSaveResult SaveEquationFile(const std::filesystem::path& path, std::span<const double> values);

// comp::LoadEquationFile; n = 0 means no sensor type is in force, and says so.
EquationLoadResult LoadEquationFile(const std::filesystem::path& path, std::size_t n,
                                    comp::ValueRange range = {});

// The 30 coefficient fields after loading: the loaded numbers in field order, 0.0 after them.
CoefFields EquationFieldsFromValues(std::span<const double> values);

// The neutral set: constant 1000 and 0.0 for x^4 .. x^1 in every channel.
CoefFields ResetCoefficientFields();

}  // namespace v16
