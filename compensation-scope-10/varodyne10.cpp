#include "compensation-scope-10/varodyne10.h"

#include <memory>

#include "branding/logo.h"
#include "compensation/scope.h"
#include "platform/ui/ui.h"
#include "platform/util/utility.h"

namespace v10 {

State S;

namespace {
// What DISCARD's reconnect dims, kept from its start to its end.
std::unique_ptr<sensorlink::DimmedWhileBusy> reconnectDimmed;
}  // namespace

// Defined beside the callbacks they list.
void AddDataPanelCallbacks(plat::CallbackTable& t);

void RegisterCallbacks() {
    plat::CallbackTable t;
    t.panels = {{"CBF_MAINP", comp::CBF_MAINP}, {"CBF_INTERFACEP", sensorlink::CBF_INTERFACEP}};
    t.controls = {
        {"CBF_EditSelectSensor", CBF_EditSelectSensor},
        {"CBF_DispStatus", comp::CBF_DispStatus},
        {"CBF_ButtonConnect", sensorlink::CBF_ButtonConnect},
        {"CBF_ButtonDiscard", sensorlink::CBF_ButtonDiscard},
        {"CBF_ButtonTryToConnect", comp::CBF_ButtonTryToConnect},
        {"CBF_ButtonAccept", sensorlink::CBF_ButtonAccept},
    };
    sensorlink::AddInterfacePanelCallbacks(t);
    AddDataPanelCallbacks(t);
    plat::SetCallbackTable(std::move(t));
}

sensorlink::LinkConfig LinkSetUp() {
    sensorlink::LinkConfig c;
    c.mainStatus = MAINP_STATUS;
    c.mainComPort = MAINP_COMPORT;
    c.mainServer = MAINP_SERVER;
    c.ifProtocol = INTERFACEP_PROTOCOL;
    c.ifServer = INTERFACEP_SERVER;
    c.ifComPort = INTERFACEP_COMPORT;
    c.ifBaud = 0;  // no baud-rate ring: 19200 baud, four-line settings file
    c.ifPort = INTERFACEP_PORT;
    c.ifStatus = INTERFACEP_STATUS;
    c.ifAccept = INTERFACEP_ACCEPT;
    c.ifTry = INTERFACEP_TRY;
    c.echoLimit = 2.0;
    c.setChildPanel = SetChildPanel;
    // the link stays as it is while a data panel writes its tables
    c.connectRefused = [] { return S.uploading; };
    c.discardRefused = [] { return S.uploading; };
    // DISCARD's reconnect waits for the sensor: what refuses a click meanwhile is dimmed.
    c.beginReconnect = [] {
        reconnectDimmed = std::make_unique<sensorlink::DimmedWhileBusy>(ConnectBusyControls());
    };
    // Taken out before it ends: its end lets pending events run, and whatever they start finds no
    // reconnect held.
    c.endReconnect = [] {
        const std::unique_ptr<sensorlink::DimmedWhileBusy> ending = std::move(reconnectDimmed);
    };
    return c;
}

void SetUpBranding() {
    branding::BrandingConfig b;
    b.panel = S.mainpanel;
    b.decoration = MAINP_DECORATION;
    b.picture = MAINP_PICTURE;
    b.title = kTitle;
    b.variant0TitleLeft = 240;
    b.programDir = S.proj_dir;
    branding::SetUpBranding(b);
}

int StartUp(int argc, char** argv) {
    S = State{};
    if (!sensorlink::StartProgram(argc, argv, LinkSetUp(), RegisterCallbacks)) return -1;
    S.mainpanel = plat::LoadPanel(0, kPanelFile, MAINP);
    if (S.mainpanel < 0) return -1;
    for (int n = 1; n <= 5; ++n) {
        S.datapanel[n] = plat::LoadPanel(S.mainpanel, kPanelFile, n);  // resources 1..5
        if (S.datapanel[n] < 0) return -1;
    }
    S.interfacepanel = plat::LoadPanel(0, kPanelFile, INTERFACEP);
    if (S.interfacepanel < 0) return -1;
    for (int n = 1; n <= 5; ++n)
        plat::SetPanelPos(S.datapanel[n], 105, 8);
    plat::DisplayPanel(S.mainpanel);
    InitAll();
    return 0;
}

void ShutDown() {
    comp::EndScope(S.mainpanel, S.interfacepanel);
}

int WinMain(int argc, char** argv) {
    return sensorlink::RunProgram(argc, argv, StartUp, ShutDown);
}

void InitAll() {
    S.selSensor = 0;
    S.proj_dir = plat::GetProjectDir();
    S.file_name = S.proj_dir;
    SetUpBranding();
    branding::ShowLogo(5);
    comp::SetConnectBusyControls(ConnectBusyControls);
    comp::StartLink(S.mainpanel, S.interfacepanel, S.proj_dir);
}

std::vector<sensorlink::PanelControl> ConnectBusyControls() {
    std::vector<sensorlink::PanelControl> controls;
    for (int n = 1; n <= 5; ++n)
        controls.push_back({S.datapanel[static_cast<std::size_t>(n)], IdsOf(n).send});
    controls.push_back({S.interfacepanel, INTERFACEP_TRY});
    controls.push_back({S.interfacepanel, INTERFACEP_DISCARD});
    return controls;
}

void SetChildPanel() {
    S.selSensor = RecognizeSensor(std::string_view(sensorlink::g.version, 36), S.selSensor);
    plat::SetCtrlVal(S.mainpanel, MAINP_SENSOR, static_cast<int>(S.selSensor));
    ShowChildPanel();
}

void ShowChildPanel() {
    plat::GetCtrlVal(S.mainpanel, MAINP_SENSOR, S.selSensor);
    for (int n = 1; n <= 5; ++n)
        plat::HidePanel(S.datapanel[n]);
    const int shown = DataPanelOf(S.selSensor);
    if (shown != 0) plat::DisplayPanel(S.datapanel[shown]);
}

int CBF_EditSelectSensor(int, int, int event, void*, int, int) {
    // While a panel writes its tables the ring is dimmed: that panel stays in front.
    if (event == plat::EVENT_COMMIT && !S.uploading)
        ShowChildPanel();
    else if (event == plat::EVENT_RIGHT_CLICK)
        plat::MessagePopup("INFO!", kSensorHelp);
    return 0;
}

}  // namespace v10
