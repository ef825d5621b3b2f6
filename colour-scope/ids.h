// Panel and control numbers of QvHuex3V63.uir. A test checks that the panel file agrees, control by
// control and kind by kind, and that the file holds nothing this header does not name.
#pragma once

namespace colourscope {

inline constexpr const char* kPanelFile = "QvHuex3V63.uir";

// panels (resource numbers), in the order the program loads them
constexpr int MAINP = 7;
constexpr int PARAP = 9;
constexpr int TTP = 14;
constexpr int DATAP = 3;
constexpr int TAP = 12;
constexpr int INTERFACEP = 6;
constexpr int PGROUP = 10;
constexpr int RECP = 11;
constexpr int CALIBP = 1;
constexpr int GRAPHP = 4;
constexpr int TEACHP = 13;
constexpr int COLBIGP = 2;
constexpr int GRPBIGP = 5;
constexpr int P3SIDESVIEW = 8;

// Where the child panels sit in MAINP: the seven tab child panels share one place, DATAP and GRAPHP
// share the place beside them.
constexpr int kTabChildTop = 119;
constexpr int kTabChildLeft = 8;
constexpr int kDataTop = 63;
constexpr int kDataLeft = 288;

// ---- main panel (MAINP) ----
// Tab buttons: child panel n (1..7) of ShowChildPanel has its button at n + 3.
constexpr int MAINP_CONNECT = 4;      // child 1, INTERFACEP
constexpr int MAINP_PARA = 5;         // child 2, PARAP
constexpr int MAINP_TEACHTABLE = 6;   // child 3, TTP
constexpr int MAINP_COLORGROUPS = 7;  // child 4, PGROUP (hidden in evaluation mode 3)
constexpr int MAINP_RECORDER = 8;     // child 5, RECP
constexpr int MAINP_CALIBRATE = 9;    // child 6, CALIBP
constexpr int MAINP_TABLEATTR = 10;   // child 7, TAP
constexpr int MAINP_RAM = 11;         // target selectors, on/off (1 = on)
constexpr int MAINP_EEPROM = 12;
constexpr int MAINP_FILE = 13;
constexpr int MAINP_SEND = 14;      // F9
constexpr int MAINP_GET = 15;       // F10
constexpr int MAINP_GO = 16;        // F11
constexpr int MAINP_LOGO = 17;      // branding picture
constexpr int MAINP_BRANDING = 18;  // branding decoration
constexpr int MAINP_STOP = 19;      // F12, never dimmed
constexpr int MAINP_RAMTEXT = 20;   // the selectors' texts
constexpr int MAINP_EEPROMTEXT = 21;
constexpr int MAINP_FILETEXT = 22;

constexpr int TabButton(int child) {
    return child + 3;
}

// ---- parameter panel (PARAP) ----
constexpr int PARAP_TXFRAME = 2;
constexpr int PARAP_PMODE = 3;     // word 1 `pmode`: 0 STAT, 1 DYN
constexpr int PARAP_POWER = 4;     // word 0 `power`, slider 0..1000
constexpr int PARAP_DYNWINLO = 5;  // word 11 `dynwinlo`
constexpr int PARAP_DYNWINHI = 6;  // word 12 `dynwinhi`
constexpr int PARAP_EVALFRAME = 7;
constexpr int PARAP_AVERAGE = 8;    // word 2 `average`
constexpr int PARAP_MAXCOLNO = 9;   // word 6 `maxcolno`, 0..15
constexpr int PARAP_OUTMODE = 10;   // word 7 `outmode`: 0 DIRECT LO, 1 BINARY, 2 DIRECT HI
constexpr int PARAP_INTLIM = 11;    // word 5 `intlim`
constexpr int PARAP_HOLD = 12;      // word 4 `hold`
constexpr int PARAP_EVALMODE = 14;  // word 3 `evalmode`, 0..3
constexpr int PARAP_CALCMODE = 15;  // word 10 `calcmode`: 0 X/Y INT, 1 s/i M, 2 X/Y/INT, 3 s/i/M
constexpr int PARAP_EXTEACH = 16;   // word 9 `exteach`: 0 OFF, 1 ON, 2 STAT1, 3 DYN1
constexpr int PARAP_TRIGGER = 17;   // word 8 `trigger`: 0 CONT, 1 SELF, 2..5 EXT1..EXT4

// ---- teach-table panel (TTP) ----
constexpr int TTP_TABLE = 2;  // 15 rows; columns 1..5 the teach values, 6 the row's colour cell
constexpr int TTP_TITLE = 3;
constexpr int TTP_NO = 4;       // row number "No.:", 0..14
constexpr int TTP_AUTOINC = 5;  // auto-increment switch
constexpr int TTP_TEACHDATATO = 6;
constexpr int TTP_APPLYFROMALL = 7;
constexpr int TTP_RESETTABLE = 8;
constexpr int TTP_TEACHMEANVAL = 9;  // opens TEACHP

// ---- data panel (DATAP) ----
constexpr int DATAP_SOURCE = 2;  // 0 RGB chart, 1 XY graph, 2 intensity chart, 3 zoomed view
constexpr int DATAP_TEMP = 3;
constexpr int DATAP_SERVER = 4;    // server display (TCP/IP)
constexpr int DATAP_COMPORT = 5;   // COM port display (RS-232)
constexpr int DATAP_STATUS = 6;    // interface status
constexpr int DATAP_CHARTRED = 8;  // red, green, blue beside the RGB chart (SOURCE 0)
constexpr int DATAP_CHARTGREEN = 9;
constexpr int DATAP_CHARTBLUE = 10;
constexpr int DATAP_COLORBOX = 11;   // its frame colour shows the measured colour
constexpr int DATAP_TRIGGER = 12;    // LED TRIG
constexpr int DATAP_OUT0 = 13;       // output LEDs of evaluation mode 3: bit 0
constexpr int DATAP_OUT1 = 14;       // bit 1
constexpr int DATAP_OUT2 = 15;       // bit 2
constexpr int DATAP_ZOOMGRAPH = 16;  // zoomed XY graph, cursor 1
constexpr int DATAP_OUT3 = 17;       // bit 3
constexpr int DATAP_INTBAR = 18;     // intensity bar, cursor 1
constexpr int DATAP_XYGRAPH = 19;    // XY graph, cursor 1
constexpr int DATAP_X = 20;          // X (s)
constexpr int DATAP_BLUE = 21;
constexpr int DATAP_Y = 22;  // Y (i)
constexpr int DATAP_GREEN = 23;
constexpr int DATAP_INT = 24;  // INT (M)
constexpr int DATAP_RED = 25;
constexpr int DATAP_COLNO = 26;     // colour number "C-No:"
constexpr int DATAP_INTCHART = 27;  // intensity strip chart: INT, upper and lower band bound
constexpr int DATAP_GROUP = 28;     // colour group
constexpr int DATAP_RGBCHART = 29;  // RGB strip chart

// ---- table-attributes panel (TAP) ----
constexpr int TAP_COLORMODE = 2;  // 0 manual, 1 automatic
constexpr int TAP_ROW = 3;        // 0..14
constexpr int TAP_COLOR = 4;      // colour numeric, 0xRRGGBB
constexpr int TAP_SETROWCOLOR = 5;
constexpr int TAP_SAVE = 6;
constexpr int TAP_LOAD = 7;
constexpr int TAP_SETSTARTUP = 8;
constexpr int TAP_TABLE = 9;  // 15 rows; column 1 row text, column 2 colour cell

// ---- interface panel (INTERFACEP) ----
constexpr int INTERFACEP_PROTOCOL = 2;
constexpr int INTERFACEP_COMPORT = 3;
constexpr int INTERFACEP_SERVER = 4;  // becomes the server combo box
constexpr int INTERFACEP_PORT = 5;
constexpr int INTERFACEP_TRY = 6;
constexpr int INTERFACEP_STATUS = 7;
constexpr int INTERFACEP_ACCEPT = 8;
constexpr int INTERFACEP_DISCARD = 9;
constexpr int INTERFACEP_SENSORID = 10;  // at most 99 characters
constexpr int INTERFACEP_FRAME = 11;
constexpr int INTERFACEP_IDFRAME = 12;

// ---- colour-group panel (PGROUP) ----
constexpr int PGROUP_COLORGROUPS = 2;  // switch, word 13 `colorgroup`
constexpr int PGROUP_RESET = 3;
constexpr int PGROUP_TABLE = 4;  // 15 rows; column 1 group number, column 2 colour cell
constexpr int PGROUP_TITLE = 5;

// ---- recorder panel (RECP) ----
constexpr int RECP_MODE = 2;      // 0 timed with a count, 1 timed without end, 2 manual, 3 triggered
constexpr int RECP_INTERVAL = 3;  // seconds
constexpr int RECP_VALUES = 4;    // number of values (mode 0)
constexpr int RECP_DAYS = 5;      // total record time: days, minutes, hours, seconds (5, 6, 7, 8)
constexpr int RECP_MINUTES = 6;
constexpr int RECP_HOURS = 7;
constexpr int RECP_SECONDS = 8;
constexpr int RECP_RECORDED = 9;  // recorded values (mode 0) or manual lines (mode 2)
constexpr int RECP_FRAMES = 10;   // recorded frames (modes 1 and 3), floating point
constexpr int RECP_REMAINING = 11;
constexpr int RECP_STARTTRIG = 12;
constexpr int RECP_MANUAL = 13;  // records one frame
constexpr int RECP_START = 14;
constexpr int RECP_STOPTRIG = 15;
constexpr int RECP_STOP = 16;
constexpr int RECP_SENSORID = 17;
constexpr int RECP_SELFILE = 18;
constexpr int RECP_SHOWGRAPH = 19;  // shows GRAPHP in DATAP's place
constexpr int RECP_FILEPATH = 20;   // text box, line 0 is the record file's path
constexpr int RECP_TIMEFRAME = 22;  // frame of the record-time displays (mode 0)

// ---- calibration panel (CALIBP) ----
constexpr int CALIBP_RAWRED = 2;
constexpr int CALIBP_RAWGREEN = 3;
constexpr int CALIBP_RAWBLUE = 4;
constexpr int CALIBP_DELTARAW = 5;
constexpr int CALIBP_CALCULATE = 6;
constexpr int CALIBP_RAWFRAME = 7;
constexpr int CALIBP_CFFRAME = 8;
constexpr int CALIBP_CFRED = 9;     // `cfrot`
constexpr int CALIBP_CFGREEN = 10;  // `cfgruen`
constexpr int CALIBP_CFBLUE = 11;   // `cfblau`
constexpr int CALIBP_SENDCF = 12;
constexpr int CALIBP_GETCF = 13;
constexpr int CALIBP_MAXDELTA = 14;  // `maxdelta`
constexpr int CALIBP_SETVALUE = 15;  // `setvalue`
constexpr int CALIBP_BARRED = 17;    // the bars: red 17, green 19, blue 18
constexpr int CALIBP_BARBLUE = 18;
constexpr int CALIBP_BARGREEN = 19;

// ---- graph panel (GRAPHP) ----
constexpr int GRAPHP_SIGNAL = 2;  // 0 red .. 6 temperature
constexpr int GRAPHP_RED = 3;
constexpr int GRAPHP_GREEN = 4;
constexpr int GRAPHP_BLUE = 5;
constexpr int GRAPHP_X = 6;
constexpr int GRAPHP_Y = 7;
constexpr int GRAPHP_INT = 8;
constexpr int GRAPHP_TEMP = 9;
constexpr int GRAPHP_GRAPHGREEN = 10;
constexpr int GRAPHP_GRAPHBLUE = 11;
constexpr int GRAPHP_GRAPHX = 12;
constexpr int GRAPHP_GRAPHY = 13;
constexpr int GRAPHP_GRAPHINT = 14;
constexpr int GRAPHP_CLOSE = 15;
constexpr int GRAPHP_GRAPHRED = 16;
constexpr int GRAPHP_GRAPHTEMP = 17;

// ---- mean-value teach panel (TEACHP) ----
constexpr int TEACHP_CAPTURE = 2;
constexpr int TEACHP_UNDO = 3;
constexpr int TEACHP_COUNTER = 4;  // n, 0..100
constexpr int TEACHP_TEACHTOTABLE = 5;
constexpr int TEACHP_RESET = 6;
constexpr int TEACHP_CTOWITH = 7;  // 0 VALUE, 1 d, 2 d + VALUE, 3 no change
constexpr int TEACHP_VALUECTO = 8;
constexpr int TEACHP_ITOWITH = 9;
constexpr int TEACHP_VALUEITO = 10;
constexpr int TEACHP_CLOSE = 11;
constexpr int TEACHP_ROWNO = 14;     // 0..14
constexpr int TEACHP_VALUES = 16;    // capture table, 100 rows x 6 columns
constexpr int TEACHP_MEAN = 17;      // mean table, 1 row x 6 columns
constexpr int TEACHP_DELTAXY = 18;   // D
constexpr int TEACHP_DELTAINT = 19;  // I

// ---- big displays (COLBIGP, GRPBIGP) ----
constexpr int COLBIGP_SENSORID = 2;
constexpr int COLBIGP_COLNO = 3;
constexpr int GRPBIGP_SENSORID = 2;
constexpr int GRPBIGP_GROUP = 3;

// ---- 3-sides view (P3SIDESVIEW) ----
constexpr int P3SIDESVIEW_XY = 2;        // X against Y
constexpr int P3SIDESVIEW_RGBCHART = 3;  // raw red, green, blue
constexpr int P3SIDESVIEW_XINT = 4;      // X against INT
constexpr int P3SIDESVIEW_YINT = 5;      // Y against INT

}  // namespace colourscope
