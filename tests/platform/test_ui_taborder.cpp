// Tab goes through a panel as it is laid out, whatever the order of the panel file: top to bottom,
// a row left to right, the controls inside a frame one after another at the frame's place; a control
// whose focus lies on a widget inside it (a slider) as well. A string turned into a combo box keeps its
// place. Indicators and displays take no focus. All with the real keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/combobox.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"

namespace {

enum { TAB_E = 2, TAB_D, TAB_C, TAB_FRAME, TAB_B, TAB_MSG, TAB_A, TAB_F };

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
        if (!QTest::qWaitForWindowActive(w->window())) return false;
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

}  // namespace
