// Panel and control numbers of VarodyneV10.uir. A test checks that the panel file agrees.
#pragma once

namespace v10 {

inline constexpr const char* kPanelFile = "VarodyneV10.uir";

// panels (resource numbers)
constexpr int DATAP1 = 1;  // three channels: types 100, 200
constexpr int DATAP2 = 2;  // three channels: type 300
constexpr int DATAP3 = 3;  // six channels: type 400
constexpr int DATAP4 = 4;  // three channels: type 500
constexpr int DATAP5 = 5;  // three channels: type 600
constexpr int INTERFACEP = 6;
constexpr int MAINP = 7;

// main panel
constexpr int MAINP_SENSOR = 2;  // sensor-type ring
constexpr int MAINP_SERVER = 3;
constexpr int MAINP_COMPORT = 4;
constexpr int MAINP_STATUS = 5;
constexpr int MAINP_PICTURE = 9;
constexpr int MAINP_DECORATION = 10;
constexpr int MAINP_CONNECT = 11;

// interface panel
constexpr int INTERFACEP_PROTOCOL = 2;
constexpr int INTERFACEP_SERVER = 3;
constexpr int INTERFACEP_COMPORT = 4;
constexpr int INTERFACEP_PORT = 5;
constexpr int INTERFACEP_TRY = 6;
constexpr int INTERFACEP_STATUS = 7;
constexpr int INTERFACEP_ACCEPT = 8;
constexpr int INTERFACEP_DISCARD = 9;

// The three-channel data panels DATAP1, DATAP2, DATAP4, DATAP5 carry the same controls under the
// same numbers (in the panel file named DATAP1_..., DATAP2_..., ...).
constexpr int DATAP_COEF_FIRST = 5;  // red x^4, x^3, x^2, x, constant; green 10..14; blue 15..19
constexpr int DATAP_COEF_LAST = 19;
constexpr int DATAP_TEMP = 24;
constexpr int DATAP_CURVE_FIRST = 25;     // curve value at T: red, green, blue
constexpr int DATAP_SETPOINT_FIRST = 28;  // set point: red, green, blue
constexpr int DATAP_CFCHART_BLUE = 34;
constexpr int DATAP_CFCHART_GREEN = 36;
constexpr int DATAP_SAVELED = 37;
constexpr int DATAP_CFCHART_RED = 38;
constexpr int DATAP_SAVESTATUS = 39;
constexpr int DATAP_CFCHART_ALL = 40;
constexpr int DATAP_CHART_BLUE = 41;
constexpr int DATAP_CHART_GREEN = 42;
constexpr int DATAP_CHART_RED = 44;
constexpr int DATAP_CHART_ALL = 45;
constexpr int DATAP_PROGRESS = 46;
constexpr int DATAP_CALCCURVES = 47;
constexpr int DATAP_SHOWRED = 48;
constexpr int DATAP_SHOWGREEN = 49;
constexpr int DATAP_SHOWBLUE = 50;
constexpr int DATAP_CALCCALIB = 51;
constexpr int DATAP_SHOWCFRED = 52;
constexpr int DATAP_SHOWCFGREEN = 53;
constexpr int DATAP_SHOWCFBLUE = 54;
constexpr int DATAP_SEND = 55;
constexpr int DATAP_SAVEEQU = 56;
constexpr int DATAP_GETEQU = 57;

// the six-channel data panel DATAP3
constexpr int DATAP3_COEF_FIRST = 5;  // red, green, blue, Ref, Dir, Dif: five each, x^4 first
constexpr int DATAP3_COEF_LAST = 34;
constexpr int DATAP3_TEMP = 36;
constexpr int DATAP3_CURVE_FIRST = 37;     // curve value at T of the six channels: 37..42
constexpr int DATAP3_SETPOINT_FIRST = 43;  // set points: 43..48
constexpr int DATAP3_SAVELED = 50;
constexpr int DATAP3_SAVESTATUS = 51;
constexpr int DATAP3_PROGRESS = 53;
constexpr int DATAP3_CFCHART = 55;
constexpr int DATAP3_CHART = 56;
constexpr int DATAP3_SEND = 57;
constexpr int DATAP3_SAVEEQU = 58;
constexpr int DATAP3_GETEQU = 59;
constexpr int DATAP3_CALCCURVES = 60;
constexpr int DATAP3_CALCCALIB = 61;

// Coefficient field of channel c (0-based) and power p (4 .. 0), on either kind of panel.
constexpr int CoefCtrl(int channel, int power) {
    return DATAP_COEF_FIRST + 5 * channel + (4 - power);
}

}  // namespace v10
