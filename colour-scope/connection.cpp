// The link as this program sets it up: its status fields, its own line check, the connection child
// panel, and its TRY and ACCEPT buttons.
#include <cstdio>

#include "colour-scope/qvhuex.h"
#include "link/link.h"
#include "platform/ui/combobox.h"

namespace colourscope {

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
    c.ifTry = INTERFACEP_TRY;
    c.echoLimit = kReplyLimit;
    c.serialVersionLimit = kReplyLimit;
    c.tcpVersionLimit = kTcpVersionLimit;
    // A port that does not open and a failed TCP connect are reported as in every scope: in a message
    // that stays readable beside the "TIMEOUT" of the time-out report.
    c.beforeOpenSerial = [] { S.poll = 0; };
    c.checkComLine = CheckComLine;
    c.beforeTimeoutReport = [] { S.poll = 0; };  // a running live loop ends
    c.showInterfacePanel = [] { ShowChildPanel(1); };
    // CONNECT stops live data; DISCARD waits for a running transfer and reconnects as one.
    c.beforeConnectPanel = [] { S.poll = 0; };
    c.discardRefused = [] { return TransferRunning() || plat::QuitRequested(); };
    c.beginReconnect = [] { BeginTransfer(); };
    c.endReconnect = EndTransfer;
    c.showHelp = [](int panel, int control) { ShowHelp(panel, control); };
    return c;
}

void ConnectTheLink() {
    auto& L = sensorlink::g;
    L.mainpanel = S.datapanel;  // the link's "main" status fields are on the data panel
    L.interfacepanel = S.interfacepanel;
    sensorlink::BuildSettingsPaths(S.proj_dir);
    sensorlink::PrepareInterfacePanel();
    RunTransfer(sensorlink::TryToConnect);
}

// ---- the interface panel's buttons as this program has them ----

int CBF_ButtonTryToConnect(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] { RunTransfer(sensorlink::TryToConnect); });
}

int CBF_ButtonAccept(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        sensorlink::SaveCommunicationSettings();
        ShowChildPanel(2);
    });
}

}  // namespace colourscope
