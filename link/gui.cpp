// The connection panel: the controls that choose the link and their dimming while it is in use,
// connecting, the settings file, the server history and the panel's callbacks.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/link.h"
#include "platform/files/safewrite.h"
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

// A number line of the settings file: leading blanks, an optional sign, decimal digits up to the
// first other character; without digits it is 0. A number beyond the range of int is limited to
// that range, as the panel limits a value to the range of the type it is read as.
int WholeNumber(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '+' && std::isdigit(static_cast<unsigned char>(p[1]))) ++p;
    int value = 0;
    const std::errc ec = std::from_chars(p, p + std::strlen(p), value).ec;
    if (ec == std::errc::result_out_of_range) return *p == '-' ? INT_MIN : INT_MAX;
    return ec == std::errc{} ? value : 0;
}

// The TCP port as typed, read as every whole-number field reads what is typed into it ("41500",
// " +41500 ", "41500.0", "4.15e4"; "41500,0" where the user's locale writes decimal commas) and
// limited to the range of int. Text that is no whole number ("41500.9", "41500 x", "") gives 0,
// which is no port: InitTCP_IP refuses it as it refuses any number outside 1 to 65535.
int TcpPortNumber(const char* text) {
    double value = 0;
    if (!plat::ReadTypedWholeNumber(text, value)) return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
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

// Both settings files are small (the history at most ten 101-byte records); reading stops here, so
// neither a huge file nor an endless line can hold up the start-up.
constexpr std::size_t kSettingsReadMax = std::size_t{1} << 20;

enum class SettingsRead { Missing, Unreadable, Read };

// Reads a settings file whole, at most kSettingsReadMax bytes of it. Only a regular file counts
// (after following links): a folder, a FIFO, a device (a link to /dev/zero, ...) or a socket in its
// place counts as missing. The open does not wait for a FIFO's writer, should one take the file's
// place after the check.
SettingsRead ReadSettingsFile(const char* path, std::string& content) {
    content.clear();
    struct stat st {};
    if (path[0] == '\0' || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return SettingsRead::Missing;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SettingsRead::Unreadable;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SettingsRead::Missing;
    }
    SettingsRead result = SettingsRead::Read;
    char chunk[4096];
    while (content.size() < kSettingsReadMax) {
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, kSettingsReadMax - content.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = SettingsRead::Unreadable;
        if (n <= 0) break;
        content.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return result;
}

// The lines of a settings file as the platform's line reader gives them: a line ends with "\n" or
// "\r\n"; at most `maxChars` characters are copied into `buf` (maxChars + 1 bytes) and the rest of a
// longer line is skipped. False, with `buf` empty, when no line is left.
class SettingsLines {
  public:
    explicit SettingsLines(const std::string& text) : text_(text) {}

    bool Next(char* buf, std::size_t maxChars) {
        if (pos_ >= text_.size()) {
            buf[0] = '\0';
            return false;
        }
        std::size_t end = text_.find('\n', pos_);
        std::size_t next = text_.size();
        if (end == std::string::npos) {
            end = text_.size();
        } else {
            next = end + 1;
            if (end > pos_ && text_[end - 1] == '\r') --end;
        }
        const std::size_t n = std::min(end - pos_, maxChars);
        std::memcpy(buf, text_.data() + pos_, n);
        buf[n] = '\0';
        pos_ = next;
        return true;
    }

  private:
    const std::string& text_;
    std::size_t pos_ = 0;
};

// Replaces a settings file as a whole; a failed save is reported and leaves the old file as it was.
void SaveSettingsFile(const char* path, const std::string& bytes) {
    std::string why;
    if (!plat::SafeWriteFile(path, bytes, why))
        plat::MessagePopup("ATTENTION!", std::string("Could not write File:\n") + path + "\n" + why);
}

}  // namespace

DimmedWhileBusy::DimmedWhileBusy(const std::vector<PanelControl>& controls) {
    kept_.reserve(controls.size());
    for (const PanelControl& c : controls) {
        int dimmed = 0;
        if (plat::GetCtrlAttribute(c.panel, c.control, plat::ATTR_DIMMED, dimmed) < 0) continue;
        kept_.push_back({c, dimmed});
        plat::SetCtrlAttribute(c.panel, c.control, plat::ATTR_DIMMED, 1);
    }
}

DimmedWhileBusy::~DimmedWhileBusy() {
    // What arrived since the work last let events run (a click made during its last step) is still
    // pending: it runs while the controls are still dimmed, so such a click is refused as any click
    // on a dimmed control is, and only then are the controls put back.
    if (!kept_.empty()) plat::ProcessSystemEvents();
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it)
        plat::SetCtrlAttribute(it->at.panel, it->at.control, plat::ATTR_DIMMED, it->dimmed);
}

std::vector<PanelControl> LinkControls() {
    const int ip = g.interfacepanel;
    std::vector<PanelControl> controls = {{ip, g.cfg.ifProtocol}, {ip, g.cfg.ifComPort}};
    if (g.cfg.ifBaud) controls.push_back({ip, g.cfg.ifBaud});
    controls.push_back({ip, g.cfg.ifServer});  // the combo box: the field and its list button
    controls.push_back({ip, g.cfg.ifPort});
    if (g.cfg.ifTry) controls.push_back({ip, g.cfg.ifTry});
    return controls;
}

std::vector<PanelControl> WithLinkControls(std::vector<PanelControl> controls) {
    const std::vector<PanelControl> link = LinkControls();
    controls.insert(controls.end(), link.begin(), link.end());
    return controls;
}

void BuildSettingsPaths(const std::string& programDir) {
    SetPath(g.ipComboBoxFileName, programDir, kServerHistoryFile);
    SetPath(g.conSettingsFileName, programDir, kConnectionSettingsFile);
}

void TryToConnect() {
    if (g.inFlight) return;  // never reopen the link under a request that waits for its reply
    const DimmedWhileBusy dimmed(LinkControls());
    plat::CloseCom(g.comport);
    plat::SetCtrlVal(g.mainpanel, g.cfg.mainStatus, "TRY");
    plat::SetCtrlVal(g.interfacepanel, g.cfg.ifStatus, "TRY");
    ReadPanelIntoGlobals();
    plat::ProcessSystemEvents();
    plat::SetCtrlVal(g.mainpanel, g.cfg.mainComPort, static_cast<int>(g.comport));
    plat::SetCtrlVal(g.mainpanel, g.cfg.mainServer, g.ipBuf);
    g.portNum = TcpPortNumber(g.portNumStr);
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
    std::string content;
    const SettingsRead read = ReadSettingsFile(g.conSettingsFileName, content);
    if (read == SettingsRead::Missing) {
        g.comprotocol = 0;
        g.comport = 1;
        if (g.cfg.ifBaud) g.combaudrate = 1;
        return;
    }
    if (read == SettingsRead::Unreadable) return;  // not reported: the panel keeps its values
    SettingsLines lines(content);
    char line[101];
    lines.Next(line, 100);
    g.comprotocol = static_cast<std::uint16_t>(WholeNumber(line));
    lines.Next(line, 100);
    g.comport = static_cast<std::uint16_t>(WholeNumber(line));
    if (g.cfg.ifBaud) {
        lines.Next(line, 100);
        g.combaudrate = static_cast<std::uint16_t>(WholeNumber(line));
    }
    lines.Next(g.ipBuf, 255);
    lines.Next(g.portNumStr, 31);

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
    std::string bytes;
    auto addLine = [&bytes](const std::string& text) { bytes += text + "\n"; };
    addLine(std::to_string(g.comprotocol));
    addLine(std::to_string(g.comport));
    if (g.cfg.ifBaud) addLine(std::to_string(g.combaudrate));
    addLine(g.ipBuf);
    addLine(g.portNumStr);
    SaveSettingsFile(g.conSettingsFileName, bytes);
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
    std::string content;
    if (ReadSettingsFile(g.ipComboBoxFileName, content) != SettingsRead::Read) return;
    SettingsLines lines(content);
    const std::size_t records = content.size() / (kHistoryRecord + 1);
    int added = 0;
    for (std::size_t i = 0; i < records && added < kHistoryMax; ++i) {
        char rec[kHistoryRecord + 1] = {};
        if (!lines.Next(rec, kHistoryRecord)) break;
        rec[kServerNameMax] = '\0';  // a name is the text up to its first NUL, at most 99 characters
        if (rec[0] == '\0') continue;
        plat::Combo_InsertComboItem(g.interfacepanel, g.cfg.ifServer, -1, rec);
        ++added;
    }
}

void WriteServerHistory() {
    if (g.ipComboBoxFileName[0] == '\0') return;
    std::string bytes;
    int count = 0;
    plat::Combo_GetNumItems(g.interfacepanel, g.cfg.ifServer, &count);
    for (int i = 0; i < count; ++i) {
        std::string name;
        plat::Combo_GetItemText(g.interfacepanel, g.cfg.ifServer, i, name);
        // a record: the name, NUL bytes up to 100 bytes, a line end
        char rec[kHistoryRecord] = {};
        std::memcpy(rec, name.data(), std::min<std::size_t>(name.size(), kServerNameMax));
        bytes.append(rec, kHistoryRecord);
        bytes += '\n';
    }
    SaveSettingsFile(g.ipComboBoxFileName, bytes);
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

int CBF_ButtonTryToConnect(int, int, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        TryToConnect();  // TRY is among the link's controls, dimmed while the connect runs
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

namespace {
bool Refused(const std::function<bool()>& refusal) {
    return refusal && refusal();
}

void ShowButtonHelp(int panel, int control, const char* linkText) {
    if (g.cfg.showHelp)
        g.cfg.showHelp(panel, control);
    else
        plat::MessagePopup("INFO!", linkText);
}
}  // namespace

int CBF_ButtonConnect(int panel, int control, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        if (Refused(g.cfg.connectRefused)) return 0;
        if (g.cfg.beforeConnectPanel) g.cfg.beforeConnectPanel();
        const int ip = g.interfacepanel;
        plat::GetCtrlVal(ip, g.cfg.ifProtocol, g.comprotocolold);
        plat::GetCtrlVal(ip, g.cfg.ifComPort, g.comportold);
        plat::GetCtrlVal(ip, g.cfg.ifServer, g.ipBufOld, sizeof g.ipBufOld);
        plat::GetCtrlVal(ip, g.cfg.ifPort, g.portNumStrOld, sizeof g.portNumStrOld);
        DimAccept();
        if (g.cfg.showInterfacePanel)
            g.cfg.showInterfacePanel();
        else
            plat::DisplayPanel(ip);
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        ShowButtonHelp(panel, control, help::kConnect);
    }
    return 0;
}

int CBF_ButtonDiscard(int panel, int control, int event, void*, int, int) {
    if (event == plat::EVENT_COMMIT) {
        if (Refused(g.cfg.discardRefused)) return 0;
        const int ip = g.interfacepanel;
        plat::SetCtrlVal(ip, g.cfg.ifProtocol, static_cast<int>(g.comprotocolold));
        plat::SetCtrlVal(ip, g.cfg.ifComPort, static_cast<int>(g.comportold));
        plat::SetCtrlVal(ip, g.cfg.ifServer, g.ipBufOld);
        plat::SetCtrlVal(ip, g.cfg.ifPort, g.portNumStrOld);
        DimAccept();
        if (g.cfg.beginReconnect) g.cfg.beginReconnect();
        InitConnectPanel();
        TryToConnect();
        if (g.cfg.endReconnect) g.cfg.endReconnect();
    } else if (event == plat::EVENT_RIGHT_CLICK) {
        ShowButtonHelp(panel, control, help::kDiscard);
    }
    return 0;
}

int CBF_INTERFACEP(int panel, int event, void*, int, int) {
    if (event == plat::EVENT_CLOSE) plat::HidePanel(panel);
    return 0;
}

}  // namespace sensorlink
