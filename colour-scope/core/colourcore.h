#pragma once
// Computation core of the colour-sensor scope, free of any panel code.
#include "colour-scope/core/calibration.h"
#include "colour-scope/core/colour_groups.h"
#include "colour-scope/core/frames.h"
#include "colour-scope/core/graph_geometry.h"
#include "colour-scope/core/live_data.h"
#include "colour-scope/core/mean_teach.h"
#include "colour-scope/core/parameter_file.h"
#include "colour-scope/core/parameters.h"
#include "colour-scope/core/record_file.h"
#include "colour-scope/core/safe_write.h"
#include "colour-scope/core/table_attributes.h"
#include "colour-scope/core/teach_table.h"
