// Frames, the reply waits, the echo check, the version request and the two transports.
#include <cstdio>
#include <cstring>
#include <string>

#include "link/link.h"
#include "platform/rs232/rs232.h"
#include "platform/tcp/tcp.h"
#include "platform/ui/ui.h"
#include "platform/util/events.h"
#include "platform/util/utility.h"

namespace sensorlink {

LinkState g;

void ResetLink(const LinkConfig& cfg) {
    g = LinkState{};
    g.cfg = cfg;
}

namespace {
void PutWord(unsigned char* buf, int byteIndex, std::uint16_t w) {
    buf[byteIndex] = static_cast<unsigned char>(w >> 8);
    buf[byteIndex + 1] = static_cast<unsigned char>(w & 0xFF);
}

std::uint16_t GetWord(const unsigned char* buf, int byteIndex) {
    return static_cast<std::uint16_t>(buf[byteIndex] << 8 | buf[byteIndex + 1]);
}

void CopyText(char* dst, std::size_t cap, const char* src) {
    std::snprintf(dst, cap, "%s", src);
}

void ShowStatus(const char* text) {
    plat::SetCtrlVal(g.mainpanel, g.cfg.mainStatus, text);
    plat::SetCtrlVal(g.interfacepanel, g.cfg.ifStatus, text);
}
}  // namespace

bool FillTxBuf(std::uint16_t order, std::uint16_t start, std::uint16_t address, std::uint16_t count) {
    if (order == WriteWordsOrder && (count > kMaxWriteWords || start + count > kDataCfSendBufSize))
        return false;
    PutWord(g.szWriteBuf, 0, g.sync);
    PutWord(g.szWriteBuf, 2, order);
    if (order == EraseBlockOrder) {
        PutWord(g.szWriteBuf, 4, address);
    } else if (order == WriteWordsOrder) {
        PutWord(g.szWriteBuf, 4, address);
        PutWord(g.szWriteBuf, 6, count);
        for (int j = 0; j < count; ++j)
            PutWord(g.szWriteBuf, 8 + 2 * j, g.dataCfSendBuf[start + j]);
    }
    return true;
}

bool WriteFrame(unsigned tcpTimeoutMs) {
    if (g.inFlight) return false;
    const int n = g.anzframe * 2;
    if (g.comprotocol == 0) {
        plat::FlushInQ(g.comport);  // a late reply is never taken for this one
        const int w = plat::ComWrt(g.comport, reinterpret_cast<const char*>(g.szWriteBuf), n);
        g.nBytesW = static_cast<std::uint16_t>(w < 0 ? 0 : w);
    } else if (g.comprotocol == 1) {
        g.bytesToRead = 0;  // nothing awaited while the old input is dropped
        if (g.tcpcon) plat::ClientTCPDiscardInput(g.g_hconversation);
        const int w = g.tcpcon ? plat::ClientTCPWrite(g.g_hconversation, g.szWriteBuf, n, tcpTimeoutMs) : -1;
        g.nBytesW = static_cast<std::uint16_t>(w < 0 ? 0 : w);
    } else {
        g.nBytesW = 0;
    }
    g.inFlight = true;
    return true;
}

bool WriteFrameNoReply(unsigned tcpTimeoutMs) {
    if (!WriteFrame(tcpTimeoutMs)) return false;
    g.inFlight = false;
    return true;
}

bool WaitForReply(double limit) {
    const int want = g.anzframe * 2;
    g.tstart = plat::Timer();
    g.tdiff = 0;
    // Each pass runs the events and then sleeps until the next byte or event arrives or the limit
    // passes. The first pass only runs what is pending: a reply that is already in must not wait.
    bool first = true;
    auto step = [&first, limit] {
        plat::WaitForSystemEvents(first ? 0.0 : limit - g.tdiff);
        first = false;
    };
    if (g.comprotocol == 0) {
        g.dataSize = 0;
        while (g.tdiff <= limit) {
            step();
            g.dataSize = plat::GetInQLen(g.comport);
            if (g.dataSize < 0) g.dataSize = 0;
            if (g.dataSize >= want) break;
            g.tdiff = plat::Timer() - g.tstart;
        }
        if (g.dataSize > kBufSize) g.dataSize = kBufSize;
        if (g.dataSize > 0) plat::ComRd(g.comport, reinterpret_cast<char*>(g.szReadBuf), g.dataSize);
        g.bytesToRead = want - g.dataSize;
    } else if (g.comprotocol == 1) {
        while (g.tdiff <= limit && g.bytesToRead != 0) {
            step();
            g.tdiff = plat::Timer() - g.tstart;
        }
    } else {
        g.bytesToRead = want;  // no link: never complete
    }
    g.inFlight = false;
    return g.bytesToRead == 0;
}

void SetPopupTimeout() {
    if (g.cfg.beforeTimeoutReport) g.cfg.beforeTimeoutReport();
    g.comecho = 0;
    ShowStatus("TIMEOUT");
    if (g.cfg.showInterfacePanel)
        g.cfg.showInterfacePanel();
    else
        plat::DisplayPanel(g.interfacepanel);
}

void CheckEcho(int n) {
    if (n < 2 || n > SensorFrame::kWords) {
        g.inFlight = false;
        SetPopupTimeout();
        return;
    }
    if (g.comprotocol == 1) g.dataSize = g.bytesToRead = g.anzframe * 2;
    if (!WaitForReply(g.cfg.echoLimit)) {
        SetPopupTimeout();
        return;
    }
    g.comecho = 1;
    if (GetWord(g.szReadBuf, 0) != SensorFrame::kReplyHeader) g.comecho = 0;
    for (int i = 2; i < 2 * n; ++i)
        if (g.szReadBuf[i] != g.szWriteBuf[i]) g.comecho = 0;
    if (g.comecho == 0) SetPopupTimeout();
}

void CheckComLine() {
    if (g.inFlight) return;  // a transfer is waiting for its reply: no second request
    if (g.comprotocol != 0 && g.comprotocol != 1) {
        SetPopupTimeout();  // no link is open for an unknown protocol
        return;
    }
    g.tstart = plat::Timer();
    g.tdiff = 0.0;
    while (g.tdiff < kVersionSettlePause) {  // events run; it sleeps while nothing happens
        plat::WaitForSystemEvents(kVersionSettlePause - g.tdiff);
        g.tdiff = plat::Timer() - g.tstart;
    }
    if (g.inFlight) return;  // something started a request during the pause
    g.order = ReadVersionOrder;
    FillTxBuf(ReadVersionOrder, 0, 0, 0);
    double limit;
    if (g.comprotocol == 0) {
        plat::FlushOutQ(g.comport);
        WriteFrame();
        limit = g.cfg.serialVersionLimit;
    } else {
        WriteFrame(kTcpVersionWriteTimeoutMs);
        g.bytesToRead = g.dataSize = g.anzframe * 2;
        limit = g.cfg.tcpVersionLimit;
    }
    if (!WaitForReply(limit)) {
        SetPopupTimeout();
        return;
    }
    std::memcpy(g.version, g.szReadBuf, SensorFrame::kBytes);
    g.version[SensorFrame::kBytes] = g.version[SensorFrame::kBytes + 1] = '\0';
    ShowStatus(g.version);  // shown up to a NUL inside the text; all 36 bytes stay in `version`
    plat::SetCtrlAttribute(g.interfacepanel, g.cfg.ifAccept, plat::ATTR_DIMMED, 0);
    if (g.cfg.setChildPanel) g.cfg.setChildPanel();
}

// ---- transports ----

const char* RS232ErrorTable(int code) {
    switch (code) {
        case -1:
            return "Unknown system error";
        case -2:
            return "Invalid port number";
        case -3:
            return "Port is not open";
        case -4:
            return "Unknown I/0 error";
        case -6:
            return "No serial port found";
        case -7:
            return "Cannot open port";
        case -99:
            return "Timeout";
        default:
            return "RS-232 error!";
    }
}

const char* TCPErrorTable(int code) {
    static const char* const texts[] = {
        "UnableToRegisterService",
        "UnableToEstablishConnection",
        "ExistingServer",
        "FailedToConnect",
        "ServerNotRegistered",
        "TooManyConversations",
        "ReadFailed",
        "WriteFailed",
        "InvalidParameter",
        "OutOfMemory",
        "TimeOutError ",
        "NoConnectionEstablished ",
        "GeneralIOErr",
        "ConnectionClosed",
        "UnableToLoadWinsockDLL",
        "IncorrectWinsockDLLVersion",
        "NetworkSubsystemNotReady ",
        "ConnectionsStillOpen",
        "DisconnectPending",
        "InfoNotAvailable",
    };
    if (code <= -1 && code >= -20) return texts[-code - 1];
    return "Connection to server failed";
}

long BaudFromIndex(int index) {
    static const long bauds[] = {9600, 19200, 38400, 57600, 115200};
    return (index >= 0 && index <= 4) ? bauds[index] : kLineBaud;
}

long LineBaud() {
    return g.cfg.ifBaud ? BaudFromIndex(g.combaudrate) : kLineBaud;
}

void InitRS232() {
    if (g.cfg.beforeOpenSerial) g.cfg.beforeOpenSerial();
    plat::CloseCom(g.comport);
    g.ret = static_cast<short>(
        plat::OpenComConfig(g.comport, "", LineBaud(), 0, 8, 1, g.cfg.queueSize, g.cfg.queueSize));
    if (g.ret < 0) {
        CopyText(g.szStatus, sizeof g.szStatus, RS232ErrorTable(g.ret));
        if (g.cfg.reportOpenError) {
            g.cfg.reportOpenError(g.szStatus);
        } else {
            // The status field gets "TIMEOUT" next; the message keeps the reason readable.
            plat::SetCtrlVal(g.mainpanel, g.cfg.mainStatus, g.szStatus);
            plat::MessagePopup(kSerialMessageTitle, g.szStatus);
        }
        return;
    }
    plat::SetComTime(g.comport, kPortTimeout);
    plat::FlushInQ(g.comport);
    plat::FlushOutQ(g.comport);
    plat::SetCTSMode(g.comport, 0);
    if (g.cfg.xonXoffOff) plat::SetXMode(g.comport, 0);
}

namespace {
// szStatus where the program wants a failed connect reported; unset: in a message.
void ReportConnectError() {
    if (g.cfg.reportConnectError)
        g.cfg.reportConnectError(g.szStatus);
    else
        plat::MessagePopup(kTcpMessageTitle, g.szStatus);
}
}  // namespace

std::string TcpPortRefusal(const char* typed) {
    return std::string("TCP port \"") + typed + "\" is not a whole number from " +
           std::to_string(kTcpPortMin) + " to " + std::to_string(kTcpPortMax) + ".\nNo connection was tried.";
}

void InitTCP_IP() {
    if (g.tcpcon > 0) plat::DisconnectFromTCPServer(g.g_hconversation);
    g.tcpcon = 0;
    if (g.portNum < kTcpPortMin || g.portNum > kTcpPortMax) {
        // No server can listen there, so no connect is tried; the result is the one the TCP library
        // gives for such a port.
        g.ret = static_cast<short>(plat::kTcpInvalidParameter);
        CopyText(g.szStatus, sizeof g.szStatus, TcpPortRefusal(g.portNumStr).c_str());
        ReportConnectError();
        return;
    }
    plat::SetWaitCursor(1);
    g.ret = static_cast<short>(plat::ConnectToTCPServer(&g.g_hconversation, static_cast<unsigned>(g.portNum),
                                                        g.ipBuf, ClientTCPCB, nullptr, kTcpConnectTimeoutMs));
    plat::SetWaitCursor(0);
    if (g.ret < 0) {
        CopyText(g.szStatus, sizeof g.szStatus, TCPErrorTable(g.ret));
        ReportConnectError();
        g.tcpcon = 0;
        return;
    }
    g.tcpcon = 1;
}

int ClientTCPCB(unsigned handle, int event, int, void*) {
    if (event == plat::TCP_DISCONNECT) {
        g.g_hconversation = 0;
        g.tcpcon = 0;
        plat::MessagePopup(kTcpMessageTitle, "Server has closed connection!");
        return 0;
    }
    if (event != plat::TCP_DATAREADY) return 0;
    if (g.bytesToRead > 0) {
        // Take what has arrived, in order, never more than is missing. The rest of a reply that comes
        // in pieces arrives with the next data-ready event, so the user interface never stalls here.
        while (g.bytesToRead > 0) {
            const int offset = g.dataSize - g.bytesToRead;
            if (offset < 0 || offset + g.bytesToRead > kBufSize) break;
            g.bytesRead = plat::ClientTCPRead(handle, g.szReadBuf + offset, g.bytesToRead, 0);
            if (g.bytesRead <= 0) break;
            g.bytesToRead -= g.bytesRead;
        }
    } else {
        unsigned char scratch[kBufSize];
        plat::ClientTCPRead(handle, scratch, kBufSize, 0);  // nothing awaited: dropped
    }
    return 0;
}

void CloseLink() {
    if (g.tcpcon > 0) plat::DisconnectFromTCPServer(g.g_hconversation);
    g.tcpcon = 0;
    plat::CloseCom(g.comport);
}

}  // namespace sensorlink
