/*
 * Shared start-up, main-panel callbacks and end of the temperature-compensation scopes, built on
 * the sensor link's global state. StartLink sets the link's start values, builds its settings
 * paths, prepares the connection panel and connects once; later connects come through
 * CBF_ButtonTryToConnect. Both connects dim the controls given to SetConnectBusyControls, which
 * are asked for anew at each connect. EndScope ends the link before discarding both panels.
 */
#include "compensation/scope.h"

#include <algorithm>

#include "link/link.h"
#include "platform/ui/ui.h"

namespace comp {

namespace {
// Empty until SetConnectBusyControls is called; while empty, a connect dims no control.
std::function<std::vector<sensorlink::PanelControl>()> connectBusy;

std::vector<sensorlink::PanelControl> ConnectBusyControls() {
    return connectBusy ? connectBusy() : std::vector<sensorlink::PanelControl>{};
}
}  // namespace

void SetConnectBusyControls(std::function<std::vector<sensorlink::PanelControl>()> controls) {
    connectBusy = std::move(controls);
}

void StartLink(int mainpanel, int interfacepanel, const std::string& programDir) {
    auto& L = sensorlink::g;
    L.mainpanel = mainpanel;
    L.interfacepanel = interfacepanel;
    L.anzframe = sensorlink::SensorFrame::kWords;
    L.comport = 1;
    L.tcpcon = 0;
    L.sync = sensorlink::SensorFrame::kRequestSync;
    L.order = 1;
    sensorlink::BuildSettingsPaths(programDir);
    sensorlink::PrepareInterfacePanel();
    // The dimming is held by `dimmed`, so it covers the whole of TryToConnect.
    const sensorlink::DimmedWhileBusy dimmed(ConnectBusyControls());
    sensorlink::TryToConnect();
}

ValueRange FieldsRange(int panel, int first, int count) {
    ValueRange range;
    // Each field narrows the range: fields of 0..100 and -10..50 give 0..50. With count 0 the full
    // double range comes back, and ranges that do not overlap give min > max.
    for (int c = first; c < first + count; ++c) {
        double lo = range.min, hi = range.max;
        plat::GetCtrlAttribute(panel, c, plat::ATTR_MIN_VALUE, lo);
        plat::GetCtrlAttribute(panel, c, plat::ATTR_MAX_VALUE, hi);
        range.min = std::max(range.min, lo);
        range.max = std::min(range.max, hi);
    }
    return range;
}

int CBF_ButtonTryToConnect(int panel, int control, int event, void* cbd, int e1, int e2) {
    // Only a commit connects, so only a commit dims.
    if (event != plat::EVENT_COMMIT)
        return sensorlink::CBF_ButtonTryToConnect(panel, control, event, cbd, e1, e2);
    const sensorlink::DimmedWhileBusy dimmed(ConnectBusyControls());
    return sensorlink::CBF_ButtonTryToConnect(panel, control, event, cbd, e1, e2);
}

void EndScope(int mainpanel, int interfacepanel) {
    // The link ends first, while the panels whose controls its end touches still exist.
    sensorlink::EndLinkAndInterfacePanel();
    plat::DiscardPanel(mainpanel);
    plat::DiscardPanel(interfacepanel);
}

int CBF_MAINP(int, int event, void*, int, int) {
    if (event == plat::EVENT_CLOSE) plat::QuitUserInterface(0);
    return 0;
}

int CBF_DispStatus(int, int, int, void*, int, int) {
    return 0;
}

}  // namespace comp
