// Start-up, the callback table and the end of QvHuex3V63.
#include "colour-scope/qvhuex.h"

#include <utility>

#include "branding/logo.h"
#include "link/link.h"
#include "platform/ui/combobox.h"
#include "platform/util/utility.h"

namespace colourscope {

State S;

// Collects every panel and control callback by name into one table and hands it to the platform
// only at the end; StartUp passes it to sensorlink::StartProgram. If any AddCallback throws, no
// table is set at all.
void RegisterCallbacks() {
    // Every name goes through AddCallback, which refuses a name given twice.
    plat::CallbackTable t;
    // Panels that have their own callback.
    const std::pair<const char*, plat::PanelCallbackPtr> panels[] = {
        {"CBF_MAINP", CBF_MAINP},   {"CBF_COLBIGP", CBF_COLBIGP}, {"CBF_GRPBIGP", CBF_GRPBIGP},
        {"CBF_TEACHP", CBF_TEACHP}, {"CBF_RECP", CBF_RECP},       {"CBF_P3SIDESVIEW", CBF_P3SIDESVIEW},
    };
    for (const auto& [name, callback] : panels)
        AddCallback(t.panels, name, callback);
    // These panels share CBF_PanelNoAction, so each name still has an entry in the table.
    for (const char* name : {"CBF_PARAP", "CBF_TTP", "CBF_DATAP", "CBF_TAP", "CBF_INTERFACEP", "CBF_PGROUP",
                             "CBF_CALIBP", "CBF_GRAPHP"})
        AddCallback(t.panels, name, CBF_PanelNoAction);

    // The controls' action callbacks. CBF_ButtonConnect and CBF_ButtonDiscard come from
    // sensorlink, not from this program's files.
    const std::pair<const char*, plat::CtrlCallbackPtr> controls[] = {
        // main panel
        {"CBF_ButtonConnect", sensorlink::CBF_ButtonConnect},
        {"CBF_ButtonPara", CBF_ButtonPara},
        {"CBF_ButtonTeachTable", CBF_ButtonTeachTable},
        {"CBF_ButtonColorGroups", CBF_ButtonColorGroups},
        {"CBF_ButtonRecorder", CBF_ButtonRecorder},
        {"CBF_ButtonCalibrate", CBF_ButtonCalibrate},
        {"CBF_ButtonTableAttr", CBF_ButtonTableAttr},
        {"CBF_SelectRAM", CBF_SelectRAM},
        {"CBF_SelectEEPROM", CBF_SelectEEPROM},
        {"CBF_SelectFILE", CBF_SelectFILE},
        {"CBF_ButtonSend", CBF_ButtonSend},
        {"CBF_ButtonGet", CBF_ButtonGet},
        {"CBF_ButtonGo", CBF_ButtonGo},
        {"CBF_ButtonStop", CBF_ButtonStop},
        // interface panel (with the link's own callbacks, below)
        {"CBF_ButtonTryToConnect", CBF_ButtonTryToConnect},
        {"CBF_ButtonAccept", CBF_ButtonAccept},
        {"CBF_ButtonDiscard", sensorlink::CBF_ButtonDiscard},
        {"CBF_EditID", CBF_EditID},
        // parameter and group panels
        {"CBF_EditPmode", CBF_EditPmode},
        {"CBF_EditMaxcolNo", CBF_EditMaxcolNo},
        {"CBF_EditOutmode", CBF_EditOutmode},
        {"CBF_Evalmode", CBF_Evalmode},
        {"CBF_Calcmode", CBF_Calcmode},
        {"CBF_EditExteach", CBF_EditExteach},
        {"CBF_EditTrigger", CBF_EditTrigger},
        {"CBF_EditColorGroups", CBF_EditColorGroups},
        // data panel
        {"CBF_SelectSource", CBF_SelectSource},
        {"CBF_DispCOL", CBF_DispCOL},
        {"CBF_DispGroup", CBF_DispGroup},
        {"CBF_BigDisplay", CBF_BigDisplay},
        // recorder and graph panel
        {"CBF_ButtonSelRecFile", CBF_ButtonSelRecFile},
        {"CBF_ButtonStartRecord", CBF_ButtonStartRecord},
        {"CBF_ButtonStopRecord", CBF_ButtonStopRecord},
        {"CBF_ButtonStartTrigRec", CBF_ButtonStartTrigRec},
        {"CBF_ButtonStopTrigRec", CBF_ButtonStopTrigRec},
        {"CBF_ButtonManualRecord", CBF_ButtonManualRecord},
        {"CBF_EditSelectDataRec", CBF_EditSelectDataRec},
        {"CBF_EditInterval", CBF_EditInterval},
        {"CBF_EditRecVal", CBF_EditRecVal},
        {"CBF_ButtonShowGraph", CBF_ButtonShowGraph},
        {"CBF_ButtonGpClose", CBF_ButtonGpClose},
        {"CBF_EditSignal", CBF_EditSignal},
        // mean-value teach panel
        {"CBF_ButtonTeachMeanVal", CBF_ButtonTeachMeanVal},
        {"CBF_ButtonTpCapture", CBF_ButtonTpCapture},
        {"CBF_ButtonTpUndo", CBF_ButtonTpUndo},
        {"CBF_ButtonTpResetTable", CBF_ButtonTpResetTable},
        {"CBF_ButtonTpTeachToTable", CBF_ButtonTpTeachToTable},
        {"CBF_ButtonTpClose", CBF_ButtonTpClose},
        {"CBF_GridTpValues", CBF_GridTpValues},
        // calibration panel
        {"CBF_ButtonCalcCF", CBF_ButtonCalcCF},
        {"CBF_ButtonSendCF", CBF_ButtonSendCF},
        {"CBF_ButtonGetCF", CBF_ButtonGetCF},
        // teach table, table attributes, colour groups
        {"CBF_GridCtt", CBF_GridCtt},
        {"CBF_EditNo", CBF_EditNo},
        {"CBF_ButtonTeachDataTo", CBF_ButtonTeachDataTo},
        {"CBF_ButtonApplyFromAll", CBF_ButtonApplyFromAll},
        {"CBF_ButtonResetTable", CBF_ButtonResetTable},
        {"CBF_EditSetColor", CBF_EditSetColor},
        {"CBF_EditRow", CBF_EditRow},
        {"CBF_EditColorNumericRow", CBF_EditColorNumericRow},
        {"CBF_ButtonSetRowColor", CBF_ButtonSetRowColor},
        {"CBF_ButtonSaveArray", CBF_ButtonSaveArray},
        {"CBF_ButtonGetArray", CBF_ButtonGetArray},
        {"CBF_ButtonSetStartupArray", CBF_ButtonSetStartupArray},
        {"CBF_EditGridGroups", CBF_EditGridGroups},
        {"CBF_ButtonResetGroupTable", CBF_ButtonResetGroupTable},
    };
    for (const auto& [name, callback] : controls)
        AddCallback(t.controls, name, callback);
    // The link fills a separate table with its interface-panel callbacks. Each entry is then
    // merged through AddCallback, so a name that appears both in `controls` and in the link's
    // table throws instead of silently replacing one callback.
    plat::CallbackTable link;
    sensorlink::AddInterfacePanelCallbacks(link);
    for (const auto& [name, callback] : link.controls)
        AddCallback(t.controls, name, callback);
    // Controls whose only action is their help text on a right click.
    for (const char* name :
         {// parameter panel
          "CBF_SlidePower", "CBF_EditDynWinLoHi", "CBF_EditAverage", "CBF_EditIntlim", "CBF_EditHold",
          // data panel
          "CBF_DispX", "CBF_DispY", "CBF_DispINT", "CBF_DispRGB", "CBF_DispRED", "CBF_DispGREEN",
          "CBF_DispBLUE", "CBF_DispTemp", "CBF_DispStatus", "CBF_GraphRGB", "CBF_GraphData1",
          "CBF_GraphData2",
          // teach table
          "CBF_RadioInc",
          // mean-value teach panel
          "CBF_DispTpCounter", "CBF_EditTpTeachCtoWith", "CBF_EditTpValueCto", "CBF_EditTpTeachItoWith",
          "CBF_EditTpValueIto", "CBF_EditTpRowNo", "CBF_GridTpMean", "CBF_DispTpMaxDeltaXY",
          "CBF_DispTpMaxDeltaInt",
          // calibration panel
          "CBF_DispBars", "CBF_DispBarsRAW", "CBF_DispRawDelta", "CBF_EditSetValue", "CBF_EditMaxDelta",
          "CBF_EditCFR", "CBF_EditCFG", "CBF_EditCFB",
          // graph panel and 3-sides view
          "CBF_PanelGraphGraph", "CBF_Graph3SidesView",
          // recorder
          "CBF_DispRecordTime", "CBF_DispRecordedValues", "CBF_DispRemaining", "CBF_DispRecFile"})
        AddCallback(t.controls, name, CBF_HelpOnly);
    // The table is moved in only after every name has been added.
    plat::SetCallbackTable(std::move(t));
}

int StartUp(int argc, char** argv) {
    // Resets the whole module state to its defaults, so a second StartUp, for example from a test,
    // does not inherit handles or values from an earlier run.
    S = State{};
    // Fails with -1 before any panel is loaded. RegisterCallbacks is passed in here rather than
    // called directly.
    if (!sensorlink::StartProgram(argc, argv, LinkSetUp(), RegisterCallbacks)) return -1;
    // One entry per panel: where its handle goes, whether it loads with the main panel as parent,
    // and its resource number.
    struct Load {
        int* handle;
        bool child;
        int resource;
    };
    const Load loads[] = {
        {&S.mainpanel, false, MAINP},     {&S.parapanel, true, PARAP},
        {&S.ttpanel, true, TTP},          {&S.datapanel, true, DATAP},
        {&S.tapanel, true, TAP},          {&S.interfacepanel, true, INTERFACEP},
        {&S.grouppanel, true, PGROUP},    {&S.recpanel, true, RECP},
        {&S.calibpanel, true, CALIBP},    {&S.graphpanel, true, GRAPHP},
        {&S.teachpanel, false, TEACHP},   {&S.colbigpanel, false, COLBIGP},
        {&S.grpbigpanel, false, GRPBIGP}, {&S.p3sidesview, false, P3SIDESVIEW},
    };
    for (const Load& l : loads) {
        *l.handle = plat::LoadPanel(l.child ? S.mainpanel : 0, kPanelFile, l.resource);
        // The first panel that fails to load ends StartUp with -1. Handles of panels not reached
        // yet stay 0.
        if (*l.handle < 0) return -1;
    }
    for (int p :
         {S.parapanel, S.ttpanel, S.interfacepanel, S.tapanel, S.grouppanel, S.recpanel, S.calibpanel})
        plat::SetPanelPos(p, kTabChildTop, kTabChildLeft);
    plat::SetPanelPos(S.datapanel, kDataTop, kDataLeft);
    plat::SetPanelPos(S.graphpanel, kDataTop, kDataLeft);
    ShowChildPanel(2);
    plat::DisplayPanel(S.datapanel);
    plat::DisplayPanel(S.mainpanel);
    // Runs last, because InitAll reads table cells and panel values from the panels loaded and
    // placed above.
    InitAll();
    return 0;
}

void ShutDown() {
    sensorlink::EndLinkAndInterfacePanel();  // an open TCP conversation is ended, the port closed
    // Only the main panel and the four panels loaded without a parent are listed here. A handle of
    // 0 is skipped, which covers a StartUp that stopped before loading them.
    for (int p : {S.mainpanel, S.teachpanel, S.colbigpanel, S.grpbigpanel, S.p3sidesview})
        if (p > 0) plat::DiscardPanel(p);
    // Zeroing the handles makes a repeated ShutDown skip the discard. The child panel handles keep
    // their values.
    S.mainpanel = S.teachpanel = S.colbigpanel = S.grpbigpanel = S.p3sidesview = 0;
}

int WinMain(int argc, char** argv) {
    // RunProgram receives the start and end steps as functions; its result is WinMain's result.
    return sensorlink::RunProgram(argc, argv, StartUp, ShutDown);
}

// Sets up the run after the panels exist. The order matters: sizes and the link's frame settings,
// the RAM target, paths, boundary ramps, displays, branding, then panel values, the teach-table
// layout, the start-up table, and finally the first connect.
void InitAll() {
    // L is the link's global state; InitAll sets its frame size, sync word, first order and TCP
    // flag here.
    auto& L = sensorlink::g;
    // These sizes repeat the defaults of State, and S.anzdata is set to the same 16.
    S.anzpara = kAnzpara;
    L.anzframe = SensorFrame::kWords;
    S.anzdata = 16;
    S.anzVec = kAnzVec;
    S.anzOut = kAnzOut;
    L.tcpcon = 0;
    L.sync = SensorFrame::kRequestSync;
    L.order = SendParametersOrder;
    // The selectors show the target from the start, whatever the panel file holds.
    SelectRamTarget();
    S.poll = 0;
    // The group table's current active cell becomes the starting value of oldCell.
    plat::GetActiveTableCell(S.grouppanel, PGROUP_TABLE, &S.oldCell);

    S.proj_dir = plat::GetProjectDir();
    sensorlink::BuildSettingsPaths(S.proj_dir);
    // The start-up attribute file lives in the project directory. file_name starts as that
    // directory until a file is chosen.
    S.colorArrayStartupFileName = plat::JoinPath(S.proj_dir, kStartupFile);
    S.file_name = S.proj_dir;

    // The boundary line's two ramps are computed once and copied into S for the data graphs.
    const BoundaryLine boundary = MakeBoundaryLine();
    S.xramp = boundary.xramp;
    S.yramp = boundary.yramp;

    DispVis();
    InitMeanTeach();
    // The logo and title are placed on the main panel's branding decoration and picture controls,
    // with the program directory passed along for its files.
    branding::BrandingConfig b;
    b.panel = S.mainpanel;
    b.decoration = MAINP_BRANDING;
    b.picture = MAINP_LOGO;
    b.title = kTitle;
    b.variant0TitleLeft = 280;
    b.programDir = S.proj_dir;
    branding::SetUpBranding(b);
    branding::ShowLogo(5);
    GetPanelValues();  // the panel file's values until the sensor's are read
    // Records the teach-table layout for calcmode as it stands after GetPanelValues.
    S.shownLayout.Applied(S.calcmode);
    // The start-up table is loaded before ConnectTheLink, so the first connect finds the panels,
    // paths and tables already filled.
    StartupTableLoad();
    ConnectTheLink();
}

}  // namespace colourscope
