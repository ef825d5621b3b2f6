// QvHuex3V63.uir against ids.h and the help texts: every panel and control the program addresses is in
// the file with the kind and callback the program expects, the file holds nothing the header does not
// name, every key of the file is one the panel reader knows, and the layout keeps controls and their
// labels apart and inside their panels, on a 1280 x 1024 screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "colour-scope/help_texts.h"
#include "colour-scope/ids.h"

using namespace colourscope;

namespace {

// ---------------------------------------------------------------- what the program expects
struct PanelExpect {
    // Must equal the panel's "resource" value in the file, because SetUpTestSuite keys panels_ by
    // that number and every lookup here goes through it.
    int resource;
    // Spelled by the macro from the identifier itself and compared with the panel's "name". The
    // second test also requires each control name of the panel to begin with this text and an
    // underscore.
    const char* name;
    const char* callback;
};
// Builds an entry from one identifier, so the number and its spelling cannot drift apart: P(MAINP,
// "CBF_MAINP") gives {MAINP, "MAINP", "CBF_MAINP"}.
#define P(panel, cb)      \
    PanelExpect {         \
        panel, #panel, cb \
    }
// Fourteen entries. The first test also expects fourteen elements in the file's panel array and
// fourteen distinct resource numbers, so adding a panel means changing all three.
const PanelExpect kPanels[] = {
    P(MAINP, "CBF_MAINP"),     P(PARAP, "CBF_PARAP"),
    P(TTP, "CBF_TTP"),         P(DATAP, "CBF_DATAP"),
    P(TAP, "CBF_TAP"),         P(INTERFACEP, "CBF_INTERFACEP"),
    P(PGROUP, "CBF_PGROUP"),   P(RECP, "CBF_RECP"),
    P(CALIBP, "CBF_CALIBP"),   P(GRAPHP, "CBF_GRAPHP"),
    P(TEACHP, "CBF_TEACHP"),   P(COLBIGP, "CBF_COLBIGP"),
    P(GRPBIGP, "CBF_GRPBIGP"), P(P3SIDESVIEW, "CBF_P3SIDESVIEW"),
};
#undef P

// One control the program addresses: the panel it sits on, its id, its macro spelling, the kind
// the file must give it and the callback name the file must carry.
struct ControlExpect {
    int panel;
    int control;
    const char* name;
    const char* kind;
    const char* callback;  // "" for none
};
// Same trick as P: K(TTP, TTP_NO, "numeric", "CBF_EditNo") gives {TTP, TTP_NO, "TTP_NO",
// "numeric", "CBF_EditNo"}.
#define K(panel, ctrl, kind, cb)     \
    ControlExpect {                  \
        panel, ctrl, #ctrl, kind, cb \
    }
// Checked in both directions. Each entry must exist in the file, and every control in the file
// must appear here, so a control added to the file needs a line here as well. A (panel, control)
// pair listed twice fails the second test.
const ControlExpect kControls[] = {
    // main panel
    K(MAINP, MAINP_CONNECT, "button", "CBF_ButtonConnect"),
    K(MAINP, MAINP_PARA, "button", "CBF_ButtonPara"),
    K(MAINP, MAINP_TEACHTABLE, "button", "CBF_ButtonTeachTable"),
    K(MAINP, MAINP_COLORGROUPS, "button", "CBF_ButtonColorGroups"),
    K(MAINP, MAINP_RECORDER, "button", "CBF_ButtonRecorder"),
    K(MAINP, MAINP_CALIBRATE, "button", "CBF_ButtonCalibrate"),
    K(MAINP, MAINP_TABLEATTR, "button", "CBF_ButtonTableAttr"),
    K(MAINP, MAINP_RAM, "switch", "CBF_SelectRAM"),
    K(MAINP, MAINP_EEPROM, "switch", "CBF_SelectEEPROM"),
    K(MAINP, MAINP_FILE, "switch", "CBF_SelectFILE"),
    K(MAINP, MAINP_SEND, "button", "CBF_ButtonSend"),
    K(MAINP, MAINP_GET, "button", "CBF_ButtonGet"),
    K(MAINP, MAINP_GO, "button", "CBF_ButtonGo"),
    K(MAINP, MAINP_STOP, "button", "CBF_ButtonStop"),
    K(MAINP, MAINP_LOGO, "picture", ""),
    K(MAINP, MAINP_BRANDING, "decoration", ""),
    K(MAINP, MAINP_RAMTEXT, "textmsg", ""),
    K(MAINP, MAINP_EEPROMTEXT, "textmsg", ""),
    K(MAINP, MAINP_FILETEXT, "textmsg", ""),
    // parameter panel
    K(PARAP, PARAP_TXFRAME, "decoration", ""),
    K(PARAP, PARAP_PMODE, "ring", "CBF_EditPmode"),
    K(PARAP, PARAP_POWER, "slider", "CBF_SlidePower"),
    K(PARAP, PARAP_DYNWINLO, "numeric", "CBF_EditDynWinLoHi"),
    K(PARAP, PARAP_DYNWINHI, "numeric", "CBF_EditDynWinLoHi"),
    K(PARAP, PARAP_EVALFRAME, "decoration", ""),
    K(PARAP, PARAP_AVERAGE, "numeric", "CBF_EditAverage"),
    K(PARAP, PARAP_MAXCOLNO, "numeric", "CBF_EditMaxcolNo"),
    K(PARAP, PARAP_OUTMODE, "ring", "CBF_EditOutmode"),
    K(PARAP, PARAP_INTLIM, "numeric", "CBF_EditIntlim"),
    K(PARAP, PARAP_HOLD, "numeric", "CBF_EditHold"),
    K(PARAP, PARAP_EVALMODE, "ring", "CBF_Evalmode"),
    K(PARAP, PARAP_CALCMODE, "ring", "CBF_Calcmode"),
    K(PARAP, PARAP_EXTEACH, "ring", "CBF_EditExteach"),
    K(PARAP, PARAP_TRIGGER, "ring", "CBF_EditTrigger"),
    // teach-table panel
    K(TTP, TTP_TABLE, "table", "CBF_GridCtt"),
    K(TTP, TTP_TITLE, "textmsg", ""),
    K(TTP, TTP_NO, "numeric", "CBF_EditNo"),
    K(TTP, TTP_AUTOINC, "switch", "CBF_RadioInc"),
    K(TTP, TTP_TEACHDATATO, "button", "CBF_ButtonTeachDataTo"),
    K(TTP, TTP_APPLYFROMALL, "button", "CBF_ButtonApplyFromAll"),
    K(TTP, TTP_RESETTABLE, "button", "CBF_ButtonResetTable"),
    K(TTP, TTP_TEACHMEANVAL, "button", "CBF_ButtonTeachMeanVal"),
    // data panel
    K(DATAP, DATAP_SOURCE, "ring", "CBF_SelectSource"),
    K(DATAP, DATAP_TEMP, "numeric", "CBF_DispTemp"),
    K(DATAP, DATAP_SERVER, "textmsg", ""),
    K(DATAP, DATAP_COMPORT, "numeric", ""),
    K(DATAP, DATAP_STATUS, "textmsg", "CBF_DispStatus"),
    K(DATAP, DATAP_CHARTRED, "numeric", "CBF_DispRGB"),
    K(DATAP, DATAP_CHARTGREEN, "numeric", "CBF_DispRGB"),
    K(DATAP, DATAP_CHARTBLUE, "numeric", "CBF_DispRGB"),
    K(DATAP, DATAP_COLORBOX, "decoration", ""),
    K(DATAP, DATAP_TRIGGER, "led", ""),
    K(DATAP, DATAP_OUT0, "led", ""),
    K(DATAP, DATAP_OUT1, "led", ""),
    K(DATAP, DATAP_OUT2, "led", ""),
    K(DATAP, DATAP_OUT3, "led", ""),
    K(DATAP, DATAP_ZOOMGRAPH, "graph", "CBF_GraphData2"),
    K(DATAP, DATAP_INTBAR, "graph", "CBF_GraphData2"),
    K(DATAP, DATAP_XYGRAPH, "graph", "CBF_GraphData1"),
    K(DATAP, DATAP_X, "numeric", "CBF_DispX"),
    K(DATAP, DATAP_BLUE, "numeric", "CBF_DispBLUE"),
    K(DATAP, DATAP_Y, "numeric", "CBF_DispY"),
    K(DATAP, DATAP_GREEN, "numeric", "CBF_DispGREEN"),
    K(DATAP, DATAP_INT, "numeric", "CBF_DispINT"),
    K(DATAP, DATAP_RED, "numeric", "CBF_DispRED"),
    K(DATAP, DATAP_COLNO, "numeric", "CBF_DispCOL"),
    K(DATAP, DATAP_INTCHART, "stripchart", "CBF_GraphRGB"),
    K(DATAP, DATAP_GROUP, "numeric", "CBF_DispGroup"),
    K(DATAP, DATAP_RGBCHART, "stripchart", "CBF_GraphRGB"),
    // table-attributes panel
    K(TAP, TAP_COLORMODE, "ring", "CBF_EditSetColor"),
    K(TAP, TAP_ROW, "numeric", "CBF_EditRow"),
    K(TAP, TAP_COLOR, "colornum", "CBF_EditColorNumericRow"),
    K(TAP, TAP_SETROWCOLOR, "button", "CBF_ButtonSetRowColor"),
    K(TAP, TAP_SAVE, "button", "CBF_ButtonSaveArray"),
    K(TAP, TAP_LOAD, "button", "CBF_ButtonGetArray"),
    K(TAP, TAP_SETSTARTUP, "button", "CBF_ButtonSetStartupArray"),
    K(TAP, TAP_TABLE, "table", ""),
    // interface panel
    K(INTERFACEP, INTERFACEP_PROTOCOL, "ring", "CBF_EditCommunicationProtocol"),
    K(INTERFACEP, INTERFACEP_COMPORT, "numeric", "CBF_EditSelectComPort"),
    K(INTERFACEP, INTERFACEP_SERVER, "string", "CBF_StringIpAdress"),
    K(INTERFACEP, INTERFACEP_PORT, "string", "CBF_StringPortNumber"),
    K(INTERFACEP, INTERFACEP_TRY, "button", "CBF_ButtonTryToConnect"),
    K(INTERFACEP, INTERFACEP_STATUS, "textmsg", ""),
    K(INTERFACEP, INTERFACEP_ACCEPT, "button", "CBF_ButtonAccept"),
    K(INTERFACEP, INTERFACEP_DISCARD, "button", "CBF_ButtonDiscard"),
    K(INTERFACEP, INTERFACEP_SENSORID, "string", "CBF_EditID"),
    K(INTERFACEP, INTERFACEP_FRAME, "decoration", ""),
    K(INTERFACEP, INTERFACEP_IDFRAME, "decoration", ""),
    // colour-group panel
    K(PGROUP, PGROUP_COLORGROUPS, "switch", "CBF_EditColorGroups"),
    K(PGROUP, PGROUP_RESET, "button", "CBF_ButtonResetGroupTable"),
    K(PGROUP, PGROUP_TABLE, "table", "CBF_EditGridGroups"),
    K(PGROUP, PGROUP_TITLE, "textmsg", ""),
    // recorder panel
    K(RECP, RECP_MODE, "ring", "CBF_EditSelectDataRec"),
    K(RECP, RECP_INTERVAL, "numeric", "CBF_EditInterval"),
    K(RECP, RECP_VALUES, "numeric", "CBF_EditRecVal"),
    K(RECP, RECP_DAYS, "numeric", "CBF_DispRecordTime"),
    K(RECP, RECP_MINUTES, "numeric", "CBF_DispRecordTime"),
    K(RECP, RECP_HOURS, "numeric", "CBF_DispRecordTime"),
    K(RECP, RECP_SECONDS, "numeric", "CBF_DispRecordTime"),
    K(RECP, RECP_RECORDED, "numeric", "CBF_DispRecordedValues"),
    K(RECP, RECP_FRAMES, "numeric", "CBF_DispRecordedValues"),
    K(RECP, RECP_REMAINING, "numeric", "CBF_DispRemaining"),
    K(RECP, RECP_STARTTRIG, "button", "CBF_ButtonStartTrigRec"),
    K(RECP, RECP_MANUAL, "button", "CBF_ButtonManualRecord"),
    K(RECP, RECP_START, "button", "CBF_ButtonStartRecord"),
    K(RECP, RECP_STOPTRIG, "button", "CBF_ButtonStopTrigRec"),
    K(RECP, RECP_STOP, "button", "CBF_ButtonStopRecord"),
    K(RECP, RECP_SENSORID, "textmsg", ""),
    K(RECP, RECP_SELFILE, "button", "CBF_ButtonSelRecFile"),
    K(RECP, RECP_SHOWGRAPH, "button", "CBF_ButtonShowGraph"),
    K(RECP, RECP_FILEPATH, "textbox", "CBF_DispRecFile"),
    K(RECP, RECP_TIMEFRAME, "decoration", ""),
    // calibration panel
    K(CALIBP, CALIBP_RAWRED, "numeric", "CBF_DispBarsRAW"),
    K(CALIBP, CALIBP_RAWGREEN, "numeric", "CBF_DispBarsRAW"),
    K(CALIBP, CALIBP_RAWBLUE, "numeric", "CBF_DispBarsRAW"),
    K(CALIBP, CALIBP_DELTARAW, "numeric", "CBF_DispRawDelta"),
    K(CALIBP, CALIBP_CALCULATE, "button", "CBF_ButtonCalcCF"),
    K(CALIBP, CALIBP_RAWFRAME, "decoration", ""),
    K(CALIBP, CALIBP_CFFRAME, "decoration", ""),
    K(CALIBP, CALIBP_CFRED, "numeric", "CBF_EditCFR"),
    K(CALIBP, CALIBP_CFGREEN, "numeric", "CBF_EditCFG"),
    K(CALIBP, CALIBP_CFBLUE, "numeric", "CBF_EditCFB"),
    K(CALIBP, CALIBP_SENDCF, "button", "CBF_ButtonSendCF"),
    K(CALIBP, CALIBP_GETCF, "button", "CBF_ButtonGetCF"),
    K(CALIBP, CALIBP_MAXDELTA, "numeric", "CBF_EditMaxDelta"),
    K(CALIBP, CALIBP_SETVALUE, "numeric", "CBF_EditSetValue"),
    K(CALIBP, CALIBP_BARRED, "slider", "CBF_DispBars"),
    K(CALIBP, CALIBP_BARBLUE, "slider", "CBF_DispBars"),
    K(CALIBP, CALIBP_BARGREEN, "slider", "CBF_DispBars"),
    // graph panel
    K(GRAPHP, GRAPHP_SIGNAL, "ring", "CBF_EditSignal"),
    K(GRAPHP, GRAPHP_RED, "numeric", ""),
    K(GRAPHP, GRAPHP_GREEN, "numeric", ""),
    K(GRAPHP, GRAPHP_BLUE, "numeric", ""),
    K(GRAPHP, GRAPHP_X, "numeric", ""),
    K(GRAPHP, GRAPHP_Y, "numeric", ""),
    K(GRAPHP, GRAPHP_INT, "numeric", ""),
    K(GRAPHP, GRAPHP_TEMP, "numeric", ""),
    K(GRAPHP, GRAPHP_GRAPHGREEN, "graph", "CBF_PanelGraphGraph"),
    K(GRAPHP, GRAPHP_GRAPHBLUE, "graph", "CBF_PanelGraphGraph"),
    K(GRAPHP, GRAPHP_GRAPHX, "graph", "CBF_PanelGraphGraph"),
    K(GRAPHP, GRAPHP_GRAPHY, "graph", "CBF_PanelGraphGraph"),
    K(GRAPHP, GRAPHP_GRAPHINT, "graph", "CBF_PanelGraphGraph"),
    K(GRAPHP, GRAPHP_CLOSE, "button", "CBF_ButtonGpClose"),
    K(GRAPHP, GRAPHP_GRAPHRED, "graph", "CBF_PanelGraphGraph"),
    K(GRAPHP, GRAPHP_GRAPHTEMP, "graph", "CBF_PanelGraphGraph"),
    // mean-value teach panel
    K(TEACHP, TEACHP_CAPTURE, "button", "CBF_ButtonTpCapture"),
    K(TEACHP, TEACHP_UNDO, "button", "CBF_ButtonTpUndo"),
    K(TEACHP, TEACHP_COUNTER, "numeric", "CBF_DispTpCounter"),
    K(TEACHP, TEACHP_TEACHTOTABLE, "button", "CBF_ButtonTpTeachToTable"),
    K(TEACHP, TEACHP_RESET, "button", "CBF_ButtonTpResetTable"),
    K(TEACHP, TEACHP_CTOWITH, "ring", "CBF_EditTpTeachCtoWith"),
    K(TEACHP, TEACHP_VALUECTO, "numeric", "CBF_EditTpValueCto"),
    K(TEACHP, TEACHP_ITOWITH, "ring", "CBF_EditTpTeachItoWith"),
    K(TEACHP, TEACHP_VALUEITO, "numeric", "CBF_EditTpValueIto"),
    K(TEACHP, TEACHP_CLOSE, "button", "CBF_ButtonTpClose"),
    K(TEACHP, TEACHP_ROWNO, "numeric", "CBF_EditTpRowNo"),
    K(TEACHP, TEACHP_VALUES, "table", "CBF_GridTpValues"),
    K(TEACHP, TEACHP_MEAN, "table", "CBF_GridTpMean"),
    K(TEACHP, TEACHP_DELTAXY, "numeric", "CBF_DispTpMaxDeltaXY"),
    K(TEACHP, TEACHP_DELTAINT, "numeric", "CBF_DispTpMaxDeltaInt"),
    // big displays
    K(COLBIGP, COLBIGP_SENSORID, "textmsg", "CBF_BigDisplay"),
    K(COLBIGP, COLBIGP_COLNO, "numeric", "CBF_BigDisplay"),
    K(GRPBIGP, GRPBIGP_SENSORID, "textmsg", "CBF_BigDisplay"),
    K(GRPBIGP, GRPBIGP_GROUP, "numeric", "CBF_BigDisplay"),
    // 3-sides view
    K(P3SIDESVIEW, P3SIDESVIEW_XY, "graph", "CBF_Graph3SidesView"),
    K(P3SIDESVIEW, P3SIDESVIEW_RGBCHART, "stripchart", "CBF_Graph3SidesView"),
    K(P3SIDESVIEW, P3SIDESVIEW_XINT, "graph", "CBF_Graph3SidesView"),
    K(P3SIDESVIEW, P3SIDESVIEW_YINT, "graph", "CBF_Graph3SidesView"),
};
#undef K

// Controls that share a place because the program never shows them together: the data panel's
// views and the displays of each view, the server or COM port display, the colour number or the
// output LEDs; the graph panel's seven graphs; the recorder's buttons and counters of each mode.
struct Alternates {
    // Ids repeat across panels, so Exclusive compares the panel before looking an id up in the
    // sets.
    int panel;
    std::vector<std::set<int>> sets;  // a control of one set is never shown with one of another
};
// A panel may have several groups. Two ids in the same set, such as DATAP_ZOOMGRAPH and
// DATAP_INTBAR, are still checked for overlap. Only ids in different sets of one group are
// excused.
const std::vector<Alternates> kAlternates = {
    {DATAP, {{DATAP_RGBCHART}, {DATAP_XYGRAPH}, {DATAP_INTCHART}, {DATAP_ZOOMGRAPH, DATAP_INTBAR}}},
    {DATAP, {{DATAP_CHARTRED, DATAP_CHARTGREEN, DATAP_CHARTBLUE}, {DATAP_X, DATAP_Y, DATAP_INT}}},
    {DATAP, {{DATAP_SERVER}, {DATAP_COMPORT}}},
    {DATAP, {{DATAP_COLNO}, {DATAP_OUT0, DATAP_OUT1, DATAP_OUT2, DATAP_OUT3}}},
    {GRAPHP,
     {{GRAPHP_GRAPHRED},
      {GRAPHP_GRAPHGREEN},
      {GRAPHP_GRAPHBLUE},
      {GRAPHP_GRAPHX},
      {GRAPHP_GRAPHY},
      {GRAPHP_GRAPHINT},
      {GRAPHP_GRAPHTEMP}}},
    {RECP, {{RECP_START}, {RECP_STARTTRIG}, {RECP_MANUAL}}},
    {RECP, {{RECP_STOP}, {RECP_STOPTRIG}}},
    {RECP, {{RECP_RECORDED}, {RECP_FRAMES}}},
};

// True when some group of the panel puts a and b in different sets. The layout test then skips
// that pair. For example, DATAP_SERVER and DATAP_COMPORT fall in sets 0 and 1 of the third DATAP
// group, giving true. DATAP_X and DATAP_Y share set 1 of the second group, giving false, so they
// must not overlap.
bool Exclusive(int panel, int a, int b) {
    for (const auto& alt : kAlternates) {
        if (alt.panel != panel) continue;
        // -1 means the id is in no set of this group. Such a pair can never count as exclusive, so
        // an id left out of every group is checked against everything.
        int sa = -1, sb = -1;
        for (std::size_t i = 0; i < alt.sets.size(); ++i) {
            if (alt.sets[i].count(a)) sa = static_cast<int>(i);
            if (alt.sets[i].count(b)) sb = static_cast<int>(i);
        }
        // The decision is made per group. One group that separates the pair is enough, even if
        // other groups of the panel do not mention it.
        if (sa >= 0 && sb >= 0 && sa != sb) return true;
    }
    return false;
}

// ---------------------------------------------------------------- the file
QJsonObject LoadFile() {
    // The file is read from the directory PANELS_DIR names, under the name kPanelFile, so the
    // tests always check the file that is installed there.
    QFile f(QString(PANELS_DIR) + "/" + kPanelFile);
    // A missing or unreadable file yields an empty object instead of stopping the run. The first
    // test then reports it through its isArray assertion.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QJsonParseError err;
    // Malformed JSON gives a null document, whose object() is empty. It is reported the same way
    // as a missing file.
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    return doc.object();
}

// Parses the file once for the whole suite. All tests read the shared root_ and panels_ through
// the static helpers below.
class PanelFile : public ::testing::Test {
  protected:
    // Runs once before the first test. Two panels with the same resource number collapse into one
    // map entry, and the later one wins. The first test detects this by comparing the map's size
    // with the array's.
    static void SetUpTestSuite() {
        // Kept on the heap behind a static pointer so it outlives each test object.
        // TearDownTestSuite frees it.
        root_ = new QJsonObject(LoadFile());
        for (const auto& pv : root_->value("panels").toArray())
            panels_[pv.toObject().value("resource").toInt()] = pv.toObject();
    }
    // Clearing the map as well as freeing root_ lets a repeated run of the suite start from a
    // freshly loaded file.
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
        panels_.clear();
    }
    // Linear search for the first control of the panel with this id. It returns an empty object
    // when none matches, which callers test with isEmpty, or which turns later S() reads into
    // empty strings. panels_[panel] adds an empty entry for a resource number the file lacks.
    static QJsonObject Control(int panel, int id) {
        for (const auto& cv : panels_[panel].value("controls").toArray())
            if (cv.toObject().value("id").toInt() == id) return cv.toObject();
        return {};
    }
    // A missing or non-string value reads as an empty string, so a comparison with an expected
    // name fails with a readable message.
    static std::string S(const QJsonObject& o, const char* key) {
        return o.value(key).toString().toStdString();
    }
    // The whole parsed file. Only the first test reads it directly; the others go through panels_.
    static QJsonObject* root_;
    // Panels by resource number, iterated in ascending order by the loops of the later tests.
    static std::map<int, QJsonObject> panels_;
};
QJsonObject* PanelFile::root_ = nullptr;
std::map<int, QJsonObject> PanelFile::panels_;

// Besides the count checks, each expected panel must be present under its resource number with the
// expected name and callback.
TEST_F(PanelFile, HoldsTheFourteenPanelsWithTheirNamesAndCallbacks) {
    ASSERT_TRUE(root_->value("panels").isArray()) << "panel file missing or not JSON";
    EXPECT_EQ(root_->value("panels").toArray().size(), 14);
    EXPECT_EQ(panels_.size(), 14u) << "resource numbers are not unique";
    for (const auto& p : kPanels) {
        // ASSERT rather than EXPECT: a missing panel ends the test before panels_[p.resource] on
        // the next lines could insert an empty entry.
        ASSERT_TRUE(panels_.count(p.resource)) << p.name;
        EXPECT_EQ(S(panels_[p.resource], "name"), p.name);
        EXPECT_EQ(S(panels_[p.resource], "callback"), p.callback) << p.name;
    }
}

// First pass: every listed control exists with its name, kind and callback. Second pass: every
// control in the file is listed, unique within its panel, and prefixed with its panel's name.
TEST_F(PanelFile, EveryControlOfTheHeaderIsThereWithItsKindAndCallbackAndNothingElse) {
    std::set<std::pair<int, int>> expected;
    for (const auto& e : kControls) {
        // insert().second is false on a repeat, which catches a pair typed twice into kControls.
        EXPECT_TRUE(expected.insert({e.panel, e.control}).second) << "listed twice: " << e.name;
        const QJsonObject c = Control(e.panel, e.control);
        // Stops the whole test at the first missing control, so the remaining entries are not
        // checked in that run.
        ASSERT_FALSE(c.isEmpty()) << e.name << " missing";
        EXPECT_EQ(S(c, "name"), e.name);
        EXPECT_EQ(S(c, "kind"), e.kind) << e.name;
        EXPECT_EQ(S(c, "callback"), e.callback) << e.name;
    }
    for (const auto& [res, panel] : panels_) {
        std::set<int> ids;
        for (const auto& cv : panel.value("controls").toArray()) {
            const QJsonObject c = cv.toObject();
            const int id = c.value("id").toInt();
            // Two controls with one id in a panel would leave Control() finding only the first, so
            // duplicates are rejected.
            EXPECT_TRUE(ids.insert(id).second) << S(panel, "name") << " id " << id << " twice";
            // Uses the set built in the first pass, so every id of the file must appear in
            // kControls under this panel.
            EXPECT_TRUE(expected.count({res, id})) << S(c, "name") << " is not in ids.h";
            const std::string prefix = S(panel, "name") + "_";
            // rfind(prefix, 0) matches only at position 0, which makes it a starts-with test.
            // "TTP_TABLE" with prefix "TTP_" gives 0; any name lacking the prefix gives npos and
            // fails.
            EXPECT_EQ(S(c, "name").rfind(prefix, 0), 0u) << S(c, "name");
        }
    }
}

// The numbers that the program's routines address directly.
TEST_F(PanelFile, TheNumbersTheProgramUsesAreTheFixedOnes) {
    // TabButton(child) for children 1 to 7 must each name a button on the main panel. A missing
    // control yields an empty kind and fails with the child's number in the message.
    for (int child = 1; child <= 7; ++child)
        EXPECT_EQ(S(Control(MAINP, TabButton(child)), "kind"), "button") << child;
    // Ties two named buttons to positions in the TabButton numbering, so reordering either side of
    // that mapping breaks here first.
    EXPECT_EQ(MAINP_TABLEATTR, TabButton(7));
    EXPECT_EQ(MAINP_COLORGROUPS, TabButton(4));
    // Pinned as literal values: renumbering ids.h fails these checks before it can move what those
    // routines address.
    EXPECT_EQ(INTERFACEP_STATUS, 7);
    EXPECT_EQ(INTERFACEP_ACCEPT, 8);
    EXPECT_EQ(DATAP_STATUS, 6);
    EXPECT_EQ(DATAP_COMPORT, 5);
    EXPECT_EQ(DATAP_SERVER, 4);
    EXPECT_EQ(MAINP_LOGO, 17);
    EXPECT_EQ(MAINP_BRANDING, 18);
    // Shortcut keys the help texts promise.
    EXPECT_EQ(S(Control(MAINP, MAINP_SEND), "shortcut"), "F9");
    EXPECT_EQ(S(Control(MAINP, MAINP_GET), "shortcut"), "F10");
    EXPECT_EQ(S(Control(MAINP, MAINP_GO), "shortcut"), "F11");
    EXPECT_EQ(S(Control(MAINP, MAINP_STOP), "shortcut"), "F12");
}

// Ranges that keep indexes and lengths inside the program's tables.
TEST_F(PanelFile, RowSelectorsAndTextsStayInsideTheTables) {
    struct Range {
        int panel, control;
        double min, max;
    };
    // Row numbers 0 to 14 address the fifteen rows of TTP_TABLE and TAP_TABLE checked below. The
    // counter's 0 to 100 matches the hundred rows of TEACHP_VALUES.
    for (const Range& r : {Range{TTP, TTP_NO, 0, 14}, Range{TAP, TAP_ROW, 0, 14},
                           Range{TEACHP, TEACHP_ROWNO, 0, 14}, Range{TEACHP, TEACHP_COUNTER, 0, 100},
                           Range{PARAP, PARAP_MAXCOLNO, 0, 15}, Range{PARAP, PARAP_POWER, 0, 1000}}) {
        const QJsonObject c = Control(r.panel, r.control);
        // The default -1 makes a missing min or max fail, since no range in the list expects -1.
        EXPECT_EQ(c.value("min").toDouble(-1), r.min) << S(c, "name");
        EXPECT_EQ(c.value("max").toDouble(-1), r.max) << S(c, "name");
    }
    // Length limits of the free-text fields: 99 for the sensor id and the server, 31 for the port.
    EXPECT_EQ(Control(INTERFACEP, INTERFACEP_SENSORID).value("maxLength").toInt(), 99);
    EXPECT_EQ(Control(INTERFACEP, INTERFACEP_SERVER).value("maxLength").toInt(), 99);
    EXPECT_EQ(Control(INTERFACEP, INTERFACEP_PORT).value("maxLength").toInt(), 31);
    // Columns are counted from the size of the table's "columns" array, and rows are read from its
    // "rows" key.
    for (const auto& [panel, table, rows, cols] :
         {std::tuple{TTP, TTP_TABLE, 15, 6}, std::tuple{PGROUP, PGROUP_TABLE, 15, 2},
          std::tuple{TAP, TAP_TABLE, 15, 2}, std::tuple{TEACHP, TEACHP_VALUES, 100, 6},
          std::tuple{TEACHP, TEACHP_MEAN, 1, 6}}) {
        const QJsonObject c = Control(panel, table);
        EXPECT_EQ(c.value("rows").toInt(), rows) << S(c, "name");
        EXPECT_EQ(c.value("columns").toArray().size(), cols) << S(c, "name");
    }
    // The rings whose values the program switches on.
    const auto values = [&](int panel, int control) {
        std::vector<int> v;
        for (const auto& it : Control(panel, control).value("items").toArray())
            v.push_back(it.toArray().at(1).toInt());
        return v;
    };
    EXPECT_EQ(values(PARAP, PARAP_TRIGGER), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(values(PARAP, PARAP_CALCMODE), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(values(PARAP, PARAP_EXTEACH), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(values(PARAP, PARAP_EVALMODE), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(values(DATAP, DATAP_SOURCE), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(values(GRAPHP, GRAPHP_SIGNAL), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(values(RECP, RECP_MODE), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(values(TEACHP, TEACHP_CTOWITH), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(values(TEACHP, TEACHP_ITOWITH), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(values(INTERFACEP, INTERFACEP_PROTOCOL), (std::vector<int>{0, 1}));
}

// Each help text must point at a real control that has a callback. Each control may have only one
// help text, and its title depends on the panel.
TEST_F(PanelFile, EveryHelpTextBelongsToAControlWithACallbackUnderItsTitle) {
    std::set<std::pair<int, int>> seen;
    for (const HelpText& h : HelpTexts()) {
        const QJsonObject c = Control(h.panel, h.control);
        ASSERT_FALSE(c.isEmpty()) << "panel " << h.panel << " control " << h.control;
        // A second text for the same control fails here, since the set already holds the pair.
        EXPECT_TRUE(seen.insert({h.panel, h.control}).second) << S(c, "name") << " twice";
        // The callback is what receives the right click, so a help text on a control without one
        // could never appear.
        EXPECT_FALSE(S(c, "callback").empty()) << S(c, "name") << ": a right click would reach nothing";
        // The table-attributes panel and the main panel's button that opens it use the title
        // "Info"; every other help text uses "INFO!".
        const bool tableAttributes = h.panel == TAP || (h.panel == MAINP && h.control == MAINP_TABLEATTR);
        EXPECT_STREQ(h.title, tableAttributes ? "Info" : "INFO!") << S(c, "name");
        // FindHelpText must return this very element. A lookup by panel and control therefore
        // lands on the entry being checked and on no earlier copy.
        EXPECT_EQ(FindHelpText(h.panel, h.control), &h);
    }
    // Every control with a callback has a help text, except the tables whose callbacks only track
    // edits and the big displays, which a right click hides.
    for (const auto& e : kControls)
        if (*e.callback && e.control != TTP_TABLE && !(e.panel == PGROUP && e.control == PGROUP_TABLE) &&
            e.panel != COLBIGP && e.panel != GRPBIGP) {
            // Reverse direction: every listed control with a non-empty callback needs a help text.
            // The exceptions are TTP_TABLE, PGROUP_TABLE and the controls of the two big-display
            // panels.
            EXPECT_TRUE(seen.count({e.panel, e.control})) << e.name << " has no help text";
        }
    // The two excluded tables must have no help text at all, not merely go unchecked.
    EXPECT_EQ(FindHelpText(TTP, TTP_TABLE), nullptr);
    EXPECT_EQ(FindHelpText(PGROUP, PGROUP_TABLE), nullptr);
}

// ---------------------------------------------------------------- keys the panel reader knows
bool IsColour(const QJsonValue& v) {
    // A JSON number is accepted from 0 to 0x1000000 inclusive; negative or larger values fail.
    if (v.isDouble()) return v.toDouble() >= 0 && v.toDouble() <= 0x1000000;
    if (!v.isString()) return false;
    bool ok = false;
    const qlonglong n = v.toString().toLongLong(&ok, 16);
    // A string must start with "0x" and parse as hexadecimal within the same range as a number.
    // Any other string fails.
    return v.toString().startsWith("0x") && ok && n >= 0 && n <= 0x1000000;
}

// Value types a key of the panel file may take, used by OfType for each key.
enum class T { Int, Num, Str, Bool, Colour, Obj, Arr };
// Int needs a JSON number equal to its integer conversion, so 3 passes and 3.5 does not. Num
// accepts any number, and Colour defers to IsColour.
bool OfType(const QJsonValue& v, T t) {
    switch (t) {
        case T::Int:
            return v.isDouble() && v.toDouble() == static_cast<double>(v.toInteger());
        case T::Num:
            return v.isDouble();
        case T::Str:
            return v.isString();
        case T::Bool:
            return v.isBool();
        case T::Colour:
            return IsColour(v);
        case T::Obj:
            return v.isObject();
        case T::Arr:
            return v.isArray();
    }
    // Reached only for a value outside the enumeration, since every enumerator returns inside the
    // switch.
    return false;
}

// Keys any control may carry, whatever its kind. Built once, on first call, as a function-local
// static.
const std::map<std::string, T>& CommonKeys() {
    static const std::map<std::string, T> k = {{"id", T::Int},
                                               {"name", T::Str},
                                               {"kind", T::Str},
                                               {"x", T::Int},
                                               {"y", T::Int},
                                               {"w", T::Int},
                                               {"h", T::Int},
                                               {"label", T::Str},
                                               {"callback", T::Str},
                                               {"dimmed", T::Bool},
                                               {"visible", T::Bool},
                                               {"indicator", T::Bool},
                                               {"textColor", T::Colour},
                                               {"textBgColor", T::Colour},
                                               {"labelColor", T::Colour},
                                               {"frameColor", T::Colour},
                                               {"pointSize", T::Int},
                                               {"bold", T::Bool},
                                               {"shortcut", T::Str}};
    return k;
}
// Keys allowed only for the named kind, added to the common ones. The names of this map are also
// the complete list of kinds the test accepts, and "decoration" allows the common keys alone.
const std::map<std::string, std::map<std::string, T>>& KindKeys() {
    static const std::map<std::string, std::map<std::string, T>> k = {
        {"numeric",
         {{"type", T::Str},
          {"value", T::Num},
          {"min", T::Num},
          {"max", T::Num},
          {"precision", T::Int},
          {"fixed", T::Bool},
          {"buttons", T::Bool}}},
        {"string", {{"value", T::Str}, {"maxLength", T::Int}, {"readonly", T::Bool}}},
        {"textmsg", {{"value", T::Str}, {"framed", T::Bool}}},
        {"textbox", {{"value", T::Str}, {"mono", T::Bool}}},
        {"ring", {{"items", T::Arr}, {"value", T::Num}}},
        {"button", {{"buttonColor", T::Colour}}},
        {"tab", {{"pages", T::Arr}}},
        {"graph",
         {{"xAxis", T::Obj},
          {"yAxis", T::Obj},
          {"cursors", T::Int},
          {"cursorColor", T::Colour},
          {"squarePlotArea", T::Bool}}},
        {"stripchart",
         {{"traces", T::Arr},
          {"pointsPerScreen", T::Int},
          {"xNumbers", T::Str},
          {"yAxis", T::Obj},
          {"xAxis", T::Obj}}},
        {"decoration", {}},
        {"table",
         {{"columns", T::Arr},
          {"rows", T::Int},
          {"rowLabels", T::Arr},
          {"rowEditable", T::Arr},
          {"fill", T::Bool}}},
        {"led", {{"value", T::Int}, {"onColor", T::Colour}, {"offColor", T::Colour}}},
        {"switch", {{"value", T::Int}, {"onText", T::Str}, {"offText", T::Str}}},
        {"slider",
         {{"type", T::Str}, {"min", T::Num}, {"max", T::Num}, {"value", T::Num}, {"vertical", T::Bool}}},
        {"colornum", {{"value", T::Colour}}},
        {"picture", {{"file", T::Str}}},
    };
    return k;
}

// Bounds a numeric or slider value of this type can hold. "int", and any name not tested below,
// keeps the signed 32-bit range; ushort narrows it to 0 to 65535.
void TypeRange(const std::string& type, double& lo, double& hi) {
    lo = -2147483648.0;
    hi = 2147483647.0;
    if (type == "ushort") lo = 0, hi = 65535;
    if (type == "short") lo = -32768, hi = 32767;
    if (type == "uint") lo = 0, hi = 4294967295.0;
    if (type == "double") lo = -1e300, hi = 1e300;
}

// Checks every panel key, every control key and its type, the required keys, and then limits that
// depend on the control's kind.
TEST_F(PanelFile, UsesOnlyKindsAndKeysThePanelReaderKnowsWithinItsLimits) {
    const std::set<std::string> panelKeys = {"resource", "name",     "title",   "width",
                                             "height",   "callback", "bgColor", "controls"};
    const std::set<std::string> numTypes = {"int", "ushort", "short", "uint", "double"};
    for (const auto& [res, panel] : panels_) {
        for (const QString& key : panel.keys())
            EXPECT_TRUE(panelKeys.count(key.toStdString())) << S(panel, "name") << ": " << key.toStdString();
        for (const auto& cv : panel.value("controls").toArray()) {
            const QJsonObject c = cv.toObject();
            const std::string name = S(c, "name"), kind = S(c, "kind");
            // ASSERT before KindKeys().at(kind), which would throw for an unknown kind.
            ASSERT_TRUE(KindKeys().count(kind)) << name << ": unknown kind " << kind;
            const auto& own = KindKeys().at(kind);
            for (const QString& qk : c.keys()) {
                const std::string key = qk.toStdString();
                const auto common = CommonKeys().find(key);
                const auto mine = own.find(key);
                // ASSERT before common->second is read on the next line; with both lookups at end
                // that would dereference an end iterator.
                ASSERT_TRUE(common != CommonKeys().end() || mine != own.end()) << name << ": key " << key;
                // When a key is both common and kind-specific, the kind's own type wins.
                const T t = mine != own.end() ? mine->second : common->second;
                EXPECT_TRUE(OfType(c.value(qk), t)) << name << ": key " << key << " of the wrong type";
            }
            for (const char* key : {"id", "name", "kind", "x", "y", "w", "h"})
                EXPECT_TRUE(c.contains(key)) << name << " lacks " << key;
            EXPECT_GT(c.value("w").toInt(), 0) << name;
            EXPECT_GT(c.value("h").toInt(), 0) << name;
            // A missing min or max falls back to the type's bounds, and a missing value to min.
            // For example, a "ushort" numeric with max 70000 fails the upper-bound check against
            // 65535.
            if (kind == "numeric" || kind == "slider") {
                const std::string type = S(c, "type");
                EXPECT_TRUE(numTypes.count(type)) << name << ": type " << type;
                double lo = 0, hi = 0;
                TypeRange(type, lo, hi);
                const double mn = c.value("min").toDouble(lo), mx = c.value("max").toDouble(hi);
                const double v = c.value("value").toDouble(mn);
                EXPECT_LE(mn, mx) << name;
                EXPECT_GE(mn, lo) << name;
                EXPECT_LE(mx, hi) << name;
                EXPECT_TRUE(v >= mn && v <= mx) << name << ": default outside its range";
            }
            // Each item must be a pair of a string and an integer, with no value repeated. A
            // default value, when present, must be one of the item values.
            if (kind == "ring") {
                std::set<int> vals;
                for (const auto& it : c.value("items").toArray()) {
                    const QJsonArray a = it.toArray();
                    ASSERT_EQ(a.size(), 2) << name;
                    EXPECT_TRUE(a.at(0).isString() && OfType(a.at(1), T::Int)) << name;
                    EXPECT_TRUE(vals.insert(a.at(1).toInt()).second) << name << ": value twice";
                }
                if (c.contains("value")) {
                    EXPECT_TRUE(vals.count(c.value("value").toInt())) << name;
                }
            }
            // A missing value reads as 0 and passes; any value other than 0 or 1 fails.
            if (kind == "led" || kind == "switch") {
                const int v = c.value("value").toInt(0);
                EXPECT_TRUE(v == 0 || v == 1) << name;
            }
            // Caps rows at 1000 and columns at 100. Each column's type and keys are limited to
            // small fixed sets, and row labels, when given, number exactly the rows.
            if (kind == "table") {
                EXPECT_LE(c.value("rows").toInt(), 1000) << name;
                EXPECT_LE(c.value("columns").toArray().size(), 100) << name;
                for (const auto& col : c.value("columns").toArray()) {
                    const QJsonObject o = col.toObject();
                    const std::string type = S(o, "type");
                    EXPECT_TRUE(type == "text" || type == "int" || type == "ushort" || type == "short" ||
                                type == "double")
                        << name;
                    for (const QString& k : o.keys())
                        EXPECT_TRUE(k == "label" || k == "type" || k == "width" || k == "editable" ||
                                    k == "precision" || k == "maxLength")
                            << name << ": column key " << k.toStdString();
                }
                if (c.contains("rowLabels")) {
                    EXPECT_EQ(c.value("rowLabels").toArray().size(), c.value("rows").toInt()) << name;
                }
            }
            // A strip chart needs 1 to 16 traces, each with a string label and a colour accepted
            // by IsColour, and between 1 and 100000 points per screen.
            if (kind == "stripchart") {
                const QJsonArray traces = c.value("traces").toArray();
                EXPECT_TRUE(traces.size() >= 1 && traces.size() <= 16) << name;
                for (const auto& tr : traces)
                    EXPECT_TRUE(tr.toObject().value("label").isString() &&
                                IsColour(tr.toObject().value("color")))
                        << name;
                EXPECT_TRUE(c.value("pointsPerScreen").toInt() >= 1 &&
                            c.value("pointsPerScreen").toInt() <= 100000)
                    << name;
                if (c.contains("xNumbers")) {
                    EXPECT_TRUE(S(c, "xNumbers") == "count" || S(c, "xNumbers") == "screen") << name;
                }
            }
            // Both axes of graphs and strip charts may use only label, min, max and auto. When
            // both bounds are given, min must be strictly below max.
            if (kind == "graph" || kind == "stripchart")
                for (const char* axis : {"xAxis", "yAxis"}) {
                    const QJsonObject a = c.value(axis).toObject();
                    for (const QString& k : a.keys())
                        EXPECT_TRUE(k == "label" || k == "min" || k == "max" || k == "auto")
                            << name << ": axis key " << k.toStdString();
                    if (a.contains("min") && a.contains("max")) {
                        EXPECT_LT(a.value("min").toDouble(), a.value("max").toDouble()) << name;
                    }
                }
        }
    }
}

// ---------------------------------------------------------------- layout
// The panel layer puts a control's label above it (17 pixels up, 16 high, 8 points, at least as
// wide as the control), a frame's label on its top border and a filled box's label above it.
struct Box {
    std::string name;
    int id;
    std::string kind;
    QRect rect;   // the control
    QRect label;  // its label, empty when it has none
    // Read from the file, and true when the key is absent.
    bool visible;
};

// Width of the label text at 8 points plus 10 pixels of margin, measured in the application's
// default font family.
int LabelWidth(const std::string& text) {
    QFont f = QApplication::font();
    f.setPointSize(8);
    return QFontMetrics(f).horizontalAdvance(QString::fromStdString(text)) + 10;
}

// The control's own font: the application font, with its point size and bold flag overridden when
// the file sets them.
QFont ControlFont(const QJsonObject& c) {
    QFont f = QApplication::font();
    if (c.contains("pointSize")) f.setPointSize(c.value("pointSize").toInt());
    if (c.value("bold").toBool(false)) f.setBold(true);
    return f;
}

// One Box per control in file order: its rectangle from x, y, w and h, and a label rectangle
// placed by the rules above. Buttons and tabs, and controls with an empty label, get no label
// rectangle, so their labels take no part in the overlap checks.
std::vector<Box> Boxes(const QJsonObject& panel) {
    std::vector<Box> out;
    for (const auto& cv : panel.value("controls").toArray()) {
        const QJsonObject c = cv.toObject();
        Box b;
        b.name = c.value("name").toString().toStdString();
        b.id = c.value("id").toInt();
        b.kind = c.value("kind").toString().toStdString();
        b.rect =
            QRect(c.value("x").toInt(), c.value("y").toInt(), c.value("w").toInt(), c.value("h").toInt());
        b.visible = c.value("visible").toBool(true);
        const std::string label = c.value("label").toString().toStdString();
        if (!label.empty() && b.kind != "button" && b.kind != "tab") {
            const int tw = LabelWidth(label);
            // A decoration without frameColor is a frame. Its label sits on the top border, 8 in
            // and 8 up, as wide as the text. Any other control's label goes 17 pixels above it and
            // is at least as wide as the control: a control at (100, 50, 80, 20) with text 60 wide
            // gets (100, 33, 80, 16).
            if (b.kind == "decoration" && !c.contains("frameColor"))
                b.label = QRect(b.rect.x() + 8, b.rect.y() - 8, tw, 16);
            else
                b.label = QRect(b.rect.x(), b.rect.y() - 17, std::max(tw, b.rect.width()), 16);
        }
        out.push_back(b);
    }
    return out;
}

// Every control and label must lie inside its panel. Then every pair of controls that can be shown
// together is checked against the rules for frames and ordinary controls.
TEST_F(PanelFile, ControlsAndLabelsStayInsideTheirPanelsAndApart) {
    for (const auto& [res, panel] : panels_) {
        const std::string pname = S(panel, "name");
        const QRect area(0, 0, panel.value("width").toInt(), panel.value("height").toInt());
        const std::vector<Box> boxes = Boxes(panel);
        for (const Box& b : boxes) {
            // QRect::contains here is not strict, so a control may touch the panel's edge.
            EXPECT_TRUE(area.contains(b.rect)) << pname << ": " << b.name << " outside the panel";
            if (!b.label.isEmpty()) {
                EXPECT_TRUE(area.contains(b.label))
                    << pname << ": label of " << b.name << " outside the panel";
            }
        }
        // Every unordered pair is checked once, in file order.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                if (Exclusive(res, a.id, b.id)) continue;
                const bool aDeco = a.kind == "decoration", bDeco = b.kind == "decoration";
                // Two decorations may not overlap at all, so one frame can never sit inside
                // another.
                if (aDeco && bDeco) {
                    EXPECT_FALSE(a.rect.intersects(b.rect)) << pname << ": " << a.name << " / " << b.name;
                    continue;
                }
                if (aDeco || bDeco) {
                    // a control lies inside a frame, with its label, or apart from it
                    const Box& d = aDeco ? a : b;
                    // o is the ordinary control; whole covers it together with its label, so the
                    // label must share the control's side of the frame.
                    const Box& o = aDeco ? b : a;
                    const QRect whole = o.label.isEmpty() ? o.rect : o.rect.united(o.label);
                    // Shrinks the frame by 2 pixels on each side, and by 9 at the top when it has
                    // a title. A frame at (10, 100, 200, 150) with a title gives an inner area
                    // from (12, 109) to (207, 247).
                    const QRect inner = d.rect.adjusted(2, d.label.isEmpty() ? 2 : 9, -2, -2);
                    // Passes when the control lies fully inside the frame or fully outside it.
                    // Anything partly in and partly out fails.
                    EXPECT_TRUE(inner.contains(whole) || !d.rect.intersects(whole))
                        << pname << ": " << o.name << " straddles the frame " << d.name;
                    // Even a control wholly inside the frame must keep clear of the title drawn on
                    // the frame's border.
                    if (!d.label.isEmpty()) {
                        EXPECT_FALSE(d.label.intersects(whole))
                            << pname << ": " << o.name << " covers the title of " << d.name;
                    }
                    continue;
                }
                // Ordinary controls must not overlap one another. Each label must stay off the
                // other control and off the other label.
                EXPECT_FALSE(a.rect.intersects(b.rect)) << pname << ": " << a.name << " overlaps " << b.name;
                if (!a.label.isEmpty()) {
                    EXPECT_FALSE(a.label.intersects(b.rect))
                        << pname << ": label of " << a.name << " on " << b.name;
                    if (!b.label.isEmpty()) {
                        EXPECT_FALSE(a.label.intersects(b.label))
                            << pname << ": labels of " << a.name << " and " << b.name;
                    }
                }
                if (!b.label.isEmpty()) {
                    EXPECT_FALSE(b.label.intersects(a.rect))
                        << pname << ": label of " << b.name << " on " << a.name;
                }
            }
    }
}

// Each control must be tall enough for one line of its font. Buttons, messages, ring items,
// numeric ranges and table columns must fit their widths with the margins used below.
TEST_F(PanelFile, TextsFitTheirControls) {
    for (const auto& [res, panel] : panels_) {
        const std::string pname = S(panel, "name");
        for (const auto& cv : panel.value("controls").toArray()) {
            const QJsonObject c = cv.toObject();
            const std::string name = S(c, "name"), kind = S(c, "kind");
            const QFontMetrics fm(ControlFont(c));
            const int w = c.value("w").toInt(), h = c.value("h").toInt();
            // Uses the control's own font, so a larger pointSize in the file needs a taller
            // control.
            EXPECT_GE(h, fm.height() + 2) << name << ": text taller than the control";
            if (kind == "button") {
                // 14 pixels of margin around a button's label text.
                EXPECT_LE(fm.horizontalAdvance(c.value("label").toString()) + 14, w) << name;
            }
            if (kind == "textmsg") {
                EXPECT_LE(fm.horizontalAdvance(c.value("value").toString()) + 8, w) << name;
            }
            if (kind == "ring") {
                // Each item text plus 30 pixels for the ring's arrow must fit, so the widest item
                // decides the width.
                for (const auto& it : c.value("items").toArray())
                    EXPECT_LE(fm.horizontalAdvance(it.toArray().at(0).toString()) + 30, w)
                        << name << ": " << it.toArray().at(0).toString().toStdString();
            }
            if (kind == "numeric") {
                // the widest value of its range, with room for the arrows of an editable field
                const double mx = c.value("max").toDouble(65535), mn = c.value("min").toDouble(0);
                // The larger magnitude is formatted without decimals, with one more character for
                // a minus sign when min is negative. A range of -100 to 50 measures four
                // characters.
                const QString widest =
                    QString::number(std::max(std::abs(mx), std::abs(mn)), 'f', 0) + (mn < 0 ? "-" : "");
                // Fields marked as indicators need no room for arrows; editable ones get 20 extra
                // pixels.
                const int arrows = c.value("indicator").toBool(false) ? 0 : 20;
                EXPECT_LE(fm.horizontalAdvance(widest) + 12 + arrows, w) << name;
            }
            if (kind == "table") {
                // Headers are measured in the plain application font, not in the table control's
                // own font.
                QFont hf = QApplication::font();
                const QFontMetrics hm(hf);
                int sum = 0;
                for (const auto& col : c.value("columns").toArray()) {
                    const QJsonObject o = col.toObject();
                    // A column without a width counts as 60 pixels, both for its header and for
                    // the total width.
                    const int cw = o.value("width").toInt(60);
                    sum += cw;
                    EXPECT_LE(hm.horizontalAdvance(o.value("label").toString()) + 8, cw)
                        << name << ": column " << o.value("label").toString().toStdString();
                    if (o.value("type").toString() != "text") {
                        // Columns that are not text must also fit "65535" plus 6 pixels.
                        EXPECT_LE(hm.horizontalAdvance("65535") + 6, cw) << name;
                    }
                }
                int rowHeader = 0;
                // The row header is as wide as the widest row label plus 6 pixels, or 0 when there
                // are no labels.
                for (const auto& rl : c.value("rowLabels").toArray())
                    rowHeader = std::max(rowHeader, hm.horizontalAdvance(rl.toString()) + 6);
                const int rows = c.value("rows").toInt();
                // 26 pixels of header, 24 per row and 2 of border. Fifteen rows need 26 + 360 + 2
                // = 388 pixels.
                const int needH = 26 + rows * 24 + 2;
                // When the rows need more height than the table has, 18 pixels go to a scroll bar
                // in the width sum.
                const int scroll = needH > h ? 18 : 0;
                EXPECT_LE(sum + rowHeader + scroll + 4, w) << name << ": columns wider than the table";
                // Tables of up to fifteen rows must show every row without scrolling. Larger ones,
                // such as the hundred-row TEACHP_VALUES, may scroll.
                if (rows <= 15) {
                    EXPECT_LE(needH, h) << name << ": rows do not fit without scrolling";
                }
            }
        }
    }
}

// Places each child panel at its fixed position inside MAINP and checks it against the main
// panel's edges, the data area and the main panel's own controls. The free-standing panels are
// checked only against the screen size.
TEST_F(PanelFile, ChildPanelsFitTheirPlacesInTheMainPanelAndThePanelsFitTheScreen) {
    const QJsonObject mainp = panels_[MAINP];
    const QRect mainArea(0, 0, mainp.value("width").toInt(), mainp.value("height").toInt());
    EXPECT_LE(mainArea.width(), 1280);
    // 80 pixels of the 1024 are left for the title bar and the task bar.
    EXPECT_LE(mainArea.height(), 1024 - 80) << "room for the title bar and the task bar";
    // The area DATAP takes in the main panel. The tab children must keep clear of it.
    const QRect dataPlace(kDataLeft, kDataTop, panels_[DATAP].value("width").toInt(),
                          panels_[DATAP].value("height").toInt());
    std::vector<std::pair<int, QRect>> places;
    // Each tab child sits at kTabChildLeft, kTabChildTop with its own size from the file.
    for (int p : {PARAP, TTP, TAP, INTERFACEP, PGROUP, RECP, CALIBP})
        places.push_back({p, QRect(kTabChildLeft, kTabChildTop, panels_[p].value("width").toInt(),
                                   panels_[p].value("height").toInt())});
    // DATAP and GRAPHP take the data area itself, so they are exempt from the check against it
    // below.
    for (int p : {DATAP, GRAPHP})
        places.push_back({p, QRect(kDataLeft, kDataTop, panels_[p].value("width").toInt(),
                                   panels_[p].value("height").toInt())});
    for (const auto& [p, place] : places) {
        const std::string name = S(panels_[p], "name");
        EXPECT_TRUE(mainArea.contains(place)) << name << " does not fit into MAINP";
        if (p != DATAP && p != GRAPHP) {
            EXPECT_FALSE(place.intersects(dataPlace)) << name << " covers DATAP";
        }
        // No child panel may cover a control of the main panel or its label. Otherwise that
        // control would be hidden while the child is shown.
        for (const Box& b : Boxes(mainp)) {
            EXPECT_FALSE(place.intersects(b.rect)) << name << " covers " << b.name;
            if (!b.label.isEmpty()) {
                EXPECT_FALSE(place.intersects(b.label)) << name << " covers the label of " << b.name;
            }
        }
    }
    // DATAP and GRAPHP take turns in one place: the same size.
    EXPECT_EQ(panels_[DATAP].value("width"), panels_[GRAPHP].value("width"));
    EXPECT_EQ(panels_[DATAP].value("height"), panels_[GRAPHP].value("height"));
    // These panels are not placed in MAINP, so only the screen bounds apply to them.
    for (int p : {TEACHP, COLBIGP, GRPBIGP, P3SIDESVIEW}) {
        EXPECT_LE(panels_[p].value("width").toInt(), 1280) << S(panels_[p], "name");
        EXPECT_LE(panels_[p].value("height").toInt(), 1024 - 80) << S(panels_[p], "name");
    }
}

}  // namespace
