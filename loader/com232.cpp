// The loader's side of the sensor link: its frame codec, the line check, the echo check, the jump
// order, the transfer-error report and the boot loader's line setting. The normal line setting and
// its error texts are the sensor link's.
#include <cstring>

#include "link/link.h"
#include "loader/quillmote.h"
#include "platform/rs232/rs232.h"
#include "platform/ui/ui.h"
#include "platform/util/events.h"
#include "platform/util/utility.h"

namespace quillmote {

namespace {

void PutWord(unsigned char* buf, int word, std::uint16_t w) {
    buf[2 * word] = static_cast<unsigned char>(w >> 8);
    buf[2 * word + 1] = static_cast<unsigned char>(w & 0xFF);
}

// Everything queued, into szReadBuf (never more than it holds).
void ReadQueued() {
    if (S.dataSize < 0) S.dataSize = 0;
    if (S.dataSize > kBufSize) S.dataSize = kBufSize;
    if (S.dataSize > 0) plat::ComRd(ComPort(), reinterpret_cast<char*>(S.szReadBuf), S.dataSize);
}

}  // namespace

std::uint16_t ComPort() {
    return sensorlink::g.comport;
}

void WaitForFrame(double limit) {
    S.tstart = plat::Timer();
    S.tdiff = 0;
    // Each pass runs the events, then sleeps until the next byte or event arrives or the limit passes;
    // the first pass only runs what is pending, as a reply may be in already.
    bool first = true;
    do {
        plat::WaitForSystemEvents(first ? 0.0 : limit - S.tdiff);
        first = false;
        S.dataSize = plat::GetInQLen(ComPort());
        S.tdiff = plat::Timer() - S.tstart;
    } while (S.tdiff <= limit && S.dataSize < SensorFrame::kBytes);
    ReadQueued();
}

bool FillTxBuf(std::uint16_t order, std::uint16_t page, std::uint16_t offset, std::uint16_t address,
               std::uint16_t count) {
    if (order == sensorlink::WriteWordsOrder &&
        (count > sensorlink::kMaxWriteWords || page * kPageWords + offset + count > kEepromWords))
        return false;  // the words must lie inside the frame and inside the EEPROM image
    PutWord(S.szWriteBuf, 0, S.sync);
    PutWord(S.szWriteBuf, 1, order);
    switch (order) {
        case sensorlink::ReadVersionOrder:
        case sensorlink::JumpToBootLoaderOrder:
            for (int i = 0; i < SensorFrame::kWords - 2; ++i)
                PutWord(S.szWriteBuf, 2 + i, S.pp[i]);
            break;
        case sensorlink::EraseBlockOrder:
            PutWord(S.szWriteBuf, 2, address);
            break;
        case sensorlink::WriteWordsOrder:
            PutWord(S.szWriteBuf, 2, address);
            PutWord(S.szWriteBuf, 3, count);
            for (int i = 0; i < count; ++i)
                PutWord(S.szWriteBuf, 4 + i, S.backupEEBuf[page * kPageWords + offset + i]);
            break;
        case sensorlink::ReadWordsOrder:
            PutWord(S.szWriteBuf, 2, address);
            PutWord(S.szWriteBuf, 3, count);
            break;
        default:
            break;
    }
    return true;
}

void GetRxBuf() {
    for (int i = 0; i < SensorFrame::kWords; ++i)
        S.pp[i] = static_cast<std::uint16_t>(S.szReadBuf[2 * i] * 256 + S.szReadBuf[2 * i + 1]);
}

void CopyVarsToPP() {
    for (std::size_t i = 0; i < JumpGuardPattern.size(); ++i)
        S.pp[i] = JumpGuardPattern[i];
}

void CheckComLine() {
    char buffer[1024] = {};
    S.order = sensorlink::ReadVersionOrder;
    FillTxBuf(sensorlink::ReadVersionOrder, 0, 0, 0, 0);
    plat::FlushInQ(ComPort());
    plat::FlushOutQ(ComPort());
    plat::ComWrt(ComPort(), reinterpret_cast<const char*>(S.szWriteBuf), SensorFrame::kBytes);
    plat::PauseWithoutEvents(kVersionPause);
    S.dataSize = plat::GetInQLen(ComPort());
    if (S.dataSize == 36 || S.dataSize == 48 || S.dataSize == 72) {
        plat::ComRdTerm(ComPort(), buffer, S.dataSize, 0);
        AppendStatus(buffer);  // the text up to its first zero byte
        AppendStatus("\n");
    } else {
        AppendStatus(text::kConnectionFailure);  // what is queued stays queued
    }
}

void CheckEcho(int n) {
    WaitForFrame(kReplyLimit);
    if (S.dataSize == SensorFrame::kBytes && n >= 2 && n <= SensorFrame::kWords) {
        S.comecho = 1;
        const auto header = static_cast<std::uint16_t>(S.szReadBuf[0] << 8 | S.szReadBuf[1]);
        if (header != SensorFrame::kReplyHeader && header != SensorFrame::kRequestSync) S.comecho = 0;
        for (int i = 2; i < 2 * n; ++i)
            if (S.szReadBuf[i] != S.szWriteBuf[i]) S.comecho = 0;
    }
    if (S.dataSize != SensorFrame::kBytes || n < 2 || n > SensorFrame::kWords || S.comecho == 0)
        SetPopupTimeout();
}

void jmpBF() {
    CopyVarsToPP();
    S.comecho = 1;
    S.order = sensorlink::JumpToBootLoaderOrder;
    FillTxBuf(sensorlink::JumpToBootLoaderOrder, 0, 0, 0, 0);
    plat::FlushInQ(ComPort());
    plat::FlushOutQ(ComPort());
    S.dataSize = 0;
    plat::ComWrt(ComPort(), reinterpret_cast<const char*>(S.szWriteBuf), SensorFrame::kBytes);
    S.tstart = plat::Timer();
    for (;;) {
        S.dataSize = plat::GetInQLen(ComPort());
        S.tdiff = plat::Timer() - S.tstart;
        if (S.tdiff > kJumpReplyLimit || S.dataSize >= SensorFrame::kBytes) break;
        // No events: nothing else runs meanwhile.
        plat::WaitForComInput(ComPort(), kJumpReplyLimit - S.tdiff);
    }
    ReadQueued();
    if (S.dataSize == SensorFrame::kBytes) {
        GetRxBuf();
        const bool header =
            S.pp[0] == SensorFrame::kRequestSync || S.pp[0] == 0x0000 || S.pp[0] == SensorFrame::kReplyHeader;
        if (!(header && S.pp[1] == sensorlink::JumpToBootLoaderOrder && S.pp[2] == kJumpAnswer)) {
            AppendStatus(text::kJumpFailure);
            AppendStatus(text::kWaitResetRejected);
            S.comecho = 0;
        }
    } else {
        // The user resets a sensor that did not react by hand; its boot loader's prompt is caught
        // by the download's wait.
        AppendStatus(text::kJumpFailure);
        AppendStatus(text::kWaitResetSilent);
    }
}

void SetPopupTimeout() {
    S.comecho = 0;
    S.downloadOK = 0;
    AppendStatus(text::InfoEEPROMTransferError);
}

void InitRS232QM() {
    auto& L = sensorlink::g;
    plat::CloseCom(L.comport);
    L.ret =
        static_cast<short>(plat::OpenComConfig(L.comport, "", kBootLoaderBaud, 0, 8, 1, kBufSize, kBufSize));
    if (L.ret < 0) {
        std::snprintf(L.szStatus, sizeof L.szStatus, "%s\n", sensorlink::RS232ErrorTable(L.ret));
        AppendStatus(L.szStatus);
        return;
    }
    plat::SetComTime(L.comport, kBootLoaderPortTimeout);
    plat::FlushInQ(L.comport);
    plat::FlushOutQ(L.comport);
    plat::SetCTSMode(L.comport, 0);
    plat::SetXMode(L.comport, 1);
}

void InitRS232() {
    sensorlink::InitRS232();
}

void TryToConnect() {
    auto& L = sensorlink::g;
    plat::CloseCom(L.comport);
    plat::GetCtrlVal(S.fwudpanel, FWUDP_COMPORT, L.comport);
    InitRS232();
    CheckComLine();  // also when the port did not open: the line check then reports the failure
}

}  // namespace quillmote
