// VarodyneV16, the temperature-compensation scope 1.6: start-up, main panel, graphs and callbacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compensation-scope-16/core/v16core.h"
#include "compensation-scope-16/ids.h"
#include "link/link.h"

namespace v16 {

// The program's module state, alive for the whole run.
struct State {
    int mainpanel = 0;
    int interfacepanel = 0;
    int tabDatPanel[7] = {};
    int tabTlPanel[7] = {};
    int tabCfPanel[7] = {};
    std::uint16_t xAxis[100] = {};
    std::string proj_dir;
    std::string file_name;     // last equation file; starts as the program directory
    std::string dataFileName;  // last data file; starts as the program directory
    SensorProfile profile;     // the sensor type in force

    DataFileStore store;      // the rows of the last data file
    Curves dataCurve{};       // curve of each channel over the temperature index 0..99
    CfTables dataCf{};        // correction factors of each channel
    SetPointResult setPoint;  // the last reference values with what did not fit
    CfResult cf;              // the last factor tables' values that did not fit
    bool uploading = false;   // SEND is writing the tables into the sensor
};

extern State S;

inline constexpr int plotColor[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0x606060, 0x909090};
inline constexpr const char* kTitle = "VARODYNE-Scope V1.6";
inline constexpr const char* kSensorHelp = "Select the sensor for temperature compensation.";

// The program entry (sensorlink::RunProgram with StartUp and ShutDown): -1 when the engine or a
// panel cannot be loaded.
int WinMain(int argc, char** argv);
// Start-up up to the event loop (engine, the main and connection panels, title, InitAll); -1 on
// failure. Used by WinMain and tests.
int StartUp(int argc = 0, char** argv = nullptr);
// What follows the event loop (comp::EndScope).
void ShutDown();
void RegisterCallbacks();
// The x values, the tab pages and the program's file names, then the link's start and first connect.
void InitAll();
// The sensor link's set-up for this program: its status fields and displays, the interface panel's
// controls (with the baud-rate ring, so a five-line settings file), echo limit 2.0 s, and
// SetChildPanel after every complete version reply.
sensorlink::LinkConfig LinkSetUp();

void ClearDataGraphs();
void ClearCurveGraphs();
void ClearCfGraphs();

// Link hooks: recognition after a version reply, and applying the profile of the ring's type.
void SetChildPanel();
void ShowChildPanel();

// Data file, fit, curves, set point and factors.
void ReadDataFile();
void PlotDataFile();
void CalcPolyFit();
void CalcCurves();
void CalcSetPoint();
void CalcCfCurves();
// SEND's calculation: the curves, the set point and the tables from the coefficient fields and the
// set-point field (PrepareUpload), shown as CalcCurves and CalcCfCurves show them; the plan to
// send, or why nothing may be sent.
UploadPlanResult CalcUpload();
// The upload of the tables: true when every frame was echoed.
bool SendParaData(const UploadPlan& plan);
// What refuses a click while the tables are written, and so is dimmed meanwhile: SEND (one request
// at a time); LOAD DATA FILE, SAVE and LOAD EQUATION (their file dialogues would hold the upload up);
// CALC CURVES, CALC FACTORS, RESET COEFF., the set point, the coefficient fields and the polynomial
// orders (the panel keeps showing what is sent); the sensor-type ring (the type stays the one whose
// tables are sent); CONNECT, the connection panel's ACCEPT and the link's controls with TRY (the
// link stays as it is).
std::vector<sensorlink::PanelControl> UploadBusyControls();
// What refuses a click while a connect awaits the sensor's version, and so is dimmed meanwhile: SEND.
std::vector<sensorlink::PanelControl> ConnectBusyControls();

// CBF_MAINP and CBF_DispStatus are the compensation scopes' shared ones (compensation/scope.h).
int CBF_Graph_Dat(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_Graph_TL(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_TabData(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_TabCalCurve(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditSelectSensor(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditTemp(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditPotence(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_LoadDataFile(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonCalcCurves(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonCalcCalib(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonSendCF(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonSaveEquation(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonGetEquation(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonResetCoeff(int panel, int control, int event, void* cbd, int e1, int e2);

}  // namespace v16
