// The help texts as the technician has always read them (their spelling included).
#include "colour-scope/help_texts.h"

#include "colour-scope/ids.h"

namespace colourscope {

// ---- texts shown by several controls, or named by the program ----
extern const char InfoButtonConnect[] = " Switch to connection settings.";
// A const array at namespace scope has internal linkage by default, so extern is what lets other
// files refer to these texts. In kHelp this one serves only INTERFACEP_DISCARD.
extern const char InfoButtonDiscard[] = " Adjust old settings \n and switch to parapanel. ";
// In kHelp it serves only INTERFACEP_ACCEPT.
extern const char InfoButtonAccept[] = " Accept settings for communication \n and switch to parapanel. ";
// Shared by the three target selectors on the main panel: RAM, EEPROM and FILE.
extern const char InfoSelectTarget[] = " Select source respectively the target for the parameter transfer.";
// Used for DATAP_SOURCE.
extern const char InfoSelectSource[] = " Select a signal to be displayed in the graph.";
// Used for DATAP_X only; the text is shown exactly as written.
extern const char InfoDispX[] = " Displays the red content of the color currently arriving at the receiver.";
// Used for DATAP_Y. Leading and trailing spaces, like those in most texts here, are part of what
// the popup shows.
extern const char InfoDispY[] =
    " Displays the green content of the color currently arriving at the receiver. ";
// Used for DATAP_INT.
extern const char InfoDispINT[] = " Displays the intensity of the color currently arriving at the receiver. ";
// Shared by the three charts and the three value displays for red, green and blue on the data
// panel.
extern const char InfoDispRAW[] = " Displays the current color intensity of RED,GREEN and BLUE. ";
// Adjacent literals join into one string, and "\n\n" leaves a blank line before the failure note.
// The failure number 255 is the same one given in the group, OUTMODE and INTLIM texts.
extern const char InfoDispCOL[] =
    " Displays the current detected color number in \n accordance with the row in the COLOR TEACH TABLE. \n "
    "Double click opens a big display. \n Close the big display with a right mouse click. \n\n Failure "
    "condition is 255.";
// Used for DATAP_GROUP; it has the same layout and failure number as the colour-number text.
extern const char InfoDispGroup[] =
    " Displays the current detected color group. \n Double click opens a big display. \n Close the big "
    "display with a right mouse click.\n\n Failure condition is 255.";
// Used for DATAP_TEMP.
extern const char InfoDispTemp[] = " Displays actual temperature in the sensor.";
// Used for DATAP_STATUS.
extern const char InfoStatus[] = " Displays interface status.";
// Shared by the five graphs, charts and the bar on the data panel.
extern const char InfoGraph[] = " Displays a signal selected with SOURCE.";
// Used for RECP_SHOWGRAPH on the recorder panel, which opens the graph panel.
extern const char InfoButtonShowGraph[] = " Switch to a graphical display for each signal.";
// Shared by the close buttons of the graph panel and the mean-value teach panel.
extern const char InfoButtonClosePanel[] = " Close PANEL and return to MAIN PANEL. ";
// Used for GRAPHP_SIGNAL.
extern const char InfoEditSignal[] = " Select Signal to be displayed in the graph. ";
// Shared by all seven signal graphs of the graph panel.
extern const char InfoGraphPanel[] = " Displays the signals selected with SIGNAL. ";
// Shared by the four graphs of the 3-sides view.
extern const char InfoGraph3SidesView[] =
    "The four graph display a 3 sides view of the color/intensity sphere \n plus the intensity in an extra "
    "graph.";
// Shared by DYN WIN LO and DYN WIN HI on the parameter panel.
extern const char InfoEditDynWinLoHi[] = " Select a window for dynamic \n regaluation when PMOD = DYNAMIC.";
// A single help text for the trigger selector, made of adjacent literals that join into one
// string. Each mode is separated by a "\n" piece that gives a blank line, in the order CONT, SELF,
// EXT1 to EXT4, with a closing line about the LED.
extern const char InfoEditTrigger[] =
    " Select the trigger mode for the sensor. \n"
    "\n"
    " CONT: Continuous color detection (no trigger event required). \n"
    "\n"
    " SELF: Self Trigger! 'Trigger' is given, when the actual color is anything else than color 0. \n"
    " Color detection runs while the actual color is not color 0. \n"
    " When color 0 is seen again, the most detected color is held at the outputs. \n"
    "\n"
    " EXT1: External trigger via input IN0. Color detection runs while IN0 is HIGH. \n"
    " When IN0 goes LOW, the last detected color is output. \n"
    "\n"
    " EXT2: External trigger via input IN0. Color detection runs while IN0 is HIGH. \n"
    " When IN0 goes LOW, the failure condition is output. \n"
    "\n"
    " EXT3: External trigger via input IN0. Color detection runs while IN0 is HIGH. \n"
    " When IN0 goes LOW, the most detected color is output. \n"
    "\n"
    " EXT4: External trigger via input IN0. \n"
    " The transmitter is on while IN0 is HIGH. \n"
    "\n"
    " LED TRIG is green when the sensor is triggered.";
// Help for the external teach selector, built the same way as the trigger text. Its ON entry warns
// that GO must not be started during an external teach, because the sensor does not answer and a
// TIMEOUT is reported.
extern const char InfoEditExteach[] =
    " Select external teach mode. \n"
    "\n"
    " OFF: No external teach. \n"
    "\n"
    " ON: External teach to all rows of the teach table (See manual). \n"
    " ATTENTION! The taught values are stored into the EEPROM of the sensor. \n"
    " Do not start GO while an external teach is running: \n"
    " the sensor does not answer during the teach, and a TIMEOUT is reported. \n"
    " Start GO after the teaching. \n"
    "\n"
    " STAT1: External teach to row 0 of the COLOR TEACH TABLE when IN0 goes HIGH. \n"
    " The transmitter works with the power of the POWER-SLIDER. \n"
    " The taught values are stored into the RAM of the sensor. \n"
    "\n"
    " DYN1: External teach to row 0 of the COLOR TEACH TABLE. \n"
    " When IN0 goes HIGH, the transmitter power is adjusted dynamically \n"
    " and is then held. The taught values are stored into the RAM of the sensor. ";
// Help for OUTMODE, one joined string describing BINARY, DIRECT LO and DIRECT HI with and without
// colour groups. It also gives the output levels when no colour (255) is detected.
extern const char InfoEditOutmode[] =
    " Select how to control the 4 digital outputs. \n"
    "\n"
    " BINARY:\n"
    " If a color (row 0-14 in the COLOR TEACH TABLE) is detected, \n"
    " this color is displayed in C-No: and is set binary to the digital outputs (OUT0-OUT3). \n"
    " Up to 15 colors can be detected. \n"
    " If color groups are activated, the group of the detected color is set binary \n"
    " to the digital outputs instead of the color number (GROUP 0-14). \n"
    "\n"
    " DIRECT LO:\n"
    " Without color groups at most 4 colors can be detected (rows 0-3 in the COLOR TEACH TABLE). \n"
    " Every color has its own digital output (row 0 = OUT0 ... row 3 = OUT3). \n"
    " The output of the detected color is set LO, all other outputs are set HI. \n"
    " With color groups 15 colors can be detected (rows 0-14), \n"
    " but only 4 groups are possible (GROUP 0 = OUT0 ... GROUP 3 = OUT3). \n"
    "\n"
    " DIRECT HI:\n"
    " Without color groups at most 4 colors can be detected (rows 0-3 in the COLOR TEACH TABLE). \n"
    " Every color has its own digital output (row 0 = OUT0 ... row 3 = OUT3). \n"
    " The output of the detected color is set HI, all other outputs are set LO. \n"
    " With color groups 15 colors can be detected (rows 0-14), \n"
    " but only 4 groups are possible (GROUP 0 = OUT0 ... GROUP 3 = OUT3). \n"
    "\n"
    " If no color is detected (C-No: = 255), all outputs are set HI in DIRECT LO \n"
    " respectively all outputs are set LO in DIRECT HI. \n"
    " After each change of OUTMODE check MAXCOL-No. and the GROUP TABLE again. ";
// Shared by the START and START TRIG buttons of the recorder panel.
extern const char InfoStartRecord[] =
    " Start record. \n Record R,G,B,X,Y,INT, TEMP \n respectively R,G,B,s,i,M,TEMP.";
// Shared by the STOP and STOP TRIG buttons of the recorder panel.
extern const char InfoStopRecord[] = " Stop data record.";
// Shared by the four fields days, hours, minutes and seconds on the recorder panel.
extern const char InfoDispRecordTime[] =
    " Displays the time for recording \n when all VALUES will be recorded.";
// Shared by RECP_RECORDED and RECP_FRAMES.
extern const char InfoDispRecordedValues[] = " Displays how many values are already recorded.";
// Shared by the three calibration-factor edit boxes.
extern const char InfoEditCF[] = " Edit Box for the calibration factor. ";
// Shared by the three raw-value bars on the calibration panel.
extern const char InfoDispBarsRAW[] = " Displays the RAW values of RED, GREEN and BLUE.";
// Shared by the three calibrated bars. By the formula the text states, a CF of 1024 leaves a raw
// value unchanged, and a CF of 2048 turns 500 into 1000.
extern const char InfoDispBars[] =
    " Displays the calibrated values of RED, GREEN and BLUE. \n Formula: CALIBRATED DATA = (RAW DATA * CF) / "
    "1024 ";

namespace {

constexpr const char* I = kHelpTitle;
// TA is used for every table-attributes panel entry and for the main panel's MAINP_TABLEATTR
// button.
constexpr const char* TA = kHelpTitleTableAttributes;

// Each entry is a panel resource ID, a control ID, a title and a text. FindHelpText scans in order
// and returns the first match, so a later duplicate of a panel/control pair would never be shown.
// COLBIGP and GRPBIGP are mapped by ResourceOf but have no entries, so a right click there shows
// nothing.
const HelpText kHelp[] = {
    // main panel
    {MAINP, MAINP_CONNECT, I, InfoButtonConnect},
    {MAINP, MAINP_PARA, I, " Switch to sensor parameters."},
    {MAINP, MAINP_TEACHTABLE, I, " Switch to color teach table."},
    {MAINP, MAINP_COLORGROUPS, I, " Swicht to color groups."},
    {MAINP, MAINP_RECORDER, I, " Switch to data recorder."},
    {MAINP, MAINP_CALIBRATE, I, " Switch to white light correction."},
    {MAINP, MAINP_TABLEATTR, TA, " Switch to table attributes."},
    {MAINP, MAINP_RAM, I, InfoSelectTarget},
    {MAINP, MAINP_EEPROM, I, InfoSelectTarget},
    {MAINP, MAINP_FILE, I, InfoSelectTarget},
    {MAINP, MAINP_SEND, I,
     " All the parameters of the PC-User-Interface are transferred to the sensor or to a selectable file. \n "
     "The target of the parameter transfer is determined by the select button (RAM, EEPROM, FILE). \n\n "
     "Shortcut Key: F9. "},
    {MAINP, MAINP_GET, I,
     " Sensor or file parameters are transferred to the PC-User-Interface. \n The source of the parameter "
     "transfer is determined by the select button (RAM, EEPROM, FILE). \n\n Shortcut Key: F10. "},
    {MAINP, MAINP_GO, I,
     " Starts data transfer (R,G,B,X,Y,INT,C-No:,TEMP respectively \n R,G,B,s,i,M,C-No:,TEMP from sensor to "
     "PC. \n The data are shown in the displays, color bars and in the graph.\n\n Shortcut Key: F11. "},
    {MAINP, MAINP_STOP, I, " Stops data transfer from sensor to PC.\n\n Shortcut Key: F12. "},

    // interface panel
    {INTERFACEP, INTERFACEP_PROTOCOL, I, " Select RS232 or TCP/IP Interface. "},
    {INTERFACEP, INTERFACEP_COMPORT, I, " Select a serial COM-PORT."},
    {INTERFACEP, INTERFACEP_SERVER, I, " Select a Server by name or IP address."},
    {INTERFACEP, INTERFACEP_PORT, I, " Select a port number."},
    {INTERFACEP, INTERFACEP_TRY, I, " Try to connect sensor."},
    {INTERFACEP, INTERFACEP_ACCEPT, I, InfoButtonAccept},
    {INTERFACEP, INTERFACEP_DISCARD, I, InfoButtonDiscard},
    {INTERFACEP, INTERFACEP_SENSORID, I,
     " Insert sensor identification. \n This ID will be displayed in some panels of the software."},

    // parameter panel
    {PARAP, PARAP_PMODE, I,
     " Select the operating mode of the transmitter unit. \n\n STAT: Transmitter power is constantly kept at "
     "the POWER-SLIDER value. \n\n DYN : Transmitter power is dynamically tuned in accordance with the "
     "amount "
     "of radiation that \n       is diffusely reflected from the target. Sensor should not exceed the "
     "dynamic "
     "range. \n       The dynamic range can be selected with DYN WIN LO and DYN WIN HI."},
    {PARAP, PARAP_POWER, I,
     " Select the intensity of the transmitter LED. \n 0 = no intensity,  1000 = full intensity."},
    {PARAP, PARAP_DYNWINLO, I, InfoEditDynWinLoHi},
    {PARAP, PARAP_DYNWINHI, I, InfoEditDynWinLoHi},
    {PARAP, PARAP_AVERAGE, I,
     " Select the number of scanning values (measured values) \n over which the raw signal is averaged "
     "(meanvalue!)."},
    {PARAP, PARAP_MAXCOLNO, I,
     " Select the number of color-vectors in the COLOR TEACH TABLE \n to be checked (beginning from row 0). "
     "\n "
     "Aktive rows in the color teach table \n are labelled green, inaktive are labelled red."},
    {PARAP, PARAP_OUTMODE, I, InfoEditOutmode},
    {PARAP, PARAP_INTLIM, I,
     " Select an intensity limit. \n Color evaluation is stopped, if the current intensity INT falls below "
     "this limit. \n ERROR STATE is output (C-No: = 255)."},
    {PARAP, PARAP_HOLD, I, " Select the minimum pulse length when a digital output changes."},
    {PARAP, PARAP_EVALMODE, I, "See manual."},
    {PARAP, PARAP_CALCMODE, I,
     " Select a calculation mode: \n X/Y  INT = X/Y pairs and intensity. \n s/i  M   = s/i pairs and M. \n "
     "X/Y/INT = X/Y/INT pairs. \n s/i/M = s/i/M pairs."},
    {PARAP, PARAP_EXTEACH, I, InfoEditExteach},
    {PARAP, PARAP_TRIGGER, I, InfoEditTrigger},

    // teach-table panel (the table itself has none)
    {TTP, TTP_NO, I, " Select the current number of a row in the COLOR TEACH TABLE for TEACH DATA TO."},
    {TTP, TTP_AUTOINC, I, " Auto increment of Edit Field No.:"},
    {TTP, TTP_TEACHDATATO, I,
     " Current measured values (X,Y,INT respectively s,i,M) are assigned to the \n COLOR TEACH TABLE row "
     "selected in the No.: function field."},
    {TTP, TTP_APPLYFROMALL, I,
     " Displays the graph with all the taught colors in the COLOR TEACH TABLE \n and the corresponding "
     "tolerance circles (radius = CTO respectively siTO)."},
    {TTP, TTP_RESETTABLE, I, " Reset the COLOR TEACH TABLE. \n All cells are set to 1."},
    {TTP, TTP_TEACHMEANVAL, I, " Opens a panel to teach a mean value. "},

    // data panel
    {DATAP, DATAP_SOURCE, I, InfoSelectSource},
    {DATAP, DATAP_TEMP, I, InfoDispTemp},
    {DATAP, DATAP_STATUS, I, InfoStatus},
    {DATAP, DATAP_CHARTRED, I, InfoDispRAW},
    {DATAP, DATAP_CHARTGREEN, I, InfoDispRAW},
    {DATAP, DATAP_CHARTBLUE, I, InfoDispRAW},
    {DATAP, DATAP_RED, I, InfoDispRAW},
    {DATAP, DATAP_GREEN, I, InfoDispRAW},
    {DATAP, DATAP_BLUE, I, InfoDispRAW},
    {DATAP, DATAP_X, I, InfoDispX},
    {DATAP, DATAP_Y, I, InfoDispY},
    {DATAP, DATAP_INT, I, InfoDispINT},
    {DATAP, DATAP_COLNO, I, InfoDispCOL},
    {DATAP, DATAP_GROUP, I, InfoDispGroup},
    {DATAP, DATAP_RGBCHART, I, InfoGraph},
    {DATAP, DATAP_XYGRAPH, I, InfoGraph},
    {DATAP, DATAP_INTCHART, I, InfoGraph},
    {DATAP, DATAP_ZOOMGRAPH, I, InfoGraph},
    {DATAP, DATAP_INTBAR, I, InfoGraph},

    // table-attributes panel: titled "Info"
    {TAP, TAP_COLORMODE, TA,
     "Set mode for the row indicator colors. \n\n Manually: Indicator colors can be set manually. \n\n "
     "Automatically: Indicator colors will be set automatically, \n according to the color detected from the "
     "sensor."},
    {TAP, TAP_ROW, TA, "Select a row, which should be set."},
    {TAP, TAP_COLOR, TA, "Select a indicator color."},
    {TAP, TAP_SETROWCOLOR, TA, "Assign selected color to row."},
    {TAP, TAP_SAVE, TA,
     "Indicator colors and row specifications \n will be saved to a selectable file. \n Attention! The table "
     "attributes will be stored \n at the hard disk and NOT in the sensor."},
    {TAP, TAP_LOAD, TA,
     "Indicator colors and row specifications will be \n read from a selectable file from the hard disk \n "
     "and assigned to the teach table and specification table."},
    {TAP, TAP_SETSTARTUP, TA, "Present table attributes will be set as startup file."},

    // colour-group panel (the table has none)
    {PGROUP, PGROUP_COLORGROUPS, I, " Activate color groups."},
    {PGROUP, PGROUP_RESET, I, " Reset the GROUP TABLE. \n All cells are set to 0."},

    // recorder panel
    {RECP, RECP_MODE, I, " Select how to record data frame. "},
    {RECP, RECP_INTERVAL, I,
     " Choose a interval in secondes for recording. \n Minimum interval is 1 second. "},
    {RECP, RECP_VALUES, I, " Choose how many Data should be recorded. "},
    {RECP, RECP_DAYS, I, InfoDispRecordTime},
    {RECP, RECP_HOURS, I, InfoDispRecordTime},
    {RECP, RECP_MINUTES, I, InfoDispRecordTime},
    {RECP, RECP_SECONDS, I, InfoDispRecordTime},
    {RECP, RECP_RECORDED, I, InfoDispRecordedValues},
    {RECP, RECP_FRAMES, I, InfoDispRecordedValues},
    {RECP, RECP_REMAINING, I, " Displays how many values remain to be recorded."},
    {RECP, RECP_START, I, InfoStartRecord},
    {RECP, RECP_STOP, I, InfoStopRecord},
    {RECP, RECP_STARTTRIG, I, InfoStartRecord},
    {RECP, RECP_STOPTRIG, I, InfoStopRecord},
    {RECP, RECP_MANUAL, I, " Record one frame manually \n and append to existing file. "},
    {RECP, RECP_SELFILE, I, " Select a record file for data save. "},
    {RECP, RECP_FILEPATH, I, " Shows the path of the record file. "},
    {RECP, RECP_SHOWGRAPH, I, InfoButtonShowGraph},

    // calibration panel
    {CALIBP, CALIBP_RAWRED, I, InfoDispBarsRAW},
    {CALIBP, CALIBP_RAWGREEN, I, InfoDispBarsRAW},
    {CALIBP, CALIBP_RAWBLUE, I, InfoDispBarsRAW},
    {CALIBP, CALIBP_BARRED, I, InfoDispBars},
    {CALIBP, CALIBP_BARGREEN, I, InfoDispBars},
    {CALIBP, CALIBP_BARBLUE, I, InfoDispBars},
    {CALIBP, CALIBP_DELTARAW, I,
     " Displays the delta of the raw values of RED, GREEN and BLUE. \n Delta is the peak to peak value of "
     "the "
     "lowest number of RED, GREEN or BLUE \n and the highest number of RED, GREEN or BLUE of the RAW-DATAS."},
    {CALIBP, CALIBP_CALCULATE, I, " Calculate the calibration factors for RED, GREEN and BLUE. "},
    {CALIBP, CALIBP_CFRED, I, InfoEditCF},
    {CALIBP, CALIBP_CFGREEN, I, InfoEditCF},
    {CALIBP, CALIBP_CFBLUE, I, InfoEditCF},
    {CALIBP, CALIBP_SENDCF, I,
     " Calibration factors for RED,GREEN and BLUE will be send to the EEPROM of the sensor."},
    {CALIBP, CALIBP_GETCF, I, " Calibration factors for RED,GREEN and BLUE will be read from the sensor."},
    {CALIBP, CALIBP_SETVALUE, I, " Choose the setvalue for RED,GREEN and BLUE. "},
    {CALIBP, CALIBP_MAXDELTA, I, " Choose the maximum DELTA value of RED,GREEN and BLUE. "},

    // graph panel
    {GRAPHP, GRAPHP_SIGNAL, I, InfoEditSignal},
    {GRAPHP, GRAPHP_CLOSE, I, InfoButtonClosePanel},
    {GRAPHP, GRAPHP_GRAPHRED, I, InfoGraphPanel},
    {GRAPHP, GRAPHP_GRAPHGREEN, I, InfoGraphPanel},
    {GRAPHP, GRAPHP_GRAPHBLUE, I, InfoGraphPanel},
    {GRAPHP, GRAPHP_GRAPHX, I, InfoGraphPanel},
    {GRAPHP, GRAPHP_GRAPHY, I, InfoGraphPanel},
    {GRAPHP, GRAPHP_GRAPHINT, I, InfoGraphPanel},
    {GRAPHP, GRAPHP_GRAPHTEMP, I, InfoGraphPanel},

    // mean-value teach panel
    {TEACHP, TEACHP_CAPTURE, I,
     " Get frame of R,G,B,X,Y,INT \n respectively R,G,B,s,i,M \n and assign to table. "},
    {TEACHP, TEACHP_UNDO, I, " Remove the last frame from table. "},
    {TEACHP, TEACHP_RESET, I, " Set all table cell to 0."},
    {TEACHP, TEACHP_TEACHTOTABLE, I,
     " Mean values are assigned to the \n COLOR TEACH TABLE row selected \n in the ROW No.: function field."},
    {TEACHP, TEACHP_CLOSE, I, InfoButtonClosePanel},
    {TEACHP, TEACHP_VALUES, I, " Table to list the captured values. "},
    {TEACHP, TEACHP_MEAN, I, " Table to list the mean values. "},
    {TEACHP, TEACHP_COUNTER, I, " Displays the amount of captured frames. "},
    {TEACHP, TEACHP_DELTAXY, I, " Displays the maximum (X/Y) to (Xmean/Ymean) distance. Dito (s/i)."},
    {TEACHP, TEACHP_DELTAINT, I, " Displays the maximum INT to INTmean distance. Dito M."},
    {TEACHP, TEACHP_CTOWITH, I,
     " Select which CTO should be transferred  to COLOR TEACH TABLE. \n VALUE CTO will be assigned to CTO in "
     "CTT. \n MAX DELTA (X/Y) will be assigned to CTO in CTT. \n MAX DELTA (X/Y) + VALUE CTO will be "
     "assigned "
     "to CTO in CTT. \n NO CHANGE of CTO in CTT. \n Dito siTO."},
    {TEACHP, TEACHP_ITOWITH, I,
     " Select which ITO should be transferred to COLOR TEACH TABLE. \n VALUE ITO will be assigned to ITO in "
     "CTT. \n MAX DELTA INT will be assigned to ITO in CTT. \n MAX DELTA INT + VALUE ITO will be assigned to "
     "ITO in CTT. \n NO CHANGE of ITO in CTT. \n Dito M."},
    {TEACHP, TEACHP_VALUECTO, I, " Select CTO respectively siTO. "},
    {TEACHP, TEACHP_VALUEITO, I, " Select ITO respectively MTO. "},
    {TEACHP, TEACHP_ROWNO, I, " Select row in COLOR TEACH TABLE."},

    // 3-sides view
    {P3SIDESVIEW, P3SIDESVIEW_XY, I, InfoGraph3SidesView},
    {P3SIDESVIEW, P3SIDESVIEW_XINT, I, InfoGraph3SidesView},
    {P3SIDESVIEW, P3SIDESVIEW_YINT, I, InfoGraph3SidesView},
    {P3SIDESVIEW, P3SIDESVIEW_RGBCHART, I, InfoGraph3SidesView},
};

}  // namespace

// The span views the static array itself, so it stays valid for the whole run of the program.
std::span<const HelpText> HelpTexts() {
    return kHelp;
}

// Linear search by resource ID and control ID; null means no help, which ShowHelp turns into no
// popup.
const HelpText* FindHelpText(int panel, int control) {
    for (const HelpText& h : kHelp)
        if (h.panel == panel && h.control == control) return &h;
    return nullptr;
}

}  // namespace colourscope
