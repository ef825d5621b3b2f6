#include "compensation/scope.h"

#include "link/link.h"
#include "platform/ui/ui.h"

namespace comp {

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
    sensorlink::TryToConnect();
}

void EndScope(int mainpanel, int interfacepanel) {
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
