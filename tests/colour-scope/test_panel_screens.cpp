// Every panel of QvHuex3V63.uir loaded by the real panel layer, offscreen, placed as the program
// places them, with a stub for every callback the file names; each view is written as a PNG into the
// build's "screens" folder to be looked at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "colour-scope/ids.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "tests/support/testsupport.h"

using namespace colourscope;

namespace {

// Does nothing and returns 0. Its six-argument signature is the one the table's controls map
// takes, so a loaded panel can bind each named control callback without running any program code.
int StubControl(int, int, int, void*, int, int) {
    return 0;
}
// The panel-level stub, with the five-argument signature that the table's panels map takes.
int StubPanel(int, int, void*, int, int) {
    return 0;
}

// A callback table with a stub for every name the file binds, panel callbacks and control callbacks
// apart, as the program registers them.
plat::CallbackTable StubsForEveryNameInTheFile() {
    // The file is read as JSON. EXPECT rather than ASSERT is used because the function returns a
    // value; if the open fails, readAll gives nothing and the table comes back empty.
    QFile f(QString(PANELS_DIR) + "/" + kPanelFile);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    plat::CallbackTable table;
    // Held in a std::function so the lambda can call itself. A control with "pages" carries
    // further control lists under each page's "controls", and these are walked to any depth.
    std::function<void(const QJsonObject&)> controls = [&](const QJsonObject& c) {
        // Only string values count; a missing or non-string "callback" is skipped. A name bound
        // twice just sets the same stub again.
        if (c.value("callback").isString())
            table.controls[c.value("callback").toString().toStdString()] = StubControl;
        for (const auto& page : c.value("pages").toArray())
            for (const auto& sub : page.toObject().value("controls").toArray())
                controls(sub.toObject());
    };
    // Panel callbacks go into table.panels and control callbacks into table.controls, because the
    // two maps hold different signatures.
    for (const auto& pv : root.value("panels").toArray()) {
        const QJsonObject p = pv.toObject();
        if (p.value("callback").isString())
            table.panels[p.value("callback").toString().toStdString()] = StubPanel;
        for (const auto& cv : p.value("controls").toArray())
            controls(cv.toObject());
    }
    return table;
}

// What the user sees of a panel is whole: no button, ring, number or text cut off, no label wider than
// its place, and no table that needs scrolling sideways (nor up and down for the 15-row tables).
void ExpectNothingClipped(const QWidget* top, const std::string& view) {
    // findChildren searches recursively, so the child panels placed inside the main window are
    // checked along with it.
    for (const QWidget* w : top->findChildren<QWidget*>()) {
        // Hidden widgets, such as the tabs not on show, and unnamed inner Qt parts are skipped;
        // only named controls are judged.
        if (!w->isVisible() || w->objectName().isEmpty()) continue;
        const std::string name = w->objectName().toStdString() + " in " + view;
        const int width = w->width();
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            // 8 px is allowed for frame and padding: a caption 60 px wide needs a button at least
            // 68 px wide.
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, width) << name;
        } else if (auto* r = qobject_cast<const QComboBox*>(w)) {
            // Every item is measured, not only the current one, since any of them can be chosen.
            // The 28 px covers the drop-down arrow and frame.
            for (int i = 0; i < r->count(); ++i)
                EXPECT_LE(r->fontMetrics().horizontalAdvance(r->itemText(i)) + 28, width)
                    << name << ": " << r->itemText(i).toStdString();
        } else if (auto* l = qobject_cast<const QLabel*>(w)) {
            // Labels showing a pixmap, and labels with empty text, cannot clip text and are
            // skipped.
            if (!l->text().isEmpty() && l->pixmap().isNull()) {
                EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), width) << name;
            }
        } else if (auto* n = qobject_cast<const QAbstractSpinBox*>(w)) {
            // Spin boxes are judged by their own size hint, with 4 px of slack.
            EXPECT_LE(n->sizeHint().width(), width + 4) << name;
        } else if (auto* t = qobject_cast<const QTableWidget*>(w)) {
            // A maximum of 0 means there is nothing to scroll to, so all columns fit. The message
            // gives the header length against the viewport width.
            EXPECT_EQ(t->horizontalScrollBar()->maximum(), 0)
                << name << " scrolls sideways: columns " << t->horizontalHeader()->length() << " px in "
                << t->viewport()->width();
            // Tables of more than 15 rows may scroll up and down.
            if (t->rowCount() <= 15) {
                EXPECT_EQ(t->verticalScrollBar()->maximum(), 0) << name << " scrolls";
            }
        }
    }
}

std::string Shot(const std::string& name) {
    // For example, Shot("data-xy") gives "<screens dir>/QvHuex3V63-data-xy.png".
    return std::string(COLOUR_SCREENS_DIR) + "/QvHuex3V63-" + name + ".png";
}

class PanelScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        // The stub table is installed before the test loads any panel. The folder is created so
        // that every grab has a place to write.
        plat::SetCallbackTable(StubsForEveryNameInTheFile());
        std::filesystem::create_directories(COLOUR_SCREENS_DIR);
    }
    void TearDown() override {
        // Only the top-level handles are discarded here. A handle still 0, because LoadAll stopped
        // early or never ran, is skipped by the h > 0 test, and the empty table then leaves no
        // stubs for the next test.
        for (int h : {mainp, teachp, colbigp, grpbigp, sides})
            if (h > 0) plat::DiscardPanel(h);
        plat::SetCallbackTable({});
    }
    // Loads the fourteen panels in the program's order and places the child panels.
    void LoadAll() {
        // Parent 0 makes this a top-level panel. An ASSERT inside this helper only leaves LoadAll,
        // and handles not yet loaded stay 0.
        mainp = plat::LoadPanel(0, kPanelFile, MAINP);
        ASSERT_GT(mainp, 0) << plat::GetPanelFileError();
        // The nine children are loaded with mainp as their parent, and each handle is kept in
        // child under its resource id.
        for (int res : {PARAP, TTP, DATAP, TAP, INTERFACEP, PGROUP, RECP, CALIBP, GRAPHP}) {
            const int h = plat::LoadPanel(mainp, kPanelFile, res);
            ASSERT_GT(h, 0) << "resource " << res << ": " << plat::GetPanelFileError();
            child[res] = h;
        }
        // The seven tab pages share one position, and the data and graph panels share another.
        // This is why ShowTab hides the others, and why the test hides the data panel before
        // showing the graph panel.
        for (int res : {PARAP, TTP, INTERFACEP, TAP, PGROUP, RECP, CALIBP})
            plat::SetPanelPos(child[res], kTabChildTop, kTabChildLeft);
        for (int res : {DATAP, GRAPHP})
            plat::SetPanelPos(child[res], kDataTop, kDataLeft);
        // These four panels are loaded top-level, each as its own window.
        teachp = plat::LoadPanel(0, kPanelFile, TEACHP);
        colbigp = plat::LoadPanel(0, kPanelFile, COLBIGP);
        grpbigp = plat::LoadPanel(0, kPanelFile, GRPBIGP);
        sides = plat::LoadPanel(0, kPanelFile, P3SIDESVIEW);
        for (int h : {teachp, colbigp, grpbigp, sides})
            ASSERT_GT(h, 0) << plat::GetPanelFileError();
    }
    // The Qt window of a top-level panel, found by the panel's constant name.
    static const QWidget* Widget(const char* name) {
        // The window is matched by object name against the constant's text, such as "MAINP".
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name) return w;
        // A miss is recorded as a non-fatal failure. A static empty widget is returned, so callers
        // still get a valid pointer to search.
        ADD_FAILURE() << "no window " << name;
        static QWidget none;
        return &none;
    }
    void ShowTab(int res) {
        // All seven tab panels are hidden first because they sit in the same place; then only the
        // requested one is displayed.
        for (int r : {INTERFACEP, PARAP, TTP, PGROUP, RECP, CALIBP, TAP})
            plat::HidePanel(child[r]);
        plat::DisplayPanel(child[res]);
    }
    // These start at 0 so TearDown can tell which panels were never loaded.
    int mainp = 0, teachp = 0, colbigp = 0, grpbigp = 0, sides = 0;
    std::map<int, int> child;
};

TEST_F(PanelScreens, EveryPanelLoadsAndEveryViewIsPictured) {
    testsupport::ProgramDir dir(kPanelFile);
    LoadAll();
    plat::DisplayPanel(child[DATAP]);
    plat::DisplayPanel(mainp);
    const std::pair<int, const char*> tabs[] = {{INTERFACEP, "interface"}, {PARAP, "parameters"},
                                                {TTP, "teach-table"},      {PGROUP, "color-groups"},
                                                {RECP, "recorder"},        {CALIBP, "calibration"},
                                                {TAP, "table-attributes"}};
    // The main panel is grabbed with each tab in turn on show, and its whole window is checked for
    // clipping.
    for (const auto& [res, name] : tabs) {
        ShowTab(res);
        EXPECT_TRUE(plat::test::GrabPanel(mainp, Shot(std::string("main-") + name))) << name;
        ExpectNothingClipped(Widget("MAINP"), name);
    }

    // The data panel's other views, the way the program switches them.
    ShowTab(PARAP);
    // The data-panel views below build on one another's visibility, so their order matters.
    const int d = child[DATAP];
    // The "on" controls are made visible first and the "off" controls hidden after, so a control
    // listed in both ends up hidden.
    auto show = [&](std::initializer_list<int> on, std::initializer_list<int> off) {
        for (int c : on)
            plat::SetCtrlAttribute(d, c, plat::ATTR_VISIBLE, 1);
        for (int c : off)
            plat::SetCtrlAttribute(d, c, plat::ATTR_VISIBLE, 0);
    };
    show({DATAP_X, DATAP_Y, DATAP_INT, DATAP_XYGRAPH, DATAP_GROUP, DATAP_COLORBOX, DATAP_TRIGGER},
         {DATAP_CHARTRED, DATAP_CHARTGREEN, DATAP_CHARTBLUE, DATAP_RGBCHART});
    EXPECT_TRUE(plat::test::GrabPanel(d, Shot("data-xy")));
    ExpectNothingClipped(Widget("MAINP"), "data-xy");
    // This starts from the xy view's state. It swaps the xy graph, colour number, group and COM
    // port for the zoom graph, the intensity bar, the outputs and the server.
    show({DATAP_ZOOMGRAPH, DATAP_INTBAR, DATAP_OUT0, DATAP_OUT1, DATAP_OUT2, DATAP_OUT3, DATAP_SERVER},
         {DATAP_XYGRAPH, DATAP_COLNO, DATAP_GROUP, DATAP_COMPORT});
    EXPECT_TRUE(plat::test::GrabPanel(d, Shot("data-zoom")));
    ExpectNothingClipped(Widget("MAINP"), "data-zoom");
    // The intensity view is grabbed but not checked for clipping.
    show({DATAP_INTCHART}, {DATAP_ZOOMGRAPH, DATAP_INTBAR});
    EXPECT_TRUE(plat::test::GrabPanel(d, Shot("data-intensity")));

    // The graph panel in the data panel's place.
    plat::HidePanel(d);
    // The graph panel takes the place of the data panel, which has just been hidden.
    plat::DisplayPanel(child[GRAPHP]);
    EXPECT_TRUE(plat::test::GrabPanel(mainp, Shot("main-graph")));
    ExpectNothingClipped(Widget("MAINP"), "graph");

    // The recorder's triggered mode.
    ShowTab(RECP);
    const int r = child[RECP];
    // Triggered mode shows the start and stop triggers and the frame count, and hides every
    // timed-recording control listed below.
    for (int c : {RECP_STARTTRIG, RECP_STOPTRIG, RECP_FRAMES})
        plat::SetCtrlAttribute(r, c, plat::ATTR_VISIBLE, 1);
    for (int c : {RECP_START, RECP_STOP, RECP_RECORDED, RECP_REMAINING, RECP_INTERVAL, RECP_VALUES, RECP_DAYS,
                  RECP_HOURS, RECP_MINUTES, RECP_SECONDS, RECP_TIMEFRAME})
        plat::SetCtrlAttribute(r, c, plat::ATTR_VISIBLE, 0);
    EXPECT_TRUE(plat::test::GrabPanel(r, Shot("recorder-triggered")));
    ExpectNothingClipped(Widget("MAINP"), "recorder-triggered");

    // Each tuple gives a panel handle, its window's object name for Widget(), and the screenshot
    // name.
    for (const auto& [h, constName, name] :
         {std::tuple{teachp, "TEACHP", "mean-value-teach"}, std::tuple{colbigp, "COLBIGP", "color-number"},
          std::tuple{grpbigp, "GRPBIGP", "color-group"}, std::tuple{sides, "P3SIDESVIEW", "3-sides-view"}}) {
        plat::DisplayPanel(h);
        EXPECT_TRUE(plat::test::GrabPanel(h, Shot(name))) << name;
        ExpectNothingClipped(Widget(constName), name);
    }
}

}  // namespace
