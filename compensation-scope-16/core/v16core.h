#pragma once
// Computation core of the temperature-compensation scope, free of any panel code.
#include "compensation-scope-16/core/compensation.h"
#include "compensation-scope-16/core/data_file.h"
#include "compensation-scope-16/core/equation_file.h"
#include "compensation-scope-16/core/sensor_profile.h"
#include "compensation-scope-16/core/upload_plan.h"
