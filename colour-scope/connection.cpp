// The link as this program sets it up: its status fields, its own line check, the connection child
// panel, and CONNECT / DISCARD with the kept settings.
#include <cstdio>

#include "colour-scope/qvhuex.h"
#include "link/link.h"
#include "platform/ui/combobox.h"

namespace colourscope {

namespace {

void ShowLinkError(const char* text) {
    plat::SetCtrlVal(S.datapanel, DATAP_STATUS, text);
    plat::SetCtrlVal(S.interfacepanel, INTERFACEP_STATUS, text);
}

}  // namespace

sensorlink::LinkConfig LinkSetUp() {
    sensorlink::LinkConfig c;
    c.mainStatus = DATAP_STATUS;
    c.mainComPort = DATAP_COMPORT;
    c.mainServer = DATAP_SERVER;
    c.ifProtocol = INTERFACEP_PROTOCOL;
    c.ifServer = INTERFACEP_SERVER;
    c.ifComPort = INTERFACEP_COMPORT;
    c.ifPort = INTERFACEP_PORT;
    c.ifStatus = INTERFACEP_STATUS;
    c.ifAccept = INTERFACEP_ACCEPT;
    c.echoLimit = kReplyLimit;
    c.serialVersionLimit = kReplyLimit;
    c.tcpVersionLimit = kTcpVersionLimit;
    c.reportOpenError = ShowLinkError;
    c.reportConnectError = ShowLinkError;
    c.beforeOpenSerial = [] { S.poll = 0; };
    c.checkComLine = CheckComLine;
    c.beforeTimeoutReport = [] { S.poll = 0; };  // a running live loop ends
    c.showInterfacePanel = [] { ShowChildPanel(1); };
    return c;
}

void ConnectTheLink() {
    auto& L = sensorlink::g;
    L.mainpanel = S.datapanel;  // the link's "main" status fields are on the data panel
    L.interfacepanel = S.interfacepanel;
    sensorlink::BuildSettingsPaths(S.proj_dir);
    sensorlink::PrepareInterfacePanel();
    if (BeginTransfer()) {
        sensorlink::TryToConnect();
        EndTransfer();
    }
}

// ---- the interface panel's buttons as this program has them ----

int CBF_ButtonTryToConnect(int panel, int control, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        if (!BeginTransfer()) return 0;
        sensorlink::TryToConnect();
        EndTransfer();
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        ShowHelp(panel, control);
    }
    return 0;
}

int CBF_ButtonAccept(int panel, int control, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        sensorlink::SaveCommunicationSettings();
        ShowChildPanel(2);
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        ShowHelp(panel, control);
    }
    return 0;
}

int CBF_ButtonConnect(int panel, int control, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        S.poll = 0;  // live data stops
        const int ip = S.interfacepanel;
        plat::GetCtrlVal(ip, INTERFACEP_PROTOCOL, S.comprotocolold);
        plat::GetCtrlVal(ip, INTERFACEP_COMPORT, S.comportold);
        plat::GetCtrlVal(ip, INTERFACEP_SERVER, S.ipBufOld, sizeof S.ipBufOld);
        plat::GetCtrlVal(ip, INTERFACEP_PORT, S.portNumStrOld, sizeof S.portNumStrOld);
        ShowChildPanel(1);
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        ShowHelp(panel, control);
    }
    return 0;
}

int CBF_ButtonDiscard(int panel, int control, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        if (TransferRunning()) return 0;
        const int ip = S.interfacepanel;
        plat::SetCtrlVal(ip, INTERFACEP_PROTOCOL, static_cast<int>(S.comprotocolold));
        plat::SetCtrlVal(ip, INTERFACEP_COMPORT, static_cast<int>(S.comportold));
        plat::SetCtrlVal(ip, INTERFACEP_SERVER, S.ipBufOld);
        plat::SetCtrlVal(ip, INTERFACEP_PORT, S.portNumStrOld);
        plat::SetCtrlAttribute(ip, INTERFACEP_ACCEPT, plat::ATTR_DIMMED, 1);
        BeginTransfer();
        sensorlink::InitConnectPanel();
        sensorlink::TryToConnect();
        EndTransfer();
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        ShowHelp(panel, control);
    }
    return 0;
}

}  // namespace colourscope
