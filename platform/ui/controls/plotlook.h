// What graphs and strip charts share: the plot widget's look, the styles the programs pass, and an
// axis as the panel file gives it.
#pragma once

#include <qcustomplot.h>

#include <string>

#include "platform/ui/panelfile.h"

namespace plat::detail {

struct AxisState {
    std::string label;
    int mode = 0;  // VAL_MANUAL or VAL_AUTOSCALE
    double min = 0, max = 100;
};

// Reads an axis object {"label", "min", "max", "auto"} (absent: the defaults given in `axis`).
bool ReadAxis(DefReader& r, const char* key, AxisState& axis, bool rangeKeys);
void StylePlot(QCustomPlot* plot);
void ApplyAxis(QCPAxis* axis, const AxisState& state);
QCPScatterStyle ScatterFor(int pointStyle, const QColor& color);
QPen PenFor(int plotStyle, int lineStyle, const QColor& color);
bool ValidPointStyle(int style);
bool ValidPlotStyle(int style);
bool ValidLineStyle(int style);

}  // namespace plat::detail
