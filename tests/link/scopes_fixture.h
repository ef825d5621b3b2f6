// The connection panel as each of the three scopes has it: QvHuex3V63, VarodyneV16 and VarodyneV10
// started in a temporary program directory with their real panels offscreen. The user's acts go to
// the real widgets (keys, clicks), so what is tested is what a user gets.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <optional>
#include <string>

#include "colour-scope/qvhuex.h"
#include "compensation-scope-10/varodyne10.h"
#include "compensation-scope-16/varodyne16.h"
#include "link/link.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "tests/support/panel_reads.h"
#include "tests/support/testsupport.h"

namespace scopestest {

// What a test needs to know of a scope: how it starts and ends, and where its link fields are.
struct Scope {
    const char* name;
    const char* panelFile;
    int (*startUp)(int, char**);
    void (*shutDown)();
    int (*statusPanel)();  // the panel of the link's main status field
    int (*interfacePanel)();
    int status, ifStatus, ifProtocol, ifServer, ifComPort, ifPort;
    bool baudLine;  // the settings file has a baud-rate line
};
inline void PrintTo(const Scope* s, std::ostream* os) {
    *os << s->name;
}

inline const Scope kQvHuex{"QvHuex3V63",
                           colourscope::kPanelFile,
                           colourscope::StartUp,
                           colourscope::ShutDown,
                           [] { return colourscope::S.datapanel; },
                           [] { return colourscope::S.interfacepanel; },
                           colourscope::DATAP_STATUS,
                           colourscope::INTERFACEP_STATUS,
                           colourscope::INTERFACEP_PROTOCOL,
                           colourscope::INTERFACEP_SERVER,
                           colourscope::INTERFACEP_COMPORT,
                           colourscope::INTERFACEP_PORT,
                           false};
inline const Scope kV16{"VarodyneV16",
                        v16::kPanelFile,
                        v16::StartUp,
                        v16::ShutDown,
                        [] { return v16::S.mainpanel; },
                        [] { return v16::S.interfacepanel; },
                        v16::MAINP_STATUS,
                        v16::INTERFACEP_STATUS,
                        v16::INTERFACEP_PROTOCOL,
                        v16::INTERFACEP_SERVER,
                        v16::INTERFACEP_COMPORT,
                        v16::INTERFACEP_PORT,
                        true};
inline const Scope kV10{"VarodyneV10",
                        v10::kPanelFile,
                        v10::StartUp,
                        v10::ShutDown,
                        [] { return v10::S.mainpanel; },
                        [] { return v10::S.interfacepanel; },
                        v10::MAINP_STATUS,
                        v10::INTERFACEP_STATUS,
                        v10::INTERFACEP_PROTOCOL,
                        v10::INTERFACEP_SERVER,
                        v10::INTERFACEP_COMPORT,
                        v10::INTERFACEP_PORT,
                        false};

// A history record as the file holds it: the name, NUL bytes up to 100 bytes, a line end.
inline std::string HistoryRecord(const std::string& name) {
    std::string rec = name;
    rec.resize(sensorlink::kHistoryRecord, '\0');
    return rec + "\n";
}

// The widget of the given name (a control's constant name) that is alive now.
template <class W = QWidget>
W* WidgetNamed(const std::string& name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QString::fromStdString(name))
            if (auto* x = qobject_cast<W*>(w)) return x;
    return nullptr;
}

// The constant name of the interface-panel control that holds the widget ("" for none).
inline std::string InterfaceControlOf(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w->objectName().startsWith("INTERFACEP_")) return w->objectName().toStdString();
    return {};
}

class ScopeTest : public ::testing::Test {
  protected:
    std::optional<testsupport::ProgramDir> dir;
    plat::test::PopupLog popups;
    const Scope* scope = nullptr;
    bool started = false;

    void SetUpScope(const Scope& s) {
        scope = &s;
        dir.emplace(s.panelFile);
        plat::test::InstallPopupLog(&popups);
    }

    void TearDown() override {
        plat::test::ClearQueuedActions();
        if (started) scope->shutDown();
        plat::test::InstallPopupLog(nullptr);
        dir.reset();
    }

    // The connection settings file: protocol, COM port, (baud index 1,) server, port.
    void WriteSettings(int protocol, int com, const std::string& server, const std::string& port) {
        std::string text = std::to_string(protocol) + "\n" + std::to_string(com) + "\n";
        if (scope->baudLine) text += "1\n";
        text += server + "\n" + port + "\n";
        testsupport::WriteFile(dir->file(sensorlink::kConnectionSettingsFile), text);
    }
    void WriteHistory(const std::string& records) {
        testsupport::WriteFile(dir->file(sensorlink::kServerHistoryFile), records);
    }
    std::string History() const { return testsupport::ReadFile(dir->file(sensorlink::kServerHistoryFile)); }

    void Start() {
        ASSERT_EQ(scope->startUp(0, nullptr), 0);
        started = true;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // widgets of earlier tests
    }

    int ifp() const { return scope->interfacePanel(); }
    std::string MainStatus() const { return testsupport::Text(scope->statusPanel(), scope->status); }
    std::string IfStatus() const { return testsupport::Text(ifp(), scope->ifStatus); }
    bool InterfaceShown() const { return plat::PanelVisible(ifp()); }

    // The window of the interface panel active, so that keys reach its widgets.
    void ActivateInterfaceWindow() {
        QWidget* panel = WidgetNamed("INTERFACEP");
        ASSERT_NE(panel, nullptr);
        panel->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel->window(), 30000));
    }
};

}  // namespace scopestest
