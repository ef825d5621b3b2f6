// The connection panel: connecting, the settings file, the server history and the panel's callbacks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/link.h"
#include "platform/files/fileio.h"
#include "platform/rs232/rs232.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ui.h"
#include "platform/util/events.h"
#include "platform/util/utility.h"

namespace sensorlink {

namespace {

void CopyText(char* dst, std::size_t cap, const std::string& src) {
    std::snprintf(dst, cap, "%s", src.c_str());
}

void SetPath(char* dst, const std::string& dir, const char* name) {
    const std::string path = plat::JoinPath(dir, name);
    if (path.size() >= kPathMax) {
        dst[0] = '\0';  // a path that does not fit is not used, never cut
        return;
    }
    CopyText(dst, kPathMax, path);
}

// Step 3 of a connect and of a save: the panel's values into the globals.
void ReadPanelIntoGlobals() {
    const int ip = g.interfacepanel;
    plat::GetCtrlVal(ip, g.cfg.ifProtocol, g.comprotocol);
    plat::GetCtrlVal(ip, g.cfg.ifComPort, g.comport);
    if (g.cfg.ifBaud) plat::GetCtrlVal(ip, g.cfg.ifBaud, g.combaudrate);
    plat::GetCtrlVal(ip, g.cfg.ifServer, g.ipBuf, sizeof g.ipBuf);
    plat::GetCtrlVal(ip, g.cfg.ifPort, g.portNumStr, sizeof g.portNumStr);
}

void DimAccept() {
    plat::SetCtrlAttribute(g.interfacepanel, g.cfg.ifAccept, plat::ATTR_DIMMED, 1);
}

int ReadLineInto(int fh, char* buf, int maxChars) {
    int n = plat::ReadLine(fh, buf, maxChars);
    if (n < 0) buf[0] = '\0';
    return n;
}

}  // namespace

void BuildSettingsPaths(const std::string& programDir) {
    SetPath(g.ipComboBoxFileName, programDir, kServerHistoryFile);
    SetPath(g.conSettingsFileName, programDir, kConnectionSettingsFile);
}

void TryToConnect() {
    if (g.inFlight) return;  // never reopen the link under a request that waits for its reply
    plat::CloseCom(g.comport);
    plat::SetCtrlVal(g.mainpanel, g.cfg.mainStatus, "TRY");
    plat::SetCtrlVal(g.interfacepanel, g.cfg.ifStatus, "TRY");
    ReadPanelIntoGlobals();
    plat::ProcessSystemEvents();
    plat::SetCtrlVal(g.mainpanel, g.cfg.mainComPort, static_cast<int>(g.comport));
    plat::SetCtrlVal(g.mainpanel, g.cfg.mainServer, g.ipBuf);
    g.portNum = std::atoi(g.portNumStr);
    if (g.comprotocol == 0) {
        plat::SetCtrlAttribute(g.mainpanel, g.cfg.mainComPort, plat::ATTR_VISIBLE, 1);
        plat::SetCtrlAttribute(g.mainpanel, g.cfg.mainServer, plat::ATTR_VISIBLE, 0);
        InitRS232();
    } else if (g.comprotocol == 1) {
        plat::SetCtrlAttribute(g.mainpanel, g.cfg.mainComPort, plat::ATTR_VISIBLE, 0);
        plat::SetCtrlAttribute(g.mainpanel, g.cfg.mainServer, plat::ATTR_VISIBLE, 1);
        InitTCP_IP();
    } else {
        g.ret = -1;  // no link for an unknown protocol
    }
    if (g.ret >= 0) {
        if (g.cfg.checkComLine)
            g.cfg.checkComLine();
        else
            CheckComLine();
    } else {
        SetPopupTimeout();
    }
}

void InitConnectPanel() {
    const int ip = g.interfacepanel;
    plat::GetCtrlVal(ip, g.cfg.ifProtocol, g.comprotocol);
    if (g.comprotocol != 0 && g.comprotocol != 1) return;
    const int serial = g.comprotocol == 0 ? 1 : 0;
    plat::SetCtrlAttribute(ip, g.cfg.ifComPort, plat::ATTR_VISIBLE, serial);
    if (g.cfg.ifBaud) plat::SetCtrlAttribute(ip, g.cfg.ifBaud, plat::ATTR_VISIBLE, serial);
    plat::Combo_SetComboAttribute(ip, g.cfg.ifServer, plat::COMBO_ATTR_VISIBLE, !serial);
    plat::SetCtrlAttribute(ip, g.cfg.ifPort, plat::ATTR_VISIBLE, !serial);
}

void GetConnectionSettingsFromFile() {
    long size = 0;
    if (g.conSettingsFileName[0] == '\0' || plat::GetFileInfo(g.conSettingsFileName, &size) <= 0) {
        g.comprotocol = 0;
        g.comport = 1;
        if (g.cfg.ifBaud) g.combaudrate = 1;
        return;
    }
    const int fh =
        plat::OpenFile(g.conSettingsFileName, plat::VAL_READ_ONLY, plat::VAL_OPEN_AS_IS, plat::VAL_ASCII);
    if (fh <= 0) return;  // not reported: the panel keeps its values
    char line[101];
    ReadLineInto(fh, line, 100);
    g.comprotocol = static_cast<std::uint16_t>(std::atoi(line));
    ReadLineInto(fh, line, 100);
    g.comport = static_cast<std::uint16_t>(std::atoi(line));
    if (g.cfg.ifBaud) {
        ReadLineInto(fh, line, 100);
        g.combaudrate = static_cast<std::uint16_t>(std::atoi(line));
    }
    ReadLineInto(fh, g.ipBuf, 255);
    ReadLineInto(fh, g.portNumStr, 31);
    plat::CloseFile(fh);

    const int ip = g.interfacepanel;
    plat::SetCtrlVal(ip, g.cfg.ifProtocol, static_cast<int>(g.comprotocol));
    plat::SetCtrlVal(ip, g.cfg.ifComPort, static_cast<int>(g.comport));
    if (g.cfg.ifBaud) plat::SetCtrlVal(ip, g.cfg.ifBaud, static_cast<int>(g.combaudrate));
    g.ipBuf[kServerNameMax] = '\0';  // the server field holds at most 99 characters
    plat::SetCtrlVal(ip, g.cfg.ifServer, g.ipBuf);
    plat::SetCtrlVal(ip, g.cfg.ifPort, g.portNumStr);
}

void SaveCommunicationSettings() {
    ReadPanelIntoGlobals();
    if (g.conSettingsFileName[0] == '\0') return;
    const int fh =
        plat::OpenFile(g.conSettingsFileName, plat::VAL_WRITE_ONLY, plat::VAL_TRUNCATE, plat::VAL_ASCII);
    if (fh <= 0) return;
    auto writeNumber = [fh](int v) {
        const std::string s = std::to_string(v);
        plat::WriteLine(fh, s.c_str(), static_cast<int>(s.size()));
    };
    writeNumber(g.comprotocol);
    writeNumber(g.comport);
    if (g.cfg.ifBaud) writeNumber(g.combaudrate);
    plat::WriteLine(fh, g.ipBuf, static_cast<int>(std::strlen(g.ipBuf)));
    plat::WriteLine(fh, g.portNumStr, static_cast<int>(std::strlen(g.portNumStr)));
    plat::CloseFile(fh);
}

void PrepareInterfacePanel() {
    plat::Combo_NewComboBox(g.interfacepanel, g.cfg.ifServer);
    plat::Combo_SetComboAttribute(g.interfacepanel, g.cfg.ifServer, plat::COMBO_ATTR_FRAME_COLOR, 0xE0E0E0);
    ReadServerHistory();
    GetConnectionSettingsFromFile();
    InitConnectPanel();
}

void EndLinkAndInterfacePanel() {
    CloseLink();
    plat::Combo_DiscardComboBox(g.interfacepanel, g.cfg.ifServer);
}

void ReadServerHistory() {
    long size = 0;
    if (g.ipComboBoxFileName[0] == '\0' || plat::GetFileInfo(g.ipComboBoxFileName, &size) <= 0) return;
    const int fh =
        plat::OpenFile(g.ipComboBoxFileName, plat::VAL_READ_ONLY, plat::VAL_OPEN_AS_IS, plat::VAL_ASCII);
    if (fh <= 0) return;
    const long records = size / (kHistoryRecord + 1);
    int added = 0;
    for (long i = 0; i < records && added < kHistoryMax; ++i) {
        char rec[kHistoryRecord + 1] = {};
        if (plat::ReadLine(fh, rec, kHistoryRecord) < 0) break;
        rec[kServerNameMax] = '\0';  // a name is the text up to its first NUL, at most 99 characters
        if (rec[0] == '\0') continue;
        plat::Combo_InsertComboItem(g.interfacepanel, g.cfg.ifServer, -1, rec);
        ++added;
    }
    plat::CloseFile(fh);
}

void WriteServerHistory() {
    if (g.ipComboBoxFileName[0] == '\0') return;
    const int fh =
        plat::OpenFile(g.ipComboBoxFileName, plat::VAL_WRITE_ONLY, plat::VAL_TRUNCATE, plat::VAL_ASCII);
    if (fh <= 0) return;
    int count = 0;
    plat::Combo_GetNumItems(g.interfacepanel, g.cfg.ifServer, &count);
    for (int i = 0; i < count; ++i) {
        std::string name;
        plat::Combo_GetItemText(g.interfacepanel, g.cfg.ifServer, i, name);
        char rec[kHistoryRecord] = {};
        std::memcpy(rec, name.data(), std::min<std::size_t>(name.size(), kServerNameMax));
        plat::WriteLine(fh, rec, kHistoryRecord);
    }
    plat::CloseFile(fh);
}

// ---- callbacks ----

int CBF_EditCommunicationProtocol(int, int, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        InitConnectPanel();
        DimAccept();
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        plat::MessagePopup("INFO!", help::kProtocol);
    }
    return 0;
}

int CBF_StringIpAdress(int panel, int control, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        DimAccept();
        plat::GetCtrlVal(panel, control, g.ipBuf, sizeof g.ipBuf);
        g.ipBuf[kServerNameMax] = '\0';
        int index = -1;
        plat::Combo_GetIndex(panel, control, g.ipBuf, &index);
        if (index >= 0) plat::Combo_DeleteComboItem(panel, control, index, 1);
        plat::Combo_InsertComboItem(panel, control, 0, g.ipBuf);
        int count = 0;
        plat::Combo_GetNumItems(panel, control, &count);
        if (count > kHistoryMax) plat::Combo_DeleteComboItem(panel, control, kHistoryMax, -1);
        WriteServerHistory();
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        plat::MessagePopup("INFO!", help::kServer);
    }
    return 0;
}

namespace {
int DimOnCommit(int event, const char* helpText) {
    if (event == plat::EVENT_COMMIT)
        DimAccept();
    else if (event == plat::EVENT_RIGHT_CLICK)
        plat::MessagePopup("INFO!", helpText);
    return 0;
}
}  // namespace

int CBF_EditSelectComPort(int, int, int event, void*, int, int) {
    return DimOnCommit(event, help::kComPort);
}
int CBF_EditSelectBaudrate(int, int, int event, void*, int, int) {
    return DimOnCommit(event, help::kBaud);
}
int CBF_StringPortNumber(int, int, int event, void*, int, int) {
    return DimOnCommit(event, help::kPort);
}

int CBF_ButtonTryToConnect(int panel, int control, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        plat::SetCtrlAttribute(panel, control, plat::ATTR_DIMMED, 1);
        TryToConnect();
        plat::SetCtrlAttribute(panel, control, plat::ATTR_DIMMED, 0);
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        plat::MessagePopup("INFO!", help::kTry);
    }
    return 0;
}

int CBF_ButtonAccept(int, int, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        SaveCommunicationSettings();
        plat::HidePanel(g.interfacepanel);
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        plat::MessagePopup("INFO!", help::kAccept);
    }
    return 0;
}

int CBF_ButtonConnect(int, int, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        DimAccept();
        plat::DisplayPanel(g.interfacepanel);
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        plat::MessagePopup("INFO!", help::kConnect);
    }
    return 0;
}

int CBF_INTERFACEP(int panel, int event, void*, int, int) {
    if (event == plat::EVENT_CLOSE) plat::HidePanel(panel);
    return 0;
}

}  // namespace sensorlink
