#pragma once
// Sends an upload plan over the sensor link: the serial queues are flushed, then every frame is
// built with FillTxBuf, written and echo-checked in turn; the first failure ends the upload.

#include <functional>

#include "compensation/upload_plan.h"

namespace comp {

struct UploadOptions {
    // Seconds to wait after each confirmed erase frame, without processing any event.
    double erasePause = 0.0;
    // Called with the progress after every confirmed write frame, and with 0.0 after the last.
    std::function<void(double)> showProgress;
};

// True only when every frame of the plan was written whole and its echo came back right; on any
// failure the link's time-out report has run and nothing more is sent. The link's comecho tells
// the same.
bool SendUpload(const UploadPlan& plan, const UploadOptions& options);

}  // namespace comp
