// QvHuex3V63, the colour-sensor scope: the program's module state and its working functions and
// callbacks, one file per concern:
//   qvhuex.cpp       start-up, callback table, end
//   navigation.cpp   child panels, button lock, transfer target, SEND / GET / GO / STOP, sensor ID
//   connection.cpp   the link set-up, the first connect, the interface panel's TRY and ACCEPT (CONNECT
//                    and DISCARD are the link's own, in link/gui.cpp, set up here)
//   frames.cpp       the request builder and reply unpacking on the link's buffers
//   transfers.cpp    SendPara, GetPara, the live loop, the line check
//   parameters.cpp   the parameter panel, its rules, the calculation-mode change, the parameter file
//   live_displays.cpp  the data panel's displays per frame, their names and visibility
//   live_graphs.cpp  the data panel's graphs per frame and their static content
//   teach_table.cpp  TEACH DATA TO, APPLY FROM ALL, RESET TABLE
//   table_attributes.cpp  row colours and texts, attribute files, the start-up file
//   colour_groups.cpp  the group table's check and reset
//   help.cpp         help texts on right click, and the callbacks whose panels come later
//   mean_teach.cpp   the mean-value teach panel: captures, means, deviations, TEACH TO TABLE
//   calibration.cpp  the white-light calibration, its factors and the cube-root table
//   recorder.cpp     the data recorder and its record file
//   graph_panel.cpp  the graph panel: one graph per recorded signal
//   three_sides.cpp  the 3-sides view of the calculation modes 2 and 3
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "colour-scope/core/colourcore.h"
#include "colour-scope/core/recording.h"
#include "colour-scope/ids.h"
#include "link/link.h"
#include "platform/ui/ui.h"

namespace colourscope {

// Transfer targets of SEND and GET.
constexpr int RAM = 1;
constexpr int EEPROM = 2;
constexpr int DATFILE = 3;

inline constexpr const char* kTitle = "QV-HUEX3-Scope V6.3";
inline constexpr int kSensorIdMax = 99;  // characters of the sensor identification

// Time limits (seconds).
inline constexpr double kReplyLimit = 3.0;         // every reply
inline constexpr double kTcpVersionLimit = 5.0;    // the version reply over TCP
inline constexpr double kSettlePause = 0.1;        // before the version request
inline constexpr double kStorePause = 0.5;         // after the EEPROM store order
inline constexpr int kLivePauseMs = 10;            // between live frames, no events
inline constexpr int kTabButtonColour = 0xE0E0E0;  // tab buttons of hidden child panels
inline constexpr int kShownTabButtonColour = 0xC0C0C0;

// The program's module state, alive for the whole run. The parameter variables (power, pmode, ...,
// ctt, groupbuf) and the measurement variables (dataR, ...) keep their names as members.
struct State : ParameterVars, Measurement {
    // panel handles
    int mainpanel = 0, parapanel = 0, ttpanel = 0, datapanel = 0, tapanel = 0, interfacepanel = 0,
        grouppanel = 0, recpanel = 0, calibpanel = 0, graphpanel = 0, teachpanel = 0, colbigpanel = 0,
        grpbigpanel = 0, p3sidesview = 0;

    // sizes and flags
    std::uint16_t anzpara = kAnzpara;
    std::uint16_t anzdata = 16;
    std::uint16_t anzVec = kAnzVec;
    std::uint16_t anzOut = kAnzOut;
    std::uint16_t target = RAM;
    std::uint16_t poll = 0;  // 1 while the live loop runs

    // the word block and the last data reply
    ParaWords pp{};
    FrameWords databuf{};
    CalibrationFactors cf{1024, 1024, 1024};
    CubeRootTable data3rdRoot{};

    // the boundary line X + Y = 4095 of the data graphs
    std::array<std::uint16_t, 4096> xramp{}, yramp{};

    // paths
    std::string proj_dir;
    std::string colorArrayStartupFileName;
    std::string file_name;  // the last parameter or attribute file chosen

    plat::Point oldCell{1, 1};  // the group table's active cell
    TeachTableLayout shownLayout =
        TeachTableLayout(kCalcXyInt);  // the layout the teach table on the panel is in
    RowColours qvhuexarr = DefaultRowColours();

    // live displays
    int rgbcolor = 0;
    std::uint16_t source = 0;
    GraphBuffers graph;

    char sensorId[kSensorIdMax + 1] = {};

    // data recorder
    std::uint16_t zeitint = 0;   // record interval, seconds
    std::uint16_t anzwerte = 0;  // values to record in mode 0
    std::uint16_t otcrec = 0;    // lines recorded in mode 0, or manual lines in mode 2
    std::uint16_t reczeit = 0;
    double recstart = 0;      // Timer() at the start of the current timed request
    std::string recordError;  // why the record file could not be written in this run ("" when it was)

    // graph panel: the two-point buffers and the joined segments of each signal with the plot
    // that shows the last piece
    PanelGraph panelGraph;
    std::array<PanelLine, kPanelSignals> panelLines;
    std::array<int, kPanelSignals> panelLinePlot{};

    // true while a transfer holds the button lock (a connect, SEND, GET, GO, the calibration's and
    // the recorder's transfers, a calculation-mode change): BeginTransfer refuses a second hold
    bool transferHeld = false;

    // mean-value teach: the means as last computed (meanr, meang, meanb, meanx, meany, meanint)
    MeanValues tpMeans;
    // white-light calibration: the averaged raw values and spread, the spread of the last frame,
    // and the set value and largest spread taken when the factors were computed
    CalibMeans calibMeans;
    std::uint16_t deltaraw = 0;
    std::uint16_t setvalue = 0, maxdelta = 0;
};

extern State S;

// ---- start-up and end (qvhuex.cpp) ----
// The program entry (sensorlink::RunProgram with StartUp and ShutDown): -1 when the engine or a
// panel cannot be loaded.
int WinMain(int argc, char** argv);
// Start-up up to the event loop (engine, panels, InitAll); -1 on failure. Used by WinMain and tests.
int StartUp(int argc = 0, char** argv = nullptr);
// What follows the event loop: TCP conversation ended, panels discarded.
void ShutDown();
void RegisterCallbacks();
void InitAll();

// ---- navigation (navigation.cpp) ----
void ShowChildPanel(int n);
void SetButtonsDimmed(int dim);
// A transfer holds the button lock for its whole run: BeginTransfer dims the lock's controls (the
// link's among them) and returns true; it returns false, changing nothing, while another transfer
// holds the lock or once a close of the program was asked for. EndTransfer ends the hold and undims
// them.
bool BeginTransfer();
void EndTransfer();
bool TransferRunning();
// A transfer's bracket: `work` runs between BeginTransfer and EndTransfer. False, running nothing,
// when BeginTransfer refuses the lock.
bool RunTransfer(const std::function<void()>& work);
// Sets `poll` for a live or recording loop about to start: 1, or 0 once a close of the program was
// asked for, so that no loop starts after it.
void StartLoop();
// The three selectors and `target` to RAM.
void SelectRamTarget();

// ---- link (connection.cpp) ----
// The sensor link's set-up for this program: status fields on the data panel, its own line check,
// the connection child panel, a running live loop ended before a port opens, by a time-out report
// and by CONNECT, and DISCARD's reconnect under the button lock (refused while a transfer holds it).
sensorlink::LinkConfig LinkSetUp();
void ConnectTheLink();  // the link's part of InitAll: history, settings, connect

// ---- frames (frames.cpp) ----
bool FillTxBuf(std::uint16_t order, std::uint16_t start, std::uint16_t address, std::uint16_t count);
void GetRxBufPara();
void GetRxBufData();

// ---- transactions (transfers.cpp) ----
void SendPara();
// True when every frame arrived and the set was applied to the panels.
bool GetPara();
void Befehl3plus4(std::uint16_t orderAsked, std::uint16_t rowAsked);
void GetData();
void GetDataFrame();
void StopAutoSend();
void CheckComLine();

// ---- parameter panel and file (parameters.cpp) ----
void GetPanelValues();
void SetPanelValues();
void InitPanelCtrlAttr();
void InitPowerMode();
void InitEvalMode();
void InitCalcMode();
void InitExteach();
void InitTrigger();
void InitMaxVecNo();
void InitColorGroups();
void SortTableTolerance();
void ApplyLoadedSet();
void SendParaToFile();
void ReadParaFromFile();
void StartupTableLoad();
void SetRowColourCells();
void InitTeachPanel();

// ---- live displays (live_displays.cpp) ----
void SetPanelData();
void InitGraphBuffers();
void DispVis();
void SetDispNames();
void SetPanelCalibData();
void InitGraphs();
void InitGraphInt2();
void ShowGraph();

// ---- mean-value teach (mean_teach.cpp) ----
void InitMeanTeach();  // at start-up: counter and cells to 0
void CaptureFrame();
void UndoCapture();
void ResetTpTable();
void CalcMeanValues();
void CalcMaxDelta();
// False (with a message) when nothing was captured or the row number is not a teach row.
bool TeachToTable();
// The teach table's row r (0..14) as the panel shows it, and writing it there.
TeachRow GetTeachTableRowCells(int row);
void SetTeachTableRowCells(int row, const TeachRow& values);

// ---- white-light calibration (calibration.cpp) ----
// How the averaging and the checks of CALCULATE ended: passed; not calculated because the
// technician said No or a check refused the values (the link is fine); failed on the link (a frame
// was missing or foreign, and the time-out report was given); or abandoned because a close of the
// program was asked for (the frame then awaited came in or timed out, nothing was computed).
enum class CalcOutcome { Passed, Refused, LinkFailed, Abandoned };
CalcOutcome CalcCF();
// Each returns true when it completed: the checks passed, the echo came back, the reply was the
// sensor's factors.
bool SetCF();
bool SendCF();
bool GetCF();
// Fills data3rdRoot (Calc3rdRoot of the core) and writes it to the sensor.
bool Send3rdRoot();
void GetCalibData();

// ---- teach table (teach_table.cpp) ----
void TeachDataTo();
void ApplyFromAll();
void ResetTable();

// ---- table attributes (table_attributes.cpp) ----
// Row `row` (0..14) takes `colour` (0..0xFFFFFF) in its three colour cells and in qvhuexarr;
// anything else is ignored.
void ColourRow(int row, int colour);
void InitSrcPanel();
void SetRowColor();
void SaveTableSettings();
void GetTableSettings();
void SetStartupArray();
// A loaded attribute file into qvhuexarr, the row texts and the colour cells.
void ApplyTableAttributes(const TableAttributesLoad& l);

// ---- colour groups (colour_groups.cpp) ----
// The entered group number of cell (column, row), 1-based, checked against the output mode.
void CheckGroupCell(int column, int row);
void ResetGroupTable();

// ---- data recorder (recorder.cpp) ----
void InitRecordPanel();
// The recorder's tab button: the panel in its mode, the record time in mode 0.
void PrepareRecordPanel();
void CalcRecTime();
void SelRecFile();
void Record();
void RecordFrame();
void SlowDown();
void TriggeredRecord();
void RecordManually();
inline constexpr const char* kFileSavedText = "File has been saved!";

// ---- graph panel (graph_panel.cpp) ----
void InitPanelGraph();
void SetPanelGraphData();
void SetGraphVisible();

// ---- 3-sides view (three_sides.cpp) ----
void ShowGraph3SidesView();
// The live loops' hook: the 3-sides view follows every frame in the calculation modes 2 and 3.
void ShowGraph3SidesViewInCalcModes();

// ---- help (help.cpp) ----
// Shows the control's help text in its popup; false when it has none.
bool ShowHelp(int panel, int control);
// Resource number of a panel handle (0 when unknown).
int ResourceOf(int panelHandle);
// A callback that only shows its control's help text on a right click.
int CBF_HelpOnly(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_PanelNoAction(int panel, int event, void* cbd, int e1, int e2);
// The callback of a control that commits or gives its help: `action` on EVENT_COMMIT, the help text
// on EVENT_RIGHT_CLICK, nothing else; returns 0.
int OnCommit(int panel, int control, int event, const std::function<void()>& action);
// The outcome of an action in a message, unless the program is ending: a message opened after a
// close was asked for would vanish at once.
void TellOutcome(const std::string& title, const std::string& text);
// Adds a callback to the table under its name. A name registered before is a fault of the program's
// table and throws std::logic_error naming it, instead of dropping one of the two callbacks.
void AddCallback(std::map<std::string, plat::CtrlCallbackPtr>& table, const std::string& name,
                 plat::CtrlCallbackPtr callback);
void AddCallback(std::map<std::string, plat::PanelCallbackPtr>& table, const std::string& name,
                 plat::PanelCallbackPtr callback);

// ---- callbacks ----
int CBF_MAINP(int panel, int event, void* cbd, int e1, int e2);
int CBF_COLBIGP(int panel, int event, void* cbd, int e1, int e2);
int CBF_GRPBIGP(int panel, int event, void* cbd, int e1, int e2);
int CBF_BigDisplay(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonPara(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonTeachTable(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonColorGroups(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonRecorder(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonCalibrate(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonTableAttr(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonSend(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonGet(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonGo(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonStop(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_SelectRAM(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_SelectEEPROM(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_SelectFILE(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditID(int panel, int control, int event, void* cbd, int e1, int e2);

int CBF_ButtonTryToConnect(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonAccept(int panel, int control, int event, void* cbd, int e1, int e2);

int CBF_EditPmode(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditMaxcolNo(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditOutmode(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_Evalmode(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_Calcmode(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditExteach(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditTrigger(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditColorGroups(int panel, int control, int event, void* cbd, int e1, int e2);

int CBF_SelectSource(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_DispCOL(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_DispGroup(int panel, int control, int event, void* cbd, int e1, int e2);

int CBF_ButtonTeachMeanVal(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonTpCapture(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonTpUndo(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonTpResetTable(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonTpTeachToTable(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonTpClose(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_GridTpValues(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_TEACHP(int panel, int event, void* cbd, int e1, int e2);

int CBF_ButtonCalcCF(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonSendCF(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonGetCF(int panel, int control, int event, void* cbd, int e1, int e2);

int CBF_GridCtt(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditNo(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonTeachDataTo(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonApplyFromAll(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonResetTable(int panel, int control, int event, void* cbd, int e1, int e2);

int CBF_EditSetColor(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditRow(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditColorNumericRow(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonSetRowColor(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonSaveArray(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonGetArray(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonSetStartupArray(int panel, int control, int event, void* cbd, int e1, int e2);

int CBF_EditGridGroups(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonResetGroupTable(int panel, int control, int event, void* cbd, int e1, int e2);

int CBF_RECP(int panel, int event, void* cbd, int e1, int e2);
int CBF_ButtonSelRecFile(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonStartRecord(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonStopRecord(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonStartTrigRec(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonStopTrigRec(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonManualRecord(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditSelectDataRec(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditInterval(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditRecVal(int panel, int control, int event, void* cbd, int e1, int e2);

int CBF_ButtonShowGraph(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonGpClose(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditSignal(int panel, int control, int event, void* cbd, int e1, int e2);

int CBF_P3SIDESVIEW(int panel, int event, void* cbd, int e1, int e2);

}  // namespace colourscope
