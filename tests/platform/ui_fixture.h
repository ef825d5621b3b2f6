// Panels of tests/platform/panels/kinds.uir, loaded offscreen, with every event their callbacks get.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"

namespace uitest {

// One callback invocation as recorded. The defaulted equality lets a test compare a whole recorded
// vector against an expected list of Events.
struct Event {
    int panel = 0, control = 0, event = 0, data1 = 0, data2 = 0;
    bool operator==(const Event&) const = default;
};

// A function-local static shared by both callbacks and every test. It lives for the whole process,
// so it is cleared at the end of SetUp, after the panels are loaded and displayed, and the events
// those steps raise are never seen by a test.
inline std::vector<Event>& Events() {
    static std::vector<Event> e;
    return e;
}

// Records every control event with both data words and returns 0. The void* callback data is
// ignored.
inline int CtrlCB(int panel, int control, int event, void*, int d1, int d2) {
    Events().push_back({panel, control, event, d1, d2});
    return 0;
}
// Panel events are stored with control 0 and zero data. No control of the KINDS panel has id 0, so
// EventsOf(panel, 0) gives only the panel's own events.
inline int PanelCB(int panel, int event, void*, int, int) {
    Events().push_back({panel, 0, event, 0, 0});
    return 0;
}

// The events of one control, in order.
inline std::vector<int> EventsOf(int panel, int control) {
    // Filters the shared log by panel and control and keeps the order in which the callbacks ran.
    std::vector<int> out;
    for (const auto& e : Events())
        if (e.panel == panel && e.control == control) out.push_back(e.event);
    return out;
}

inline std::string KindsFile() {
    // The directory comes from the PLATFORM_UI_PANELS macro, and all four panels are loaded from
    // this one file.
    return std::string(PLATFORM_UI_PANELS) + "/kinds.uir";
}

// control ids of the KINDS panel
enum Kinds {
    // The ids count on from 2 without gaps: STR is 5, LED is 10 and TAB is 20.
    NUM_INT = 2,
    NUM_DBL,
    NUM_USHORT,
    STR,
    MSG,
    BOX,
    RING,
    BTN,
    LED,
    LED_HOT,
    SW,
    SLIDE,
    COLOR,
    PIC,
    DECO,
    NUM_IND,
    BTN_KEY,
    STR_RO,
    TAB
};

class UiTest : public ::testing::Test {
  protected:
    int kinds = 0, graphs = 0, tables = 0, popup = 0;
    plat::test::PopupLog popups;

    void SetUp() override {
        plat::InitCVIRTE();
        // widgets of panels discarded by earlier tests go now, so names find this test's widgets
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The callback table is installed before any LoadPanel call, so the loaded panels can find
        // CtrlCB and PanelCB by name.
        plat::CallbackTable t;
        t.controls = {{"CtrlCB", CtrlCB}};
        t.panels = {{"PanelCB", PanelCB}};
        plat::SetCallbackTable(t);
        // Panels 1 to 4 of the same file are loaded. Only the first failure also prints the panel
        // file error.
        kinds = plat::LoadPanel(0, KindsFile(), 1);
        graphs = plat::LoadPanel(0, KindsFile(), 2);
        tables = plat::LoadPanel(0, KindsFile(), 3);
        popup = plat::LoadPanel(0, KindsFile(), 4);
        ASSERT_GT(kinds, 0) << plat::GetPanelFileError();
        ASSERT_GT(graphs, 0);
        ASSERT_GT(tables, 0);
        ASSERT_GT(popup, 0);
        // The popup panel is loaded but not displayed.
        for (int p : {kinds, graphs, tables})
            plat::DisplayPanel(p);
        plat::test::InstallPopupLog(&popups);
        Events().clear();
    }
    void TearDown() override {
        plat::test::InstallPopupLog(nullptr);
        plat::RemovePopup(1);
        for (int p : {kinds, graphs, tables, popup})
            plat::DiscardPanel(p);
    }

    // A widget of the panels by its constant name.
    template <class W>
    W* WidgetNamed(const QString& name) {
        // Returns the first widget whose object name matches and whose type is W, otherwise
        // nullptr. Names can repeat across panels, which is why SetUp flushes deferred deletes
        // first.
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == name)
                if (auto* x = qobject_cast<W*>(w)) return x;
        return nullptr;
    }
    double Num(int panel, int control) {
        // The sentinel -12345 is returned when GetCtrlVal fails, and the failure is reported
        // together with the control id.
        double v = -12345;
        EXPECT_EQ(plat::GetCtrlVal(panel, control, v), 0) << control;
        return v;
    }
    std::string Text(int panel, int control) {
        std::string s;
        EXPECT_EQ(plat::GetCtrlVal(panel, control, s), 0) << control;
        return s;
    }
    int Attr(int panel, int control, int attribute) {
        // The same pattern as Num, with -1 as the sentinel and the attribute id added to the
        // failure message.
        int v = -1;
        EXPECT_EQ(plat::GetCtrlAttribute(panel, control, attribute, v), 0)
            << control << " attr " << attribute;
        return v;
    }
};

}  // namespace uitest
