// The main panel: which child panel is shown, the button lock while a transfer runs, the transfer
// target, SEND / GET / GO / STOP, closing the program and the sensor identification.
#include <cstring>

#include "colour-scope/qvhuex.h"
#include "link/link.h"
#include "platform/util/events.h"

namespace colourscope {

namespace {
// Child panel n (1..7) of ShowChildPanel.
int ChildPanel(int n) {
    switch (n) {
        case 1:
            return S.interfacepanel;
        case 2:
            return S.parapanel;
        case 3:
            return S.ttpanel;
        case 4:
            return S.grouppanel;
        case 5:
            return S.recpanel;
        case 6:
            return S.calibpanel;
        case 7:
            return S.tapanel;
        default:
            return 0;
    }
}
}  // namespace

void ShowChildPanel(int n) {
    for (int c = TabButton(1); c <= TabButton(7); ++c)
        plat::SetCtrlAttribute(S.mainpanel, c, plat::ATTR_CMD_BUTTON_COLOR, kTabButtonColour);
    for (int p :
         {S.interfacepanel, S.parapanel, S.ttpanel, S.grouppanel, S.recpanel, S.calibpanel, S.tapanel})
        plat::HidePanel(p);
    if (n < 1 || n > 7) return;
    plat::SetCtrlAttribute(S.mainpanel, TabButton(n), plat::ATTR_CMD_BUTTON_COLOR, kShownTabButtonColour);
    // The connection panel opens with Accept dimmed: only a good line check undims it.
    if (n == 1) plat::SetCtrlAttribute(S.interfacepanel, INTERFACEP_ACCEPT, plat::ATTR_DIMMED, 1);
    plat::DisplayPanel(ChildPanel(n));
}

void SetButtonsDimmed(int dim) {
    const int d = dim ? 1 : 0;
    // Undimming: clicks made since the transfer last let events run are still pending; they run
    // while the controls are still dimmed, so they are refused as any click on a dimmed control is,
    // and only then does the dimming go.
    if (!d) plat::ProcessSystemEvents();
    for (int c : {MAINP_GO, MAINP_SEND, MAINP_GET, MAINP_RAM, MAINP_EEPROM, MAINP_FILE})
        plat::SetCtrlAttribute(S.mainpanel, c, plat::ATTR_DIMMED, d);
    plat::SetCtrlAttribute(S.parapanel, PARAP_CALCMODE, plat::ATTR_DIMMED, d);
    // The link a transfer uses stays as it found it: its controls with TRY, and DISCARD. Nothing
    // else dims them in this program (a connect holds the lock too), so they come back undimmed.
    for (const sensorlink::PanelControl& c : sensorlink::LinkControls())
        plat::SetCtrlAttribute(c.panel, c.control, plat::ATTR_DIMMED, d);
    plat::SetCtrlAttribute(S.interfacepanel, INTERFACEP_DISCARD, plat::ATTR_DIMMED, d);
    for (int c : {CALIBP_SENDCF, CALIBP_GETCF, CALIBP_CALCULATE})
        plat::SetCtrlAttribute(S.calibpanel, c, plat::ATTR_DIMMED, d);
    for (int c : {RECP_SELFILE, RECP_MODE, RECP_START, RECP_STARTTRIG})
        plat::SetCtrlAttribute(S.recpanel, c, plat::ATTR_DIMMED, d);
    // Dimming: the new look is shown and what is pending runs before the transfer starts.
    if (d) plat::ProcessSystemEvents();
}

bool BeginTransfer() {
    if (S.transferHeld || plat::QuitRequested()) return false;
    S.transferHeld = true;
    SetButtonsDimmed(1);
    // A close that waited among the pending events just run: the transfer does not start.
    if (plat::QuitRequested()) {
        EndTransfer();
        return false;
    }
    return true;
}

void EndTransfer() {
    if (!S.transferHeld) return;
    // The hold outlasts the undimming, which lets pending clicks run first: a transfer they would
    // start is refused.
    SetButtonsDimmed(0);
    S.transferHeld = false;
}

bool TransferRunning() {
    return S.transferHeld;
}

bool RunTransfer(const std::function<void()>& work) {
    if (!BeginTransfer()) return false;
    work();
    EndTransfer();
    return true;
}

void StartLoop() {
    S.poll = plat::QuitRequested() ? 0 : 1;
}

// ---- transfer target ----

namespace {
void ShowTarget(int selector) {
    for (int c : {MAINP_RAM, MAINP_EEPROM, MAINP_FILE})
        plat::SetCtrlVal(S.mainpanel, c, c == selector ? 1 : 0);
}

int SelectTarget(int panel, int control, int event, int targetOfControl) {
    if (event == plat::EVENT_VAL_CHANGED || event == plat::EVENT_COMMIT) {
        int on = 0;
        plat::GetCtrlVal(panel, control, on);
        if (on) {
            S.target = static_cast<std::uint16_t>(targetOfControl);
            ShowTarget(control);
        } else {
            // Switching a selector off falls back on RAM; RAM itself cannot be switched off.
            S.target = RAM;
            plat::SetCtrlVal(S.mainpanel, MAINP_RAM, 1);
        }
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        ShowHelp(panel, control);
    }
    return 0;
}
}  // namespace

void SelectRamTarget() {
    S.target = RAM;
    ShowTarget(MAINP_RAM);
}

int CBF_SelectRAM(int panel, int control, int event, void*, int, int) {
    return SelectTarget(panel, control, event, RAM);
}
int CBF_SelectEEPROM(int panel, int control, int event, void*, int, int) {
    return SelectTarget(panel, control, event, EEPROM);
}
int CBF_SelectFILE(int panel, int control, int event, void*, int, int) {
    return SelectTarget(panel, control, event, DATFILE);
}

// ---- tab buttons ----

int CBF_ButtonPara(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] { ShowChildPanel(2); });
}
int CBF_ButtonTeachTable(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] { ShowChildPanel(3); });
}
int CBF_ButtonColorGroups(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] { ShowChildPanel(4); });
}
int CBF_ButtonRecorder(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        PrepareRecordPanel();
        ShowChildPanel(5);
    });
}
int CBF_ButtonCalibrate(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] { ShowChildPanel(6); });
}
int CBF_ButtonTableAttr(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] { ShowChildPanel(7); });
}

// ---- SEND, GET, GO, STOP ----

int CBF_ButtonSend(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        RunTransfer([] {
            if (S.target == DATFILE)
                SendParaToFile();
            else
                SendPara();
        });
    });
}

int CBF_ButtonGet(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        RunTransfer([] {
            if (S.target == DATFILE)
                ReadParaFromFile();
            else
                GetPara();
        });
    });
}

int CBF_ButtonGo(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        RunTransfer([] {
            GetPanelValues();
            InitGraphs();
            GetData();  // returns when the loop ends
        });
    });
}

int CBF_ButtonStop(int panel, int control, int event, void*, int, int) {
    // the live loop ends after its current frame
    return OnCommit(panel, control, event, [] { S.poll = 0; });
}

// ---- the main panel and the sensor identification ----

int CBF_MAINP(int, int event, void*, int, int) {
    if (event == plat::EVENT_CLOSE) {
        // A running loop returns after its frame and a running transfer ends whole; no loop or
        // transfer starts after this (QuitRequested), and the event loop ends once they returned.
        S.poll = 0;
        plat::QuitUserInterface(0);
    }
    return 0;
}

int CBF_EditID(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [panel, control] {
        plat::GetCtrlVal(panel, control, S.sensorId, sizeof S.sensorId);
        plat::SetCtrlVal(S.colbigpanel, COLBIGP_SENSORID, S.sensorId);
        plat::SetCtrlVal(S.grpbigpanel, GRPBIGP_SENSORID, S.sensorId);
        plat::SetCtrlVal(S.recpanel, RECP_SENSORID, S.sensorId);
    });
}

}  // namespace colourscope
