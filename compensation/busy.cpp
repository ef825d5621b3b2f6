/*
 * Dims each listed control for the object's lifetime, then restores the dimmed state it had
 * before.
 */
#include "compensation/busy.h"

#include "platform/ui/ui.h"

namespace comp {

DimmedWhileBusy::DimmedWhileBusy(const std::vector<PanelControl>& controls) {
    kept_.reserve(controls.size());
    for (const PanelControl& c : controls) {
        int dimmed = 0;
        // A control whose state cannot be read is neither dimmed nor restored.
        if (plat::GetCtrlAttribute(c.panel, c.control, plat::ATTR_DIMMED, dimmed) < 0) continue;
        kept_.push_back({c, dimmed});
        plat::SetCtrlAttribute(c.panel, c.control, plat::ATTR_DIMMED, 1);
    }
}

DimmedWhileBusy::~DimmedWhileBusy() {
    // Reverse order: a control listed twice gets its first-read state back last.
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it)
        plat::SetCtrlAttribute(it->at.panel, it->at.control, plat::ATTR_DIMMED, it->dimmed);
}

}  // namespace comp
