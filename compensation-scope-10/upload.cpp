// The upload of a data panel's correction tables into the sensor: erase frames, each followed by
// a pause, then write frames of ten factors, each echo-checked, with the panel's own progress.
#include "compensation/upload.h"
#include "compensation-scope-10/varodyne10.h"
#include "link/link.h"
#include "platform/ui/ui.h"

namespace v10 {

bool SendParaDataP(int n) {
    const comp::UploadPlan plan = BuildUploadPlan(n, S.work);
    if (plan.frames.empty()) return false;
    const int panel = S.datapanel[static_cast<std::size_t>(n)];
    const int progress = IdsOf(n).progress;
    comp::UploadOptions options;
    options.erasePause = kErasePause;
    options.showProgress = [panel, progress](double value) { plat::SetCtrlVal(panel, progress, value); };
    return comp::SendUpload(plan, options);
}

std::vector<sensorlink::PanelControl> UploadBusyControls(int n) {
    const PanelIds& ids = IdsOf(n);
    const int p = S.datapanel[static_cast<std::size_t>(n)];
    // the link stays as the upload found it
    return sensorlink::WithLinkControls({{p, ids.send},
                                         {p, ids.calcCurves},
                                         {p, ids.calcCalib},
                                         {p, ids.saveEqu},
                                         {p, ids.getEqu},
                                         {p, ids.temp},
                                         {S.mainpanel, MAINP_SENSOR},
                                         {S.mainpanel, MAINP_CONNECT},
                                         {S.interfacepanel, INTERFACEP_DISCARD}});
}

}  // namespace v10
