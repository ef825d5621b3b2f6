#pragma once
// The controls that refuse a click while a transfer runs are dimmed for as long as it runs and put
// back as they were afterwards: the link's own helper, under the names both compensation scopes use.

#include "link/link.h"

namespace comp {

using sensorlink::DimmedWhileBusy;
using sensorlink::PanelControl;

}  // namespace comp
