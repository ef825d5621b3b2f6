/*
 * Sets up a data panel's strip chart and appends values to it. Both overloads, one for real curve
 * values and one for 16-bit factors, first set 101 points per screen and a manual left Y axis over
 * the given range, then plot the values.
 */
#include "compensation-scope-10/charts.h"

#include <vector>

#include "platform/ui/ui.h"

namespace v10 {

namespace {

void SetUpChart(int panel, int control, YRange range) {
    plat::SetCtrlAttribute(panel, control, plat::ATTR_POINTS_PER_SCREEN, kPointsPerScreen);
    plat::SetAxisScalingMode(panel, control, plat::VAL_LEFT_YAXIS, plat::VAL_MANUAL, range.min, range.max);
}

}  // namespace

void AppendToChart(int panel, int control, std::span<const double> values, YRange range) {
    SetUpChart(panel, control, range);
    plat::PlotStripChart(panel, control, values);
}

void AppendToChart(int panel, int control, std::span<const std::uint16_t> values, YRange range) {
    SetUpChart(panel, control, range);
    plat::PlotStripChart(panel, control, values.data(), static_cast<int>(values.size()), 0, 0);
}

}  // namespace v10
