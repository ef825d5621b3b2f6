// VarodyneV10, the temperature-compensation scope 1.0: start-up, sensor recognition, the five data
// panels with their calculations, equation files and uploads, and the connection panel's kept
// settings.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "compensation-scope-10/core/data_panels.h"
#include "compensation-scope-10/core/sensor_types.h"
#include "compensation-scope-10/core/upload_layout.h"
#include "compensation-scope-10/ids.h"
#include "link/link.h"

namespace v10 {

// Where the controls of a data panel are: the same numbers on the four three-channel panels, others
// on the six-channel panel.
struct PanelIds {
    int channels;
    int coefFirst, temp, curveFirst, setPointFirst;
    int saveLed, saveStatus, progress;
    int chartAll, cfChartAll;
    std::array<int, 3> chart, cfChart;  // red, green, blue (three-channel panels only)
    int send, saveEqu, getEqu, calcCurves, calcCalib;
};
inline constexpr PanelIds kThreeChannelIds = {kThreeChannels,
                                              DATAP_COEF_FIRST,
                                              DATAP_TEMP,
                                              DATAP_CURVE_FIRST,
                                              DATAP_SETPOINT_FIRST,
                                              DATAP_SAVELED,
                                              DATAP_SAVESTATUS,
                                              DATAP_PROGRESS,
                                              DATAP_CHART_ALL,
                                              DATAP_CFCHART_ALL,
                                              {DATAP_CHART_RED, DATAP_CHART_GREEN, DATAP_CHART_BLUE},
                                              {DATAP_CFCHART_RED, DATAP_CFCHART_GREEN, DATAP_CFCHART_BLUE},
                                              DATAP_SEND,
                                              DATAP_SAVEEQU,
                                              DATAP_GETEQU,
                                              DATAP_CALCCURVES,
                                              DATAP_CALCCALIB};
inline constexpr PanelIds kSixChannelIds = {
    kSixChannels,      DATAP3_COEF_FIRST, DATAP3_TEMP,     DATAP3_CURVE_FIRST, DATAP3_SETPOINT_FIRST,
    DATAP3_SAVELED,    DATAP3_SAVESTATUS, DATAP3_PROGRESS, DATAP3_CHART,       DATAP3_CFCHART,
    {0, 0, 0},         {0, 0, 0},         DATAP3_SEND,     DATAP3_SAVEEQU,     DATAP3_GETEQU,
    DATAP3_CALCCURVES, DATAP3_CALCCALIB};
// The controls of data panel n (1..5).
const PanelIds& IdsOf(int n);

// The program's module state, alive for the whole run.
struct State {
    int mainpanel = 0;
    int interfacepanel = 0;
    std::array<int, 6> datapanel{};  // datapanel[1] .. datapanel[5]; [0] unused
    SensorTypeCode selSensor = 0;    // the type whose data panel is in use; 0: none
    std::string proj_dir;
    std::string file_name;  // the path last chosen in an equation-file popup
    WorkingData work;       // coefficients, curves and factor tables of all data panels

    bool uploading = false;  // a SEND is writing tables into the sensor
};

extern State S;

inline constexpr const char* kTitle = "VARODYNE-Scope V1.0";
inline constexpr const char* kSensorHelp = "Select the sensor for temperature compensation.";
inline constexpr int kLedBusy = 0xFF0000;
inline constexpr int kLedIdle = 0xE0E0E0;
inline constexpr double kErasePause = 0.2;  // seconds after each erase frame

// ---- start-up and end (varodyne10.cpp) ----
// The program entry (sensorlink::RunProgram with StartUp and ShutDown): -1 when the engine or a
// panel cannot be loaded.
int WinMain(int argc, char** argv);
// Start-up up to the event loop (engine, the main, five data and connection panels, InitAll); -1 on
// failure. Used by WinMain and tests.
int StartUp(int argc = 0, char** argv = nullptr);
// What follows the event loop (comp::EndScope).
void ShutDown();
void RegisterCallbacks();
// The program's start values, the branding, then the link's start and first connect.
void InitAll();
// The sensor link's set-up for this program: status MAINP 5, COM-port display 4, server display 3,
// the interface panel without a baud-rate ring (four-line settings file), echo limit 2.0 s, and
// SetChildPanel after every complete version reply.
sensorlink::LinkConfig LinkSetUp();
// The branding of the main panel (decoration 10, picture 9, this program's title).
void SetUpBranding();

// Recognition after a version reply, and the data panel of the ring's type.
void SetChildPanel();
void ShowChildPanel();

// ---- data panels (data_panels.cpp): n is the data panel, 1..5 ----
void CalcCurvesDataP(int n);
// The set points at T; the values that did not fit 16 bits (shown as 0 or 65535).
std::vector<RangeIssue> CalcSetPointDataP(int n);
// The factor tables from the set points the panel shows; the values that did not fit.
std::vector<RangeIssue> CalcCfCurvesDataP(int n);
// The whole send sequence of SEND: status, recalculation, refusal or upload, verdict.
void SendSequence(int n);
void SaveEquation(int n);
void GetEquation(int n);
// Shows one chart of a set and hides the others.
void ShowOnly(int n, int show, std::initializer_list<int> hide);

// ---- uploads (upload.cpp) ----
// Writes the panel's tables into the sensor; true only when every frame was echoed.
bool SendParaDataP(int n);
// What refuses a click while data panel n writes its tables, and so is dimmed meanwhile: the panel's
// SEND (one request at a time), its CALC CURVES, CALC FACTORS, SAVE and LOAD EQUATION and T (what is
// sent stays what the panel shows), the sensor-type ring (the panel stays in front), CONNECT and the
// connection panel's TRY and DISCARD (the link stays as it is).
std::vector<sensorlink::PanelControl> UploadBusyControls(int n);
// What refuses a click while a connect awaits the sensor's version, and so is dimmed meanwhile: SEND
// on every data panel, and TRY and DISCARD.
std::vector<sensorlink::PanelControl> ConnectBusyControls();

// ---- callbacks ----
// CBF_MAINP and CBF_DispStatus are the compensation scopes' shared ones (compensation/scope.h).
int CBF_EditSelectSensor(int panel, int control, int event, void* cbd, int e1, int e2);

#define V10_DATAPANEL_CALLBACKS(N)                                                                      \
    int CBF_DATAP##N(int panel, int event, void* cbd, int e1, int e2);                                  \
    int CBF_DataP##N##ButtonSendCF(int panel, int control, int event, void* cbd, int e1, int e2);       \
    int CBF_DataP##N##ButtonSaveEquation(int panel, int control, int event, void* cbd, int e1, int e2); \
    int CBF_DataP##N##ButtonGetEquation(int panel, int control, int event, void* cbd, int e1, int e2);  \
    int CBF_DataP##N##ButtonCalcCurves(int panel, int control, int event, void* cbd, int e1, int e2);   \
    int CBF_DataP##N##ButtonCalcCalib(int panel, int control, int event, void* cbd, int e1, int e2);    \
    int CBF_DataP##N##EditTemp(int panel, int control, int event, void* cbd, int e1, int e2);
#define V10_SHOW_CALLBACKS(N)                                                                          \
    int CBF_DataP##N##ButtonShowRed(int panel, int control, int event, void* cbd, int e1, int e2);     \
    int CBF_DataP##N##ButtonShowGreen(int panel, int control, int event, void* cbd, int e1, int e2);   \
    int CBF_DataP##N##ButtonShowBlue(int panel, int control, int event, void* cbd, int e1, int e2);    \
    int CBF_DataP##N##ButtonShowCfRed(int panel, int control, int event, void* cbd, int e1, int e2);   \
    int CBF_DataP##N##ButtonShowCfGreen(int panel, int control, int event, void* cbd, int e1, int e2); \
    int CBF_DataP##N##ButtonShowCfBlue(int panel, int control, int event, void* cbd, int e1, int e2);

V10_DATAPANEL_CALLBACKS(1)
V10_DATAPANEL_CALLBACKS(2)
V10_DATAPANEL_CALLBACKS(3)
V10_DATAPANEL_CALLBACKS(4)
V10_DATAPANEL_CALLBACKS(5)
V10_SHOW_CALLBACKS(1)
V10_SHOW_CALLBACKS(2)
V10_SHOW_CALLBACKS(4)
V10_SHOW_CALLBACKS(5)
#undef V10_DATAPANEL_CALLBACKS
#undef V10_SHOW_CALLBACKS

}  // namespace v10
