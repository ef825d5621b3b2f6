// The panel layer's additions for the loader: the table control, the password control, modal popups
// and clicks on a panel's background, on panels built from a small panel file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ui/passwordctrl.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "platform/util/utility.h"

namespace {

// The panel file the fixture writes to disk: MAIN (resource 1) holds the table GRID with id 2 and
// the button with id 3, and POPUP (resource 2) holds the string control SECRET, also with id 3.
// Cells are named column first, then row, both from 1, so row 1 is the fixed row and column 4 the
// read-only text column.
const char* kPanels = R"({
 "panels": [
  {"resource": 1, "name": "MAIN", "title": "main", "width": 400, "height": 300, "callback": "PanelCB",
   "controls": [
    {"id": 2, "name": "GRID", "kind": "table", "x": 10, "y": 10, "w": 300, "h": 90, "callback": "CtrlCB",
     "rows": 3, "rowLabels": ["fixed", "a", "b"], "rowEditable": [false, true, true],
     "columns": [{"label": "n", "type": "int", "width": 50}, {"label": "u", "type": "ushort", "width": 50},
                 {"label": "d", "type": "double", "width": 60}, {"label": "t", "type": "text", "width": 80,
                  "editable": false}]},
    {"id": 3, "name": "BUTTON", "kind": "button", "x": 10, "y": 120, "w": 80, "h": 24, "label": "Go",
     "callback": "CtrlCB"}
   ]},
  {"resource": 2, "name": "POPUP", "title": "popup", "width": 200, "height": 80, "callback": "PanelCB",
   "controls": [
    {"id": 3, "name": "SECRET", "kind": "string", "x": 10, "y": 30, "w": 150, "h": 24, "callback": "CtrlCB",
     "maxLength": 50}
   ]}
 ]
})";

// One callback call as it arrived: the panel handle, the control id (0 when the panel's own
// callback heard it) and the event code.
struct Event {
    int panel, control, event;
};
// Shared by every test and cleared at the end of SetUp, so the events of loading and showing the
// panels never count; tests read it by position, in arrival order.
std::vector<Event> g_events;
int CtrlCB(int panel, int control, int event, void*, int, int) {
    g_events.push_back({panel, control, event});
    return 0;
}
// Records control 0, which is how a test tells a panel event from a control event.
int PanelCB(int panel, int event, void*, int, int) {
    g_events.push_back({panel, 0, event});
    return 0;
}

// Each test gets a fresh temporary directory holding the panel file, both panels loaded, MAIN
// shown, POPUP hidden and an empty event list; TearDown removes all of it again.
class Panels : public ::testing::Test {
  protected:
    std::string dir;
    int mainp = 0, popup = 0;

    void SetUp() override {
        // The last argument 0 keeps any platform already chosen in the environment; otherwise the
        // offscreen one is used.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        plat::InitCVIRTE();
        // widgets of panels discarded by earlier tests go now, so names find this test's widgets
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array, not a
        // string literal.
        char tmpl[] = "/tmp/plat-ui-XXXXXX";
        dir = mkdtemp(tmpl);
        // The temporary stream is flushed and closed at the end of this statement, before
        // LoadPanel reads the file.
        std::ofstream(dir + "/t.uir") << kPanels;
        // LoadPanel below names the file only as t.uir, relative to this directory.
        plat::SetProjectDir(dir);
        // The names CtrlCB and PanelCB in the panel file are bound through this table, which is
        // installed before either panel loads.
        plat::CallbackTable t;
        t.controls = {{"CtrlCB", CtrlCB}};
        t.panels = {{"PanelCB", PanelCB}};
        plat::SetCallbackTable(t);
        mainp = plat::LoadPanel(0, "t.uir", 1);
        popup = plat::LoadPanel(0, "t.uir", 2);
        ASSERT_GT(mainp, 0);
        ASSERT_GT(popup, 0);
        // Only MAIN is shown; POPUP stays hidden until a test shows it or installs it as a popup.
        plat::DisplayPanel(mainp);
        g_events.clear();
    }
    void TearDown() override {
        // Runs before the panels are discarded, undoing any popup a test left installed.
        plat::RemovePopup(1);
        plat::DiscardPanel(mainp);
        plat::DiscardPanel(popup);
        plat::SetProjectDir("");
        std::filesystem::remove_all(dir);
    }
};

using plat::MakePoint;

TEST_F(Panels, TableCellsHoldTheirColumnsTypes) {
    int rows = 0, cols = 0;
    EXPECT_EQ(plat::GetNumTableRows(mainp, 2, &rows), 0);
    EXPECT_EQ(plat::GetNumTableColumns(mainp, 2, &cols), 0);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cols, 4);
    struct Case {
        int column;
        double put;
        double got;
    };
    // Each value goes into row 2. Column 1 truncates toward zero (7.9 gives 7) and limits to the
    // int range (3e12 gives 2147483647); column 2 limits to 0..65535 (70000 gives 65535, -1 gives
    // 0); column 3 keeps the double unchanged.
    const Case cases[] = {
        {1, -5, -5},       {1, 7.9, 7},       {1, 3e12, 2147483647},  // int: truncated, limited
        {2, 70000, 65535}, {2, -1, 0},        {2, 123.7, 123},        // unsigned 16-bit
        {3, 2.5, 2.5},     {3, -1e-3, -1e-3},                         // double as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_EQ(plat::SetTableCellVal(mainp, 2, MakePoint(c.column, 2), c.put), 0);
        double d = 0;
        ASSERT_EQ(plat::GetTableCellVal(mainp, 2, MakePoint(c.column, 2), d), 0);
        EXPECT_EQ(d, c.got);
    }
    ASSERT_EQ(plat::SetTableCellVal(mainp, 2, MakePoint(4, 3), std::string("text cell")), 0);
    std::string s;
    plat::GetTableCellVal(mainp, 2, MakePoint(4, 3), s);
    EXPECT_EQ(s, "text cell");
    // A string into the int column is refused by kind, not converted.
    EXPECT_EQ(plat::SetTableCellVal(mainp, 2, MakePoint(1, 1), std::string("x")), plat::UIE_WRONG_KIND);
    int i = 0;
    plat::SetTableCellVal(mainp, 2, MakePoint(1, 3), 42);
    plat::GetTableCellVal(mainp, 2, MakePoint(1, 3), i);
    EXPECT_EQ(i, 42);
    // cells outside the table
    for (auto p : {MakePoint(0, 1), MakePoint(1, 0), MakePoint(5, 1), MakePoint(1, 4)}) {
        // Columns and rows count from 1: column 0 and row 0 lie before the table, column 5 and row
        // 4 lie past its 4 columns and 3 rows.
        EXPECT_EQ(plat::SetTableCellVal(mainp, 2, p, 1), plat::UIE_INDEX);
        EXPECT_EQ(plat::GetTableCellVal(mainp, 2, p, i), plat::UIE_INDEX);
    }
    // Control 3 on MAIN is the button, not a table.
    EXPECT_EQ(plat::SetTableCellVal(mainp, 3, MakePoint(1, 1), 1), plat::UIE_WRONG_KIND);
    EXPECT_TRUE(g_events.empty()) << "the program's own writes are no user events";
}

TEST_F(Panels, TableEditsAreRefusedWhereAUserCouldNotEdit) {
    // The arguments after the control are column, row and value; the result tells whether the
    // simulated user edit got through.
    EXPECT_TRUE(plat::test::EditTableCell(mainp, 2, 1, 2, 9));
    // the click into the table, the cell becoming the active one, then the edit
    ASSERT_EQ(g_events.size(), 4u);
    EXPECT_EQ(g_events[0].event, plat::EVENT_GOT_FOCUS);
    EXPECT_EQ(g_events[1].event, plat::EVENT_ACTIVE_CELL_CHANGE);
    EXPECT_EQ(g_events[2].event, plat::EVENT_VAL_CHANGED);
    EXPECT_EQ(g_events[3].event, plat::EVENT_COMMIT);
    // Row 1 is fixed by rowEditable false in the panel file; column 4 is fixed by editable false.
    EXPECT_FALSE(plat::test::EditTableCell(mainp, 2, 1, 1, 9)) << "fixed row";
    EXPECT_FALSE(plat::test::EditTableCell(mainp, 2, 4, 2, 9)) << "fixed column";
    EXPECT_FALSE(plat::test::EditTableCellText(mainp, 2, 1, 2, "abc")) << "a number cell takes no text";
    // the column attribute switches editing
    EXPECT_EQ(plat::SetTableColumnAttribute(mainp, 2, 4, plat::ATTR_CELL_MODE_EDITABLE, 1), 0);
    EXPECT_TRUE(plat::test::EditTableCellText(mainp, 2, 4, 2, "edited"));
    // Switching column 1 off beats row 2's own editable setting.
    EXPECT_EQ(plat::SetTableColumnAttribute(mainp, 2, 1, plat::ATTR_CELL_MODE_EDITABLE, 0), 0);
    EXPECT_FALSE(plat::test::EditTableCell(mainp, 2, 1, 2, 1));
    int mode = -1;
    plat::GetTableColumnAttribute(mainp, 2, 1, plat::ATTR_CELL_MODE_EDITABLE, mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(plat::SetTableColumnAttribute(mainp, 2, 2, plat::ATTR_LABEL_TEXT, std::string("units")), 0);
    std::string label;
    plat::GetTableColumnAttribute(mainp, 2, 2, plat::ATTR_LABEL_TEXT, label);
    EXPECT_EQ(label, "units");
    // a dimmed table takes nothing
    plat::SetCtrlAttribute(mainp, 2, plat::ATTR_DIMMED, 1);
    EXPECT_FALSE(plat::test::EditTableCell(mainp, 2, 2, 2, 1));
    // cell colours are kept as set
    EXPECT_EQ(plat::SetTableCellAttribute(mainp, 2, MakePoint(3, 3), plat::ATTR_TEXT_BGCOLOR, 0x00FF00), 0);
    int colour = 0;
    plat::GetTableCellAttribute(mainp, 2, MakePoint(3, 3), plat::ATTR_TEXT_BGCOLOR, colour);
    EXPECT_EQ(colour, 0x00FF00);
}

TEST_F(Panels, AUserEditInTheWidgetReachesTheCallback) {
    QTableWidget* table = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == "GRID") table = qobject_cast<QTableWidget*>(w);
    ASSERT_NE(table, nullptr);
    // Qt counts from 0, so item(2, 0) is row 3, column 1 in the layer's numbering, which is the
    // cell read back below.
    table->item(2, 0)->setData(Qt::EditRole, 17);  // as the cell editor does
    // Only the second event is checked, and it must be the commit.
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[1].event, plat::EVENT_COMMIT);
    int v = 0;
    plat::GetTableCellVal(mainp, 2, MakePoint(1, 3), v);
    EXPECT_EQ(v, 17);
}

TEST_F(Panels, APasswordControlMasksItsValue) {
    EXPECT_EQ(plat::PasswordCtrl_SetAttribute(popup, 3, plat::ATTR_PASSWORD_VAL, std::string("x")),
              plat::UIE_WRONG_KIND)
        << "not converted yet";
    // The conversion returns the control id, 3, on success.
    ASSERT_EQ(plat::PasswordCtrl_ConvertFromString(popup, 3), 3);
    // Control 2 on MAIN is the table, not a string control.
    EXPECT_EQ(plat::PasswordCtrl_ConvertFromString(mainp, 2), plat::UIE_WRONG_KIND);
    // Replaces the panel file's maxLength of 50; the widget's own limit below follows it.
    ASSERT_EQ(plat::PasswordCtrl_SetAttribute(popup, 3, plat::ATTR_PASSWORD_MAX_LENGTH, 6), 0);
    ASSERT_EQ(plat::PasswordCtrl_SetAttribute(popup, 3, plat::ATTR_PASSWORD_MASK_CHARACTER, '#'), 0);
    ASSERT_EQ(plat::PasswordCtrl_SetAttribute(popup, 3, plat::ATTR_PASSWORD_VAL, std::string("abcdefgh")), 0);
    std::string v, shown;
    plat::PasswordCtrl_GetAttribute(popup, 3, plat::ATTR_PASSWORD_VAL, v);
    EXPECT_EQ(v, "abcdef") << "cut to the maximum length";
    plat::GetCtrlVal(popup, 3, shown);
    // GetCtrlVal reads what the widget shows: one mask character for each of the six kept
    // characters.
    EXPECT_EQ(shown, "######");
    char buf[4];
    // With a 4-byte buffer only three characters fit before the terminator.
    plat::PasswordCtrl_GetAttribute(popup, 3, plat::ATTR_PASSWORD_VAL, buf, sizeof buf);
    EXPECT_STREQ(buf, "abc");
    QLineEdit* edit = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == "SECRET") edit = qobject_cast<QLineEdit*>(w);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->maxLength(), 6);
    // a user types at most six characters
    plat::DisplayPanel(popup);
    // Ten typed characters end at the six-character limit.
    ASSERT_TRUE(plat::test::CommitText(popup, 3, "1234567890"));
    plat::PasswordCtrl_GetAttribute(popup, 3, plat::ATTR_PASSWORD_VAL, v);
    EXPECT_EQ(v, "123456");
    // A mask character of 0 is refused as out of range.
    EXPECT_EQ(plat::PasswordCtrl_SetAttribute(popup, 3, plat::ATTR_PASSWORD_MASK_CHARACTER, 0),
              plat::UIE_INDEX);
    // 999 is no password attribute and is refused by kind.
    EXPECT_EQ(plat::PasswordCtrl_SetAttribute(popup, 3, 999, 1), plat::UIE_WRONG_KIND);
}

TEST_F(Panels, AModalPopupTakesAllUserEvents) {
    EXPECT_TRUE(plat::test::CanReach(mainp, 3));
    // MAIN stays shown, so the tests below see a popup above a visible panel.
    ASSERT_EQ(plat::InstallPopup(popup), 0);
    EXPECT_TRUE(plat::PanelVisible(popup));
    EXPECT_FALSE(plat::test::CanReach(mainp, 3));
    EXPECT_FALSE(plat::test::Click(mainp, 3));
    EXPECT_FALSE(plat::test::PanelEvent(mainp, plat::EVENT_RIGHT_DOUBLE_CLICK));
    EXPECT_FALSE(plat::test::ClosePanel(mainp));
    EXPECT_TRUE(plat::test::CanReach(popup, 3));
    // The panel callback returns 0, which does not hide the popup; the next line checks that.
    EXPECT_TRUE(plat::test::ClosePanel(popup));  // the close event reaches the popup's callback
    EXPECT_TRUE(plat::PanelVisible(popup)) << "the layer does not hide it by itself";
    // Removing the popup hides it and gives the user events back to MAIN.
    ASSERT_EQ(plat::RemovePopup(0), 0);
    EXPECT_FALSE(plat::PanelVisible(popup));
    EXPECT_TRUE(plat::test::Click(mainp, 3));
    // a popup hidden by the program blocks nothing
    plat::InstallPopup(popup);
    // A popup that is installed but hidden no longer takes MAIN's events.
    plat::HidePanel(popup);
    EXPECT_TRUE(plat::test::Click(mainp, 3));
    // only a top-level panel can be a popup
    EXPECT_EQ(plat::InstallPopup(12345), plat::UIE_INVALID_PANEL);
}

TEST_F(Panels, RightClicksOnAPanelsBackgroundReachItsCallback) {
    QWidget* w = nullptr;
    for (QWidget* x : QApplication::topLevelWidgets())
        if (x->objectName() == "MAIN") w = x;
    ASSERT_NE(w, nullptr);
    // Inside the 400 x 300 panel, right of GRID (x 10 to 310, y 10 to 100) and below BUTTON (y 120
    // to 144), so it hits the background.
    const QPointF at(350, 250);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].event, plat::EVENT_RIGHT_CLICK);
    EXPECT_EQ(g_events[1].event, plat::EVENT_RIGHT_DOUBLE_CLICK);
    // The panel callback records control 0, so this proves the panel, not a control, heard the
    // click.
    EXPECT_EQ(g_events[1].control, 0);
}

}  // namespace
