// The upload of the correction-factor tables into the sensor.
#include <algorithm>
#include <cstring>

#include "compensation-scope-16/varodyne16.h"
#include "link/link.h"
#include "platform/rs232/rs232.h"
#include "platform/ui/ui.h"

namespace v16 {

namespace {
constexpr int kLedBusy = 0xFF0000;
constexpr int kLedIdle = 0xE0E0E0;

void ShowUploadStatus(const char* text) {
    plat::SetCtrlVal(S.mainpanel, MAINP_UPLOADSTATUS, text);
}
}  // namespace

bool SendParaData(const UploadPlan& plan) {
    auto& L = sensorlink::g;
    if (L.comprotocol == 0) {
        plat::FlushInQ(L.comport);
        plat::FlushOutQ(L.comport);
    }
    std::copy(plan.dataCfSendBuf.begin(), plan.dataCfSendBuf.end(), L.dataCfSendBuf);
    for (const UploadFrame& f : plan.frames) {
        L.order = f.order;
        if (!sensorlink::FillTxBuf(f.order, f.start, f.address, f.count) || !sensorlink::WriteFrame()) {
            sensorlink::SetPopupTimeout();
            return false;
        }
        if (f.order == WriteWordsOrder && L.nBytesW != L.anzframe * 2) {
            L.inFlight = false;  // a frame that did not go out has no reply to wait for
            sensorlink::SetPopupTimeout();
            return false;
        }
        // WriteFrame marked the request as in flight; the echo check ends it.
        sensorlink::CheckEcho(f.echoWords);
        if (L.comecho == 0) return false;
        if (f.order == WriteWordsOrder) plat::SetCtrlVal(S.mainpanel, MAINP_PROGRESS, f.progress);
    }
    plat::SetCtrlVal(S.mainpanel, MAINP_PROGRESS, 0.0);
    return true;
}

int CBF_ButtonSendCF(int, int, int event, void*, int, int) {
    if (event != plat::EVENT_COMMIT || S.uploading) return 0;
    ShowUploadStatus("TRY TO SAVE");
    plat::SetCtrlAttribute(S.mainpanel, MAINP_UPLOADLED, plat::ATTR_CMD_BUTTON_COLOR, kLedBusy);
    CalcCurves();
    CalcCfCurves();

    // Nothing goes out for an unknown type, a profile left from an earlier type, or a value that
    // would be wrapped to fit its 16 bits.
    bool ok = false;
    const UploadPlanResult planned = BuildUploadPlan(S.profile, S.dataCf);
    if (!planned.plan) {
        plat::MessagePopup("ATTENTION!", planned.error);
    } else if (const auto issue = FirstUnsendable(S.profile, S.setPoint, S.cf)) {
        plat::MessagePopup("ATTENTION!", issue->Text() + "\nNothing was sent.");
    } else {
        S.uploading = true;
        ok = SendParaData(*planned.plan);
        S.uploading = false;
    }
    ShowUploadStatus(ok ? "SUCCESS" : "FAILURE");
    plat::SetCtrlAttribute(S.mainpanel, MAINP_UPLOADLED, plat::ATTR_CMD_BUTTON_COLOR, kLedIdle);
    return 0;
}

}  // namespace v16
