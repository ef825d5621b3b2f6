// The strip charts of the data panels: each calculation appends its points (they are never
// cleared; a chart shows the last 101) and sets the chart's left Y axis.
#pragma once

#include <cstdint>
#include <span>

#include "compensation-scope-10/core/data_panels.h"

namespace v10 {

inline constexpr int kPointsPerScreen = 101;

// 101 points per screen, left Y axis manual over `range`, then the values appended (a chart of
// several traces takes them in turn).
void AppendToChart(int panel, int control, std::span<const double> values, YRange range);
void AppendToChart(int panel, int control, std::span<const std::uint16_t> values, YRange range);

}  // namespace v10
