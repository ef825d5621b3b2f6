// Tab goes through a panel as it is laid out, whatever the order of the panel file: top to bottom,
// a row left to right, the controls inside a frame one after another at the frame's place. A string
// turned into a combo box keeps its place.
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

enum { TAB_E = 2, TAB_D, TAB_C, TAB_FRAME, TAB_B, TAB_MSG, TAB_A };

class TabOrderTest : public ::testing::Test {
  protected:
    int panel = 0;
    void SetUp() override {
        plat::InitCVIRTE();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        plat::SetCallbackTable({});
        panel = plat::LoadPanel(0, std::string(PLATFORM_UI_PANELS) + "/taborder.uir", 1);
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
    // The controls the real Tab key visits from TAB_A on, round to TAB_A.
    std::vector<std::string> TabKeyOrder() {
        QWidget* a = Named("TAB_A");
        if (!a) return {};
        a->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(a->window())) return {};
        a->setFocus(Qt::TabFocusReason);
        std::vector<std::string> order{ControlOf(QApplication::focusWidget())};
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const std::string now = ControlOf(QApplication::focusWidget());
            if (now == order.front()) break;
            order.push_back(now);
        }
        return order;
    }
};

const std::vector<std::string> kLayoutOrder = {"TAB_A", "TAB_B", "TAB_C", "TAB_D", "TAB_E"};

TEST_F(TabOrderTest, TheTabKeyFollowsTheLayout) {
    EXPECT_EQ(TabKeyOrder(), kLayoutOrder);
}

TEST_F(TabOrderTest, AStringTurnedIntoAComboBoxKeepsItsPlace) {
    ASSERT_EQ(plat::Combo_NewComboBox(panel, TAB_C), 0);
    EXPECT_EQ(TabKeyOrder(), kLayoutOrder);
    ASSERT_EQ(plat::Combo_DiscardComboBox(panel, TAB_C), 0);
    EXPECT_EQ(TabKeyOrder(), kLayoutOrder);
}

TEST_F(TabOrderTest, TheTestDriversTabFollowsTheSameOrder) {
    const int order[] = {TAB_A, TAB_B, TAB_C, TAB_D, TAB_E, TAB_A};
    ASSERT_TRUE(plat::test::FocusControl(panel, TAB_A));
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        ASSERT_TRUE(plat::test::PressTab(panel, order[i]));
        EXPECT_TRUE(plat::test::HasFocus(panel, order[i + 1])) << "after " << order[i];
    }
}

}  // namespace
