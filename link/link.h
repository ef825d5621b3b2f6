// The sensor link shared by the programs: the 36-byte frame and the order codes (frame.h), the version
// request, the echo check, the time-out report, the serial and TCP transports, and the connection panel
// with its settings and server history files.
//
// One implementation, set up per program with a LinkConfig (control numbers, time limits, hooks).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/frame.h"

namespace plat {
struct CallbackTable;
}

namespace sensorlink {

constexpr int kBufSize = 1024;
constexpr int kDataCfSendBufSize = 600;
constexpr int kServerNameMax = 99;  // a history record is 100 bytes with its terminating NUL
constexpr int kHistoryRecord = 100;
constexpr int kHistoryMax = 10;
constexpr int kPathMax = 260;

// Titles of the messages that report a port that does not open and the TCP conversation's failures.
inline constexpr const char* kSerialMessageTitle = "RS-232";
inline constexpr const char* kTcpMessageTitle = "TCP Client";

// The TCP ports a connect is tried on.
constexpr int kTcpPortMin = 1;
constexpr int kTcpPortMax = 65535;

inline constexpr const char* kConnectionSettingsFile = "ComSettings.cfg";
inline constexpr const char* kServerHistoryFile = "IPComboBox.cfg";

// ---- per-program set-up ----
// Each program fills one from its own control constants and limits; the link names no program.
struct LinkConfig {
    // status fields and displays outside the interface panel (on `mainpanel`)
    int mainStatus = 0, mainComPort = 0, mainServer = 0;
    // the interface panel's controls; ifBaud 0 when the program has no baud ring
    int ifProtocol = 0, ifServer = 0, ifComPort = 0, ifBaud = 0, ifPort = 0, ifStatus = 0, ifAccept = 0,
        ifTry = 0;
    double echoLimit = 2.0;  // seconds an echo may take
    double serialVersionLimit = 3.0;
    double tcpVersionLimit = 5.0;
    int queueSize = 1024;
    bool xonXoffOff = false;              // InitRS232 also switches XON/XOFF off
    std::function<void()> setChildPanel;  // after a complete version reply
    // Where InitRS232 reports the open error (szStatus); unset: into the main status field and in a
    // message (kSerialMessageTitle), which stays readable when the time-out report follows.
    std::function<void(const char*)> reportOpenError;
    // Where InitTCP_IP reports the connect error (szStatus); unset: a message (kTcpMessageTitle).
    std::function<void(const char*)> reportConnectError;
    // Run first by InitRS232, before the port is closed and reopened.
    std::function<void()> beforeOpenSerial;
    // The line check TryToConnect runs once the link is open; unset: the link's CheckComLine.
    std::function<void()> checkComLine;
    // Run first by the time-out report.
    std::function<void()> beforeTimeoutReport;
    // How the time-out report and CONNECT bring the interface panel up; unset: DisplayPanel.
    std::function<void()> showInterfacePanel;

    // CONNECT opens the interface panel and keeps the settings it shows; DISCARD puts them back and
    // reconnects. Each does nothing while its refusal holds (unset: never refused).
    std::function<bool()> connectRefused;
    std::function<bool()> discardRefused;
    std::function<void()> beforeConnectPanel;  // run first by CONNECT
    // Around DISCARD's reconnect, as around any other transfer of the program.
    std::function<void()> beginReconnect, endReconnect;
    // Right clicks on CONNECT and DISCARD; unset: the link's help texts in an "INFO!" message.
    std::function<void(int panel, int control)> showHelp;
};

// ---- the link's module state: one set per program, alive for the whole run ----
struct LinkState {
    LinkConfig cfg;
    int mainpanel = 0, interfacepanel = 0;

    // frame layer
    std::uint16_t anzframe = SensorFrame::kWords;
    std::uint16_t sync = SensorFrame::kRequestSync;
    std::uint16_t order = 1;
    unsigned char szWriteBuf[kBufSize] = {};
    unsigned char szReadBuf[kBufSize] = {};
    int dataSize = 0;
    int bytesToRead = 0;
    int bytesRead = 0;
    std::uint16_t nBytesW = 0;
    std::uint16_t comecho = 0;
    double tstart = 0, tdiff = 0;
    char version[38] = {};
    std::uint16_t dataCfSendBuf[kDataCfSendBufSize] = {};

    // transports
    std::uint16_t comprotocol = 0;
    std::uint16_t comport = 1;
    std::uint16_t combaudrate = 1;
    short ret = 0;
    char szStatus[256] = {};
    char ipBuf[256] = {};
    char portNumStr[32] = {};
    int portNum = 0;
    unsigned g_hconversation = 0;
    std::uint16_t tcpcon = 0;

    // the interface panel's settings as CONNECT found them, for DISCARD
    std::uint16_t comprotocolold = 0;
    std::uint16_t comportold = 0;
    char ipBufOld[256] = {};
    char portNumStrOld[32] = {};

    // files
    char conSettingsFileName[kPathMax] = {};
    char ipComboBoxFileName[kPathMax] = {};

    // one request at a time: set while a request is written and its reply awaited
    bool inFlight = false;
};

extern LinkState g;

// Fresh module state for a program (start-up, and every test).
void ResetLink(const LinkConfig& cfg);

// ---- frames (com232) ----
// Builds the request in szWriteBuf. Only the words the order defines are written; the rest of the 36
// bytes keep what the previous request left. Refuses (returns false, writes nothing) a count above 14
// or a start index whose words lie outside dataCfSendBuf.
bool FillTxBuf(std::uint16_t order, std::uint16_t start, std::uint16_t address, std::uint16_t count);
// The write step: drops stale input, then writes the 36 request bytes on the open link (TCP with the
// given time-out). nBytesW gets the count written. Returns false, writing nothing, while another
// request is in flight.
bool WriteFrame(unsigned tcpTimeoutMs = kTcpWriteTimeoutMs);
// The write step of a request that no reply answers: written like WriteFrame, but nothing is
// awaited, so the link is free for the next request at once.
bool WriteFrameNoReply(unsigned tcpTimeoutMs = kTcpWriteTimeoutMs);
// Waits until a whole reply is in or `limit` seconds have passed; true when it is complete.
bool WaitForReply(double limit);
// Compares the reply with the request over n words; reports a time-out on any failure.
void CheckEcho(int n);
// The version request after every connect.
void CheckComLine();
// The common failure report: "TIMEOUT" in both status fields, comecho 0, interface panel shown.
void SetPopupTimeout();

// ---- transports ----
const char* RS232ErrorTable(int code);
const char* TCPErrorTable(int code);
long BaudFromIndex(int index);
// The baud rate the serial line is opened with.
long LineBaud();
void InitRS232();
// Ends an open conversation, then connects to ipBuf at portNum. A port outside kTcpPortMin to
// kTcpPortMax (TryToConnect gives 0 for a port text that is no whole number) is refused without a
// connect: `ret` is kTcpInvalidParameter and TcpPortRefusal(portNumStr) is reported as a failed
// connect's text is.
void InitTCP_IP();
// The text that refuses a TCP port: it names the port as typed and the range.
std::string TcpPortRefusal(const char* typed);
int ClientTCPCB(unsigned handle, int event, int error, void* callbackData);
// Ends the link at program exit: an open TCP conversation is disconnected, the port closed.
void CloseLink();

// ---- controls dimmed while the link is in use (gui) ----
struct PanelControl {
    int panel;
    int control;
};

// The controls that refuse a click while a transfer or a connect runs are dimmed for as long as it
// runs, so they look as they act; afterwards each one is put back exactly as it was, dimmed or not,
// however the work ended. A control that does not exist is left out.
class DimmedWhileBusy {
  public:
    // Keeps the dimmed state of each control, then dims them all.
    explicit DimmedWhileBusy(const std::vector<PanelControl>& controls);
    // Lets the pending events run while the controls are still dimmed (when it dimmed any), then
    // puts back the states kept, in the reverse order.
    ~DimmedWhileBusy();
    DimmedWhileBusy(const DimmedWhileBusy&) = delete;
    DimmedWhileBusy& operator=(const DimmedWhileBusy&) = delete;

  private:
    struct Kept {
        PanelControl at;
        int dimmed;
    };
    std::vector<Kept> kept_;
};

// The interface panel's controls that choose the link - protocol, COM port, baud rate (where the
// program has one), server (its history list with it) and TCP port - and TRY, which opens the link
// they choose. Every program dims them with its other busy controls while a transfer runs, and a
// connect dims them while it runs, so that nothing on the connection panel changes the link that a
// running transfer uses.
std::vector<PanelControl> LinkControls();
// `controls` followed by the link's controls: a program's list of what a transfer dims.
std::vector<PanelControl> WithLinkControls(std::vector<PanelControl> controls);

// ---- connection panel and files (gui) ----
void BuildSettingsPaths(const std::string& programDir);
// Opens the link the interface panel shows and checks the line; the link's controls are dimmed
// meanwhile. Does nothing while a request waits for its reply.
void TryToConnect();
void InitConnectPanel();
void GetConnectionSettingsFromFile();
void SaveCommunicationSettings();
void ReadServerHistory();   // into the server combo box
void WriteServerHistory();  // the combo box's entries, newest first
// Before the first connect: the interface panel's server field becomes a combo box holding the
// server history, and the kept settings are read and shown.
void PrepareInterfacePanel();
// At program exit: the link ends (CloseLink) and the server combo box goes.
void EndLinkAndInterfacePanel();

// ---- a program's start and end (program) ----
// The first steps of every program's StartUp, before its panels are loaded: fresh link state set up
// by `cfg`, the run-time engine started with the program's arguments, and the program's callbacks
// registered. False when the engine does not start.
bool StartProgram(int argc, char** argv, const LinkConfig& cfg, void (*registerCallbacks)());
// A program's WinMain: its start-up, the event loop and its end. -1, without the loop, when the
// start-up failed (the engine or a panel could not be loaded); else 0 once the loop has ended.
int RunProgram(int argc, char** argv, int (*startUp)(int, char**), void (*shutDown)());
// Adds the interface panel's callbacks that every program takes from the link as they are, by
// their names in the panel files: protocol, server, COM port and port number.
void AddInterfacePanelCallbacks(plat::CallbackTable& t);

// Callbacks of the interface panel and the main panel's CONNECT button.
int CBF_EditCommunicationProtocol(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_StringIpAdress(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditSelectComPort(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditSelectBaudrate(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_StringPortNumber(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonTryToConnect(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonAccept(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonConnect(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonDiscard(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_INTERFACEP(int panel, int event, void* cbd, int e1, int e2);

// The help texts of the interface panel's controls.
namespace help {
inline constexpr const char* kProtocol = " Select RS232 or TCP/IP Interface. ";
inline constexpr const char* kServer = " Select a Server by name or IP address.";
inline constexpr const char* kComPort = " Select a serial COM-PORT.";
inline constexpr const char* kBaud =
    "Select the Baudrate for data transfer. \n\nAttention! Sensor and user surface \nmust work with the same "
    "Baudrate. ";
inline constexpr const char* kPort = " Select a port number.";
inline constexpr const char* kTry = " Try to connect sensor.";
inline constexpr const char* kAccept = " Accept settings and return to main panel.";
inline constexpr const char* kConnect = " Open a panel to select an interface protocol.";
inline constexpr const char* kDiscard = " Return to main panel with old settings.";
}  // namespace help

}  // namespace sensorlink
