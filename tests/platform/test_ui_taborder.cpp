// Tab goes through a panel as it is laid out, whatever the order of the panel file: top to bottom,
// a row left to right, the controls inside a frame one after another at the frame's place; a control
// whose focus lies on a widget inside it (a slider) as well. A string turned into a combo box keeps its
// place. Indicators and displays are no stops of Tab; one that shows text takes the focus by a click,
// and Tab goes on from its place. Tab walks a table's cells and leaves it after the last, Shift+Tab
// before the first. All with the real keys and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/combobox.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "tests/support/user_input.h"

namespace {

enum { TAB_E = 2, TAB_D, TAB_C, TAB_FRAME, TAB_B, TAB_MSG, TAB_A, TAB_F };
enum { TAB_BEFORE = 2, TAB_TABLE, TAB_AFTER };

class TabOrderTest : public ::testing::Test {
  protected:
    int panel = 0;
    virtual int Resource() const { return 1; }
    void SetUp() override {
        plat::InitCVIRTE();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        plat::SetCallbackTable({});
        panel = plat::LoadPanel(0, std::string(PLATFORM_UI_PANELS) + "/taborder.uir", Resource());
        ASSERT_GT(panel, 0) << plat::GetPanelFileError();
        plat::DisplayPanel(panel);
    }
    void TearDown() override { plat::DiscardPanel(panel); }

    static QWidget* Named(const std::string& name) {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QString::fromStdString(name) && w->isVisible()) return w;
        return nullptr;
    }
    // The control that holds the widget, by its constant name.
    static std::string ControlOf(QWidget* w) {
        for (; w; w = w->parentWidget())
            if (w->objectName().startsWith("TAB_")) return w->objectName().toStdString();
        return {};
    }
    // The named control with the focus, its window active.
    static bool FocusOn(const std::string& name) {
        QWidget* w = Named(name);
        if (!w) return false;
        w->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(w->window(), 30000)) return false;
        w->setFocus(Qt::OtherFocusReason);
        return ControlOf(QApplication::focusWidget()) == name;
    }
    static void Press(bool back) {
        if (back)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The controls the real Tab (Shift+Tab) key visits from `start` on, round to it.
    std::vector<std::string> KeyOrder(const std::string& start, bool back = false) {
        if (!FocusOn(start)) return {};
        std::vector<std::string> order{start};
        for (int i = 0; i < 20; ++i) {
            Press(back);
            const std::string now = ControlOf(QApplication::focusWidget());
            if (now == order.front()) break;
            order.push_back(now);
        }
        return order;
    }
};

const std::vector<std::string> kLayoutOrder = {"TAB_A", "TAB_B", "TAB_C", "TAB_D", "TAB_F", "TAB_E"};

TEST_F(TabOrderTest, TheTabKeyFollowsTheLayout) {
    EXPECT_EQ(KeyOrder("TAB_A"), kLayoutOrder);
}

TEST_F(TabOrderTest, TheShiftTabKeyGoesTheLayoutBackwards) {
    EXPECT_EQ(KeyOrder("TAB_A", true),
              (std::vector<std::string>{"TAB_A", "TAB_E", "TAB_F", "TAB_D", "TAB_C", "TAB_B"}));
}

TEST_F(TabOrderTest, AStringTurnedIntoAComboBoxKeepsItsPlace) {
    ASSERT_EQ(plat::Combo_NewComboBox(panel, TAB_C), 0);
    EXPECT_EQ(KeyOrder("TAB_A"), kLayoutOrder);
    ASSERT_EQ(plat::Combo_DiscardComboBox(panel, TAB_C), 0);
    EXPECT_EQ(KeyOrder("TAB_A"), kLayoutOrder);
}

TEST_F(TabOrderTest, TheTestDriversTabFollowsTheSameOrder) {
    const int order[] = {TAB_A, TAB_B, TAB_C, TAB_D, TAB_F, TAB_E, TAB_A};
    ASSERT_TRUE(plat::test::FocusControl(panel, TAB_A));
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        ASSERT_TRUE(plat::test::PressTab(panel, order[i]));
        EXPECT_TRUE(plat::test::HasFocus(panel, order[i + 1])) << "after " << order[i];
    }
}

// Between two fields, one indicator (or display) of every kind: Tab and Shift+Tab pass them all by.
class IndicatorTabTest : public TabOrderTest {
  protected:
    int Resource() const override { return 2; }
};

TEST_F(IndicatorTabTest, NoIndicatorOrDisplayTakesTheFocus) {
    const std::vector<std::string> fields = {"TAB_FIRST", "TAB_LAST"};
    EXPECT_EQ(KeyOrder("TAB_FIRST"), fields);
    EXPECT_EQ(KeyOrder("TAB_FIRST", true), fields);
}

// An indicator that shows text takes the focus by a click (its text can be copied); Tab in it goes on
// to the next field as laid out, Shift+Tab back to the field before it.
TEST_F(IndicatorTabTest, TabInAClickedIndicatorGoesOnAsLaidOut) {
    for (const std::string name : {"TAB_NUMERIC", "TAB_STRING", "TAB_TEXTBOX"}) {
        SCOPED_TRACE(name);
        for (const bool back : {false, true}) {
            ASSERT_TRUE(FocusOn("TAB_FIRST"));
            testsupport::ClickInTheMiddle(Named(name));
            ASSERT_EQ(ControlOf(QApplication::focusWidget()), name);
            Press(back);
            EXPECT_EQ(ControlOf(QApplication::focusWidget()), back ? "TAB_FIRST" : "TAB_LAST");
        }
    }
}

// The panel file lists the controls from the last to the first; indicators made operable later take
// their places as laid out, and give them up again.
TEST_F(IndicatorTabTest, AnIndicatorMadeOperableTakesItsPlace) {
    enum { NUMERIC = 3, BUTTON = 7, SLIDER = 10, COLOUR = 11 };
    for (int c : {NUMERIC, BUTTON, SLIDER, COLOUR})
        ASSERT_EQ(plat::SetCtrlAttribute(panel, c, plat::ATTR_CTRL_MODE, plat::VAL_HOT), 0) << c;
    EXPECT_EQ(KeyOrder("TAB_FIRST"), (std::vector<std::string>{"TAB_FIRST", "TAB_NUMERIC", "TAB_BUTTON",
                                                               "TAB_SLIDER", "TAB_COLOUR", "TAB_LAST"}));
    for (int c : {BUTTON, SLIDER})
        ASSERT_EQ(plat::SetCtrlAttribute(panel, c, plat::ATTR_CTRL_MODE, plat::VAL_INDICATOR), 0) << c;
    EXPECT_EQ(KeyOrder("TAB_FIRST"),
              (std::vector<std::string>{"TAB_FIRST", "TAB_NUMERIC", "TAB_COLOUR", "TAB_LAST"}));
}

// A table of 3 columns and 2 rows between two fields.
class TableTabTest : public TabOrderTest {
  protected:
    int Resource() const override { return 3; }

    // Where the focus is: a control, and in the table its active cell.
    std::string Where() const {
        std::string at = ControlOf(QApplication::focusWidget());
        plat::Point cell{};
        if (at == "TAB_TABLE" && plat::GetActiveTableCell(panel, TAB_TABLE, &cell) == 0)
            at += " " + std::to_string(cell.x) + "," + std::to_string(cell.y);
        return at;
    }
    std::vector<std::string> Walk(const std::string& start, bool back, int presses) {
        std::vector<std::string> seen;
        if (!FocusOn(start)) return seen;
        for (int i = 0; i < presses; ++i) {
            Press(back);
            seen.push_back(Where());
        }
        return seen;
    }
    int Cell(int column, int row) const {
        int v = -1;
        plat::GetTableCellVal(panel, TAB_TABLE, plat::MakePoint(column, row), v);
        return v;
    }
};

TEST_F(TableTabTest, TabWalksTheCellsAndLeavesAfterTheLast) {
    const std::vector<std::string> forth = {"TAB_TABLE 1,1", "TAB_TABLE 2,1", "TAB_TABLE 3,1",
                                            "TAB_TABLE 1,2", "TAB_TABLE 2,2", "TAB_TABLE 3,2",
                                            "TAB_AFTER",     "TAB_BEFORE",    "TAB_TABLE 1,1"};
    EXPECT_EQ(Walk("TAB_BEFORE", false, 9), forth);
    const std::vector<std::string> back = {"TAB_TABLE 3,2", "TAB_TABLE 2,2", "TAB_TABLE 1,2",
                                           "TAB_TABLE 3,1", "TAB_TABLE 2,1", "TAB_TABLE 1,1",
                                           "TAB_BEFORE",    "TAB_AFTER",     "TAB_TABLE 3,2"};
    EXPECT_EQ(Walk("TAB_AFTER", true, 9), back);
}

// A number typed into the cell at the table's end is committed by the Tab that leaves the table.
TEST_F(TableTabTest, TheTabThatLeavesCommitsATypedCell) {
    struct Case {
        std::string from;
        bool back;  // enter and leave with Shift+Tab
        int column, row;
        std::string leftTo;
    };
    const Case cases[] = {{"TAB_AFTER", true, 3, 2, "TAB_AFTER"}, {"TAB_BEFORE", false, 1, 1, "TAB_BEFORE"}};
    int typed = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(FocusOn(c.from));
        Press(c.back);  // into the cell at the end the walk ends with
        ASSERT_EQ(Where(), "TAB_TABLE " + std::to_string(c.column) + "," + std::to_string(c.row));
        ++typed;
        for (const QChar ch : QString::number(typed))  // the first key opens the cell's editor
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        ASSERT_NE(QApplication::focusWidget(), Named("TAB_TABLE")) << "no cell editor open";
        Press(!c.back);  // the other way: out over the table's end
        EXPECT_EQ(Where(), c.leftTo);
        EXPECT_EQ(Cell(c.column, c.row), typed);
    }
}

}  // namespace
