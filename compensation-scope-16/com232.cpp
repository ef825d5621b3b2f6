// The upload of the correction-factor tables into the sensor.
#include "compensation-scope-16/varodyne16.h"
#include "compensation/upload.h"
#include "link/link.h"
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
    comp::UploadOptions options;  // no pause after an erase frame
    options.showProgress = [](double progress) { plat::SetCtrlVal(S.mainpanel, MAINP_PROGRESS, progress); };
    return comp::SendUpload(plan, options);
}

int CBF_ButtonSendCF(int, int, int event, void*, int, int) {
    if (event != plat::EVENT_COMMIT || S.uploading) return 0;
    ShowUploadStatus("TRY TO SAVE");
    plat::SetCtrlAttribute(S.mainpanel, MAINP_UPLOADLED, plat::ATTR_CMD_BUTTON_COLOR, kLedBusy);
    // Nothing goes out for an unknown type, a profile left from an earlier type, or a value that
    // would be wrapped to fit its 16 bits.
    bool ok = false;
    const UploadPlanResult planned = CalcUpload();
    if (!planned.plan) {
        plat::MessagePopup("ATTENTION!", planned.error);
    } else {
        // The flag outlasts the dimming, whose end lets pending clicks run: they meet both.
        S.uploading = true;
        {
            const sensorlink::DimmedWhileBusy dimmed(UploadBusyControls());
            ok = SendParaData(*planned.plan);
        }
        S.uploading = false;
    }
    ShowUploadStatus(ok ? "SUCCESS" : "FAILURE");
    plat::SetCtrlAttribute(S.mainpanel, MAINP_UPLOADLED, plat::ATTR_CMD_BUTTON_COLOR, kLedIdle);
    return 0;
}

}  // namespace v16
