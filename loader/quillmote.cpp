// QuillmoteV30: start-up, the four panels, the status box and the firmware-update panel's callbacks.
#include "loader/quillmote.h"

#include "link/link.h"
#include "platform/rs232/rs232.h"
#include "platform/toolslib/passwordfile.h"
#include "platform/ui/passwordctrl.h"
#include "platform/ui/ui.h"
#include "platform/util/events.h"
#include "platform/util/utility.h"

namespace quillmote {

State S;

namespace {

// The delivered password of the INI editor, written (as a hash only) into the password file on the
// first start. The technician changes it with quillmote-password (README).
constexpr const char* kDeliveredPassword = "falcon";

// Dimmed while an action runs: the five action buttons, and CLEAR and the backup-file display (whose
// commit reads firmware), which refuse meanwhile too. DISARM stays live.
constexpr int kDimmedWhileBusy[] = {FWUDP_TRY, FWUDP_READEEPROM, FWUDP_SAVEEEPROM, FWUDP_READFW,
                                    FWUDP_ARM, FWUDP_CLEAR,      FWUDP_BACKUPFILE};

}  // namespace

int Help(int event, const char* helpText) {
    // A help popup is modal: while an action runs it would hold the action up, so a right click made
    // meanwhile shows nothing.
    if (event == plat::EVENT_RIGHT_CLICK && !S.busy) plat::MessagePopup("INFO!", helpText);
    return 0;
}

void RegisterCallbacks() {
    plat::CallbackTable t;
    t.panels = {
        {"CBF_MAINP", CBF_MAINP},
        {"CBF_FWUDP", CBF_FWUDP},
        {"CBF_INIFILEP", CBF_INIFILEP},
        {"CBF_PASSWORDP", CBF_PASSWORDP},
    };
    t.controls = {
        {"CBF_EditSelectComPort", CBF_EditSelectComPort},
        {"CBF_DispStatus", CBF_DispStatus},
        {"CBF_DispEEPROMTransferFile", CBF_DispEEPROMTransferFile},
        {"CBF_ButtonTryToConnect", CBF_ButtonTryToConnect},
        {"CBF_ButtonReadEEPROM", CBF_ButtonReadEEPROM},
        {"CBF_ButtonSaveEEPROM", CBF_ButtonSaveEEPROM},
        {"CBF_ButtonReadFW", CBF_ButtonReadFW},
        {"CBF_ButtonClearWindow", CBF_ButtonClearWindow},
        {"CBF_ButtonArmQM", CBF_ButtonArmQM},
        {"CBF_ButtonDisarmQM", CBF_ButtonDisarmQM},
        {"CBF_StringEnterPW", CBF_StringEnterPW},
        {"CBF_TextboxComment", CBF_TextboxComment},
        {"CBF_GridPage", CBF_GridPage},
        {"CBF_EditCreateEEBackup", CBF_EditCreateEEBackup},
        {"CBF_EditProgMemFirst", CBF_EditProgMemFirst},
        {"CBF_EditSrecFileNameP", CBF_EditSrecFileNameP},
        {"CBF_EditSrecFileNameC", CBF_EditSrecFileNameC},
        {"CBF_ButtonSaveInifile", CBF_ButtonSaveInifile},
        {"CBF_ButtonLoadInifile", CBF_ButtonLoadInifile},
        {"CBF_ButtonReturnToFWUDP", CBF_ButtonReturnToFWUDP},
    };
    plat::SetCallbackTable(std::move(t));
}

sensorlink::LinkConfig LinkSetUp() {
    sensorlink::LinkConfig c;
    c.queueSize = kBufSize;
    c.xonXoffOff = true;
    // A port that does not open says why in the status box; earlier lines stay.
    c.reportOpenError = [](const char* text) { AppendStatus(std::string(text) + "\n"); };
    return c;
}

int StartUp(int argc, char** argv) {
    S = State{};
    if (!sensorlink::StartProgram(argc, argv, LinkSetUp(), RegisterCallbacks)) return -1;
    if ((S.mainpanel = plat::LoadPanel(0, kPanelFile, MAINP)) < 0) return -1;
    if ((S.fwudpanel = plat::LoadPanel(S.mainpanel, kPanelFile, FWUDP)) < 0) return -1;
    if ((S.inifilepanel = plat::LoadPanel(S.mainpanel, kPanelFile, INIFILEP)) < 0) return -1;
    if ((S.passwordpanel = plat::LoadPanel(0, kPanelFile, PASSWORDP)) < 0) return -1;
    plat::SetPanelPos(S.fwudpanel, 5, 7);
    plat::SetPanelPos(S.inifilepanel, 5, 7);
    plat::DisplayPanel(S.fwudpanel);
    plat::DisplayPanel(S.mainpanel);
    InitAll();
    return 0;
}

void ShutDown() {
    plat::CloseCom(ComPort());
    plat::RemovePopup(1);
    plat::DiscardPanel(S.mainpanel);
    plat::DiscardPanel(S.passwordpanel);
}

int WinMain(int argc, char** argv) {
    return sensorlink::RunProgram(argc, argv, StartUp, ShutDown);
}

std::string PasswordFilePath() {
    return plat::JoinPath(S.proj_dir, kPasswordFile);
}

// Without a password file the delivered password's hash is written. A file that cannot be written
// leaves the editor locked.
void PasswordFileOnFirstStart() {
    plat::PasswordFile_EnsureExists(PasswordFilePath(), kDeliveredPassword);
}

void InitAll() {
    auto& L = sensorlink::g;
    L.mainpanel = S.fwudpanel;
    S.anzframe = SensorFrame::kWords;
    L.comport = 1;
    S.sync = SensorFrame::kRequestSync;
    S.order = 1;
    S.filereadOK = 0;
    S.proj_dir = plat::GetProjectDir();
    plat::SetDir(S.proj_dir);
    AppendStatus(text::kAdvice);

    plat::PasswordCtrl_ConvertFromString(S.passwordpanel, PASSWORDP_PASSWORD);
    plat::PasswordCtrl_SetAttribute(S.passwordpanel, PASSWORDP_PASSWORD, plat::ATTR_PASSWORD_MAX_LENGTH,
                                    kPasswordMax);
    plat::PasswordCtrl_SetAttribute(S.passwordpanel, PASSWORDP_PASSWORD, plat::ATTR_PASSWORD_MASK_CHARACTER,
                                    '*');
    PasswordFileOnFirstStart();

    for (int c = 1; c <= kPages; ++c) {
        plat::SetTableCellVal(S.inifilepanel, INIFILEP_PAGES, plat::MakePoint(c, 1), c - 1);
        plat::SetTableCellVal(S.inifilepanel, INIFILEP_PAGES, plat::MakePoint(c, 2), c - 1);
    }
    TryToConnect();
}

void AppendStatus(const std::string& message) {
    plat::SetCtrlVal(S.fwudpanel, FWUDP_STATUS, message);
}

void SetButtonsDimmed(int dimmed) {
    if (dimmed != 0) {
        for (int c : kDimmedWhileBusy)
            plat::SetCtrlAttribute(S.fwudpanel, c, plat::ATTR_DIMMED, 1);
        S.busy = true;
        plat::ProcessSystemEvents();
        return;
    }
    // Clicks made during the link's waits without events are still pending: they run while the
    // buttons are still dimmed, so they are refused as a click on a dimmed button is, and only then
    // does the dimming go.
    plat::ProcessSystemEvents();
    for (int c : kDimmedWhileBusy)
        plat::SetCtrlAttribute(S.fwudpanel, c, plat::ATTR_DIMMED, 0);
    S.busy = false;
    // A close asked for while the action ran ends the program now that it is done.
    if (S.closeAsked) {
        S.closeAsked = false;
        plat::QuitUserInterface(0);
    }
}

// ---- panel callbacks ----

int CBF_MAINP(int, int event, void*, int, int) {
    if (event == plat::EVENT_CLOSE) {
        // A backup or an update is never cut short: a close asked for while it runs is kept, and
        // SetButtonsDimmed(0) ends the program once the action is done. (Ending the event loop at
        // once would also end every dialogue the action still opens, such as the backup-file choice
        // of the update, before the user could answer it.)
        if (S.busy)
            S.closeAsked = true;
        else
            plat::QuitUserInterface(0);
        return 0;
    }
    if (S.busy) return 0;  // nothing else but DISARM acts while an action runs
    if (event == plat::EVENT_RIGHT_DOUBLE_CLICK) OpenPasswordPopup();
    return 0;
}

int CBF_FWUDP(int, int event, void*, int, int) {
    if (S.busy) return 0;
    if (event == plat::EVENT_RIGHT_DOUBLE_CLICK) OpenPasswordPopup();
    return 0;
}

int CBF_INIFILEP(int, int, void*, int, int) {
    return 0;
}

int CBF_PASSWORDP(int, int event, void*, int, int) {
    if (event == plat::EVENT_CLOSE) plat::RemovePopup(0);
    return 0;
}

// ---- controls of the firmware-update panel ----

int CBF_EditSelectComPort(int, int, int event, void*, int, int) {
    return Help(event, text::InfoEditConnect);
}

int CBF_DispStatus(int, int, int event, void*, int, int) {
    return Help(event, text::InfoStatus);
}

int CBF_DispEEPROMTransferFile(int, int, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT && !S.busy) {
        SetButtonsDimmed(1);
        ReadFwFromDisk();
        SetButtonsDimmed(0);
    }
    return Help(event, text::InfoDispEEPROMTransferFile);
}

int CBF_ButtonTryToConnect(int, int, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT && !S.busy) {
        SetButtonsDimmed(1);
        TryToConnect();
        SetButtonsDimmed(0);
    }
    return Help(event, text::InfoButtonTryToConnect);
}

int CBF_ButtonReadFW(int, int, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT && !S.busy) {
        SetButtonsDimmed(1);
        ReadFwFromDisk();
        SetButtonsDimmed(0);
    }
    return Help(event, text::InfoButtonReadFW);
}

int CBF_ButtonClearWindow(int, int, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT && !S.busy) {
        plat::ResetTextBox(S.fwudpanel, FWUDP_STATUS, "");
        AppendStatus(text::kAdvice);
    }
    return Help(event, text::InfoButtonClearWindow);
}

int CBF_ButtonDisarmQM(int, int, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) S.disarm = 0;
    return Help(event, text::InfoButtonDisarmQM);
}

}  // namespace quillmote
