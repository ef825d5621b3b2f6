// What a panel shows, read for a test's checks: -1 (or "") when the control has nothing of that kind.
#pragma once

#include <string>

#include "platform/ui/ui.h"

namespace testsupport {

inline std::string Text(int panel, int control) {
    std::string s;
    plat::GetCtrlVal(panel, control, s);
    return s;
}
inline int Int(int panel, int control) {
    int v = -1;
    plat::GetCtrlVal(panel, control, v);
    return v;
}
inline double Real(int panel, int control) {
    double v = -1;
    plat::GetCtrlVal(panel, control, v);
    return v;
}
inline int Cell(int panel, int control, int column, int row) {
    int v = -1;
    plat::GetTableCellVal(panel, control, plat::MakePoint(column, row), v);
    return v;
}
inline bool Dimmed(int panel, int control) {
    int v = 0;
    plat::GetCtrlAttribute(panel, control, plat::ATTR_DIMMED, v);
    return v != 0;
}
inline bool Visible(int panel, int control) {
    int v = 0;
    plat::GetCtrlAttribute(panel, control, plat::ATTR_VISIBLE, v);
    return v != 0;
}

}  // namespace testsupport
