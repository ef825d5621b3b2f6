#include "compensation/upload.h"

#include <algorithm>

#include "link/link.h"
#include "platform/rs232/rs232.h"
#include "platform/util/utility.h"

namespace comp {

bool SendUpload(const UploadPlan& plan, const UploadOptions& options) {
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
        if (f.order == EraseBlockOrder && options.erasePause > 0.0)
            plat::PauseWithoutEvents(options.erasePause);
        if (f.order == WriteWordsOrder && options.showProgress) options.showProgress(f.progress);
    }
    if (options.showProgress) options.showProgress(0.0);
    return true;
}

}  // namespace comp
