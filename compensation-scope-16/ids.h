// Panel and control numbers of VarodyneV16.uir. A test checks that the panel file agrees.
#pragma once

namespace v16 {

inline constexpr const char* kPanelFile = "VarodyneV16.uir";

// panels (resource numbers)
constexpr int INTERFACEP = 1;
constexpr int MAINP = 2;

// interface panel
constexpr int INTERFACEP_PROTOCOL = 2;
constexpr int INTERFACEP_SERVER = 3;
constexpr int INTERFACEP_COMPORT = 4;
constexpr int INTERFACEP_BAUDRATE = 5;
constexpr int INTERFACEP_PORT = 6;
constexpr int INTERFACEP_TRY = 7;
constexpr int INTERFACEP_STATUS = 8;
constexpr int INTERFACEP_ACCEPT = 9;

// main panel
constexpr int MAINP_COEF_FIRST = 6;  // channel c (1..6): 5c+1 .. 5c+5 = x^4, x^3, x^2, x, constant
constexpr int MAINP_COEF_LAST = 35;
constexpr int MAINP_SETPOINT = 38;
constexpr int MAINP_REF_FIRST = 39;  // reference of channel c: 38 + c
constexpr int MAINP_UPLOADLED = 46;
constexpr int MAINP_UPLOADSTATUS = 47;
constexpr int MAINP_PROGRESS = 49;
constexpr int MAINP_SENSOR = 50;
constexpr int MAINP_SERVER = 51;
constexpr int MAINP_COMPORT = 52;
constexpr int MAINP_STATUS = 53;
constexpr int MAINP_TABDATA = 57;  // 14 pages: data 1..6, data all, curve 1..6, curves all
constexpr int MAINP_TABCF = 58;    // 7 pages: factors 1..6, factors all
constexpr int MAINP_CONNECT = 59;
constexpr int MAINP_LOAD = 60;
constexpr int MAINP_CALCCURVES = 61;
constexpr int MAINP_CALCCALIB = 62;
constexpr int MAINP_SEND = 63;
constexpr int MAINP_SAVEEQU = 64;
constexpr int MAINP_GETEQU = 65;
constexpr int MAINP_RESETCOEF = 66;

// every tab page
constexpr int PAGE_GRAPH = 2;
constexpr int PAGE_ORDER = 3;  // pages 0..5 of the data tab: polynomial order of that channel

constexpr int CoefCtrl(int channel, int power) {
    return 5 * channel + 1 + (4 - power);
}
constexpr int RefCtrl(int channel) {
    return 38 + channel;
}

}  // namespace v16
