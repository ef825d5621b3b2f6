/*
 * Starts the scope and holds its module state S. StartUp resets S, starts the sensor link with
 * LinkSetUp and RegisterCallbacks, and loads and shows both panels. InitAll then fills the x axis,
 * the tab-page handles and the file names before the link starts. The file also lists the controls
 * dimmed during an upload or a connect, clears and rescales the three sets of seven graphs, and
 * applies the sensor type recognized from a version reply or chosen in the ring.
 */
#include "compensation-scope-16/varodyne16.h"

#include "compensation/scope.h"
#include "link/link.h"
#include "platform/ui/ui.h"
#include "platform/util/utility.h"

namespace v16 {

// The single state that every function of this program reads and writes; StartUp puts it back to
// its defaults.
State S;

void RegisterCallbacks() {
    plat::CallbackTable t;
    // Maps each callback name to its function; RegisterCallbacks is handed to
    // sensorlink::StartProgram, which runs before either panel is loaded.
    t.panels = {{"CBF_MAINP", comp::CBF_MAINP}, {"CBF_INTERFACEP", sensorlink::CBF_INTERFACEP}};
    t.controls = {
        {"CBF_EditTemp", CBF_EditTemp},
        {"CBF_EditSelectSensor", CBF_EditSelectSensor},
        {"CBF_DispStatus", comp::CBF_DispStatus},
        {"CBF_TabData", CBF_TabData},
        {"CBF_TabCalCurve", CBF_TabCalCurve},
        {"CBF_Graph_Dat", CBF_Graph_Dat},
        {"CBF_Graph_TL", CBF_Graph_TL},
        {"CBF_EditPotence", CBF_EditPotence},
        {"CBF_LoadDataFile", CBF_LoadDataFile},
        {"CBF_ButtonCalcCurves", CBF_ButtonCalcCurves},
        {"CBF_ButtonCalcCalib", CBF_ButtonCalcCalib},
        {"CBF_ButtonSendCF", CBF_ButtonSendCF},
        {"CBF_ButtonSaveEquation", CBF_ButtonSaveEquation},
        {"CBF_ButtonGetEquation", CBF_ButtonGetEquation},
        {"CBF_ButtonResetCoeff", CBF_ButtonResetCoeff},
        {"CBF_ButtonConnect", sensorlink::CBF_ButtonConnect},
        {"CBF_EditSelectBaudrate", sensorlink::CBF_EditSelectBaudrate},
        {"CBF_ButtonTryToConnect", comp::CBF_ButtonTryToConnect},
        {"CBF_ButtonAccept", sensorlink::CBF_ButtonAccept},
    };
    // The interface panel's further callbacks are added by the link, after the ones listed here.
    sensorlink::AddInterfacePanelCallbacks(t);
    plat::SetCallbackTable(std::move(t));
}

sensorlink::LinkConfig LinkSetUp() {
    // Tells the link which control numbers of the two panels it writes its status into and reads
    // its settings from.
    sensorlink::LinkConfig c;
    c.mainStatus = MAINP_STATUS;
    c.mainComPort = MAINP_COMPORT;
    c.mainServer = MAINP_SERVER;
    c.ifProtocol = INTERFACEP_PROTOCOL;
    c.ifServer = INTERFACEP_SERVER;
    c.ifComPort = INTERFACEP_COMPORT;
    c.ifBaud = INTERFACEP_BAUDRATE;
    c.ifPort = INTERFACEP_PORT;
    c.ifStatus = INTERFACEP_STATUS;
    c.ifAccept = INTERFACEP_ACCEPT;
    c.ifTry = INTERFACEP_TRY;
    c.echoLimit = 2.0;
    c.setChildPanel = SetChildPanel;
    c.connectRefused = [] { return S.uploading; };  // the link stays as it is while the tables are written
    return c;
}

int StartUp(int argc, char** argv) {
    // Every start begins from a default State, so a second StartUp keeps nothing of an earlier
    // one.
    S = State{};
    // -1 when the link's start refuses; the panels are loaded only afterwards.
    if (!sensorlink::StartProgram(argc, argv, LinkSetUp(), RegisterCallbacks)) return -1;
    S.mainpanel = plat::LoadPanel(0, kPanelFile, MAINP);
    if (S.mainpanel < 0) return -1;
    S.interfacepanel = plat::LoadPanel(0, kPanelFile, INTERFACEP);
    if (S.interfacepanel < 0) return -1;
    plat::SetPanelAttribute(S.mainpanel, plat::ATTR_TITLE, kTitle);
    plat::DisplayPanel(S.mainpanel);
    // InitAll runs after DisplayPanel, so the link's first connect starts with the main panel
    // already showing.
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
    // x values 0..99, one per temperature index, shared by every curve and factor plot.
    for (int i = 0; i < 100; ++i)
        S.xAxis[i] = static_cast<std::uint16_t>(i);
    // The data tab's pages 0..6 are the data graphs and 7..13 the curve graphs, so page i + 7 is
    // channel i's curve page; page 6 of each set (and 13) is the combined one.
    for (int i = 0; i < 7; ++i) {
        plat::GetPanelHandleFromTabPage(S.mainpanel, MAINP_TABDATA, i, &S.tabDatPanel[i]);
        plat::GetPanelHandleFromTabPage(S.mainpanel, MAINP_TABDATA, i + 7, &S.tabTlPanel[i]);
        plat::GetPanelHandleFromTabPage(S.mainpanel, MAINP_TABCF, i, &S.tabCfPanel[i]);
    }
    // The combined curve page (13) and the combined factor page (6) are shown first.
    plat::SetActiveTabPage(S.mainpanel, MAINP_TABDATA, 13);
    plat::SetActiveTabPage(S.mainpanel, MAINP_TABCF, 6);
    S.proj_dir = plat::GetProjectDir();
    // Both file popups start in the program directory until a file is chosen.
    S.file_name = S.proj_dir;
    S.dataFileName = S.proj_dir;
    // Registered before StartLink, so the list is in place when the first connect starts.
    comp::SetConnectBusyControls(ConnectBusyControls);
    comp::StartLink(S.mainpanel, S.interfacepanel, S.proj_dir);
}

// Built anew at each call from the current panel handles; WithLinkControls appends the link's own
// controls.
std::vector<sensorlink::PanelControl> UploadBusyControls() {
    std::vector<sensorlink::PanelControl> controls = {
        {S.mainpanel, MAINP_SEND},
        // a file dialogue would hold the upload up for as long as it is open
        {S.mainpanel, MAINP_LOAD},
        {S.mainpanel, MAINP_SAVEEQU},
        {S.mainpanel, MAINP_GETEQU},
        // the fields, curves and tables stay those of the tables being sent
        {S.mainpanel, MAINP_CALCCURVES},
        {S.mainpanel, MAINP_CALCCALIB},
        {S.mainpanel, MAINP_RESETCOEF},
        {S.mainpanel, MAINP_SETPOINT}};
    // All thirty coefficient fields, 6..35, five per channel.
    for (int c = MAINP_COEF_FIRST; c <= MAINP_COEF_LAST; ++c)
        controls.push_back({S.mainpanel, c});
    // Only data pages 0..5 hold an order control; the combined page 6 has none.
    for (int k = 0; k < kMaxChannels; ++k)
        controls.push_back({S.tabDatPanel[k], PAGE_ORDER});  // a new order refits the coefficients
    controls.push_back({S.mainpanel, MAINP_SENSOR});         // the type stays the one whose tables are sent
    // the link stays as the upload found it (CONNECT here, the link's controls with TRY below), and
    // ACCEPT, whose help is a dialogue too, waits with them
    controls.push_back({S.mainpanel, MAINP_CONNECT});
    controls.push_back({S.interfacepanel, INTERFACEP_ACCEPT});
    return sensorlink::WithLinkControls(std::move(controls));
}

std::vector<sensorlink::PanelControl> ConnectBusyControls() {
    return {{S.mainpanel, MAINP_SEND}};
}

namespace {
// Deletes every plot (-1) of each page's graph, redrawing at once.
void ClearGraphs(const int (&pages)[7]) {
    for (int page : pages)
        plat::DeleteGraphPlot(page, PAGE_GRAPH, -1, plat::VAL_IMMEDIATE_DRAW);
}

// A click on one graph of a set rescales the Y axis of all seven graphs of that set.
void ScaleGraphs(const int (&pages)[7], int event) {
    // Left click autoscales the Y axis, right click fixes it at 0..4100; any other event changes
    // nothing.
    for (int page : pages) {
        if (event == plat::EVENT_LEFT_CLICK)
            plat::SetAxisScalingMode(page, PAGE_GRAPH, plat::VAL_LEFT_YAXIS, plat::VAL_AUTOSCALE, 0, 0);
        else if (event == plat::EVENT_RIGHT_CLICK)
            plat::SetAxisScalingMode(page, PAGE_GRAPH, plat::VAL_LEFT_YAXIS, plat::VAL_MANUAL, 0, 4100);
    }
}
}  // namespace

void ClearDataGraphs() {
    ClearGraphs(S.tabDatPanel);
}
void ClearCurveGraphs() {
    ClearGraphs(S.tabTlPanel);
}
void ClearCfGraphs() {
    ClearGraphs(S.tabCfPanel);
}

void SetChildPanel() {
    // Recognizes the type from the first 36 bytes of the link's version reply, stores it in the
    // profile and sets the ring to it, then applies it as a ring commit would.
    const SensorTypeCode code = RecognizeSensor(std::string_view(sensorlink::g.version, 36));
    S.profile.selSensor = code;
    plat::SetCtrlVal(S.mainpanel, MAINP_SENSOR, static_cast<int>(code));
    ShowChildPanel();
}

void ShowChildPanel() {
    std::uint16_t code = 0;
    // Reads the ring rather than S.profile.selSensor, so a recognized type and one chosen by hand
    // take the same path.
    plat::GetCtrlVal(S.mainpanel, MAINP_SENSOR, code);
    v16::ShowChildPanel(S.profile, code);
}

int CBF_Graph_Dat(int, int, int event, void*, int, int) {
    ScaleGraphs(S.tabDatPanel, event);
    return 0;
}

int CBF_Graph_TL(int, int, int event, void*, int, int) {
    ScaleGraphs(S.tabTlPanel, event);
    return 0;
}

// Both tab callbacks act on no event and always return 0.
int CBF_TabData(int, int, int, void*, int, int) {
    return 0;
}
int CBF_TabCalCurve(int, int, int, void*, int, int) {
    return 0;
}

int CBF_EditSelectSensor(int, int, int event, void*, int, int) {
    // While the tables are written the ring is dimmed: the type stays the one being sent.
    if (event == plat::EVENT_COMMIT && !S.uploading)
        ShowChildPanel();
    else if (event == plat::EVENT_RIGHT_CLICK)
        plat::MessagePopup("INFO!", kSensorHelp);
    return 0;
}

}  // namespace v16
