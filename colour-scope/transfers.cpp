// The conversation with the sensor: the parameter block and the teach rows to and from its RAM or
// EEPROM, the live-data loop, switching off automatic sending and the line check after a connect.
// One request is in flight at a time; every reply is awaited inside the call that asked for it,
// with events processed meanwhile.
#include <cstring>

#include "colour-scope/qvhuex.h"
#include "link/link.h"
#include "platform/util/events.h"
#include "platform/util/utility.h"

namespace colourscope {

namespace {

sensorlink::LinkState& L() {
    return sensorlink::g;
}

// Writes the request in the write buffer and waits for its 36-byte reply; true when it is complete.
bool Request(double limit, unsigned tcpTimeoutMs = 2000) {
    if (!sensorlink::WriteFrame(tcpTimeoutMs)) {
        L().bytesToRead = SensorFrame::kBytes;  // refused: nothing came back
        return false;
    }
    if (L().comprotocol == 1) L().dataSize = L().bytesToRead = SensorFrame::kBytes;
    return sensorlink::WaitForReply(limit);
}

// A writing order: built, written, its echo compared over n words. comecho tells the outcome.
void SendWithEcho(std::uint16_t order, std::uint16_t start, int n) {
    L().order = order;
    if (!FillTxBuf(order, start, 0, 0) || !sensorlink::WriteFrame()) {
        sensorlink::SetPopupTimeout();
        return;
    }
    sensorlink::CheckEcho(n);
}

}  // namespace

void SendPara() {
    GetPanelValues();
    CopyVarsToPP(S, S.pp);
    SendWithEcho(SendParametersOrder, 0, EchoWords(SendParametersOrder));
    if (L().comecho == 0) return;
    for (std::uint16_t r = 0; r < S.anzVec; ++r) {
        plat::ProcessSystemEvents();
        SendWithEcho(SendTeachRowOrder, r, EchoWords(SendTeachRowOrder));
        if (L().comecho == 0) return;
    }
    if (S.target == EEPROM) {
        SendWithEcho(StoreEepromOrder, 0, EchoWords(StoreEepromOrder));
        plat::PauseWithEvents(kStorePause);  // the sensor writes its EEPROM, whatever the echo said
    }
}

void Befehl3plus4(std::uint16_t orderAsked, std::uint16_t rowAsked) {
    if (!Request(kReplyLimit)) {
        sensorlink::SetPopupTimeout();
        return;
    }
    GetRxBufPara();
    // A reply that does not answer this request (header, order or row) is not applied and ends
    // the transaction like a missing one.
    if (CopyPPtoVars(S.pp, orderAsked, rowAsked, S) != ReplyStatus::Ok) sensorlink::SetPopupTimeout();
}

bool GetPara() {
    S.poll = 0;  // a running live loop ends
    L().comecho = 1;
    if (S.target == EEPROM) {
        SendWithEcho(LoadEepromOrder, 0, EchoWords(LoadEepromOrder));
        if (L().comecho == 0) return false;
    }
    L().order = ReadParametersOrder;
    FillTxBuf(ReadParametersOrder, 0, 0, 0);
    Befehl3plus4(ReadParametersOrder, 0);
    if (L().comecho == 0) return false;
    L().order = ReadTeachRowOrder;
    for (std::uint16_t r = 0; r < S.anzVec; ++r) {
        FillTxBuf(ReadTeachRowOrder, r, 0, 0);
        Befehl3plus4(ReadTeachRowOrder, r);
        if (L().comecho == 0) return false;
    }
    ApplyLoadedSet();
    return true;
}

void GetDataFrame() {
    Request(kReplyLimit);
}

void GetData() {
    StartLoop();
    while (S.poll == 1) {
        L().order = ReadDataOrder;
        FillTxBuf(ReadDataOrder, 0, 0, 0);
        GetDataFrame();
        if (L().bytesToRead == 0) {
            GetRxBufData();
            if (IsShowableDataReply(S.databuf)) {
                static_cast<Measurement&>(S) = CopyDatatoVars(S.databuf);
                SetPanelCalibData();
                SetPanelData();
                ShowGraph();
                ShowGraph3SidesViewInCalcModes();
            } else {
                sensorlink::SetPopupTimeout();  // not a data frame: not shown, and the loop ends
            }
        } else {
            sensorlink::SetPopupTimeout();
        }
        plat::ProcessSystemEvents();
        plat::Sleep(kLivePauseMs);
    }
}

void StopAutoSend() {
    L().order = AutoSendOrder;
    FillTxBuf(AutoSendOrder, 0, 0, 0);
    sensorlink::WriteFrameNoReply();  // nothing answers; a data frame still on its way is flushed later
}

void CheckComLine() {
    if (L().inFlight) return;  // a request waits for its reply: no second one
    if (L().comprotocol != 0 && L().comprotocol != 1) {
        sensorlink::SetPopupTimeout();  // no link is open for an unknown protocol
        return;
    }
    StopAutoSend();
    plat::PauseWithEvents(kSettlePause);
    L().order = ReadVersionOrder;
    FillTxBuf(ReadVersionOrder, 0, 0, 0);
    bool complete;
    if (L().comprotocol == 0) {
        L().dataSize = 0;
        complete = Request(kReplyLimit);
    } else {
        complete = Request(kTcpVersionLimit, 5000);
    }
    if (!complete) {
        sensorlink::SetPopupTimeout();
        return;
    }
    std::memcpy(L().version, L().szReadBuf, SensorFrame::kBytes);
    L().version[36] = L().version[37] = '\0';
    plat::SetCtrlVal(S.datapanel, DATAP_STATUS, L().version);
    plat::SetCtrlVal(S.interfacepanel, INTERFACEP_STATUS, L().version);
    GetPara();
    if (L().comecho == 1) plat::SetCtrlAttribute(S.interfacepanel, INTERFACEP_ACCEPT, plat::ATTR_DIMMED, 0);
}

}  // namespace colourscope
