#pragma once
// The frames of a correction-factor upload, computed from the profile in force: first one
// erase frame per erase address, then the write frames of ten factors each, area after area.

#include "compensation-scope-16/core/compensation.h"
#include "compensation-scope-16/core/sensor_profile.h"
#include "compensation/upload_plan.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace v16 {

using comp::EraseBlockOrder;
using comp::kEraseEchoWords;
using comp::kWordsPerFrame;
using comp::kWriteEchoWords;
using comp::WriteWordsOrder;

// One frame, and the frames with the staged factors (dataCfSendBuf): the first cfTableLen
// factors of channel k+1 at [k*cfTableLen ..], for all six channels (what lies beyond the
// profile's channels is staged but not sent).
using comp::UploadFrame;
using comp::UploadPlan;

struct UploadPlanResult {
    std::optional<UploadPlan> plan;  // set when the upload may go ahead
    std::string error;               // why not, otherwise
};

// Text refused uploads report when no sensor type is in force (or its settings are stale).
inline constexpr const char* kNoSensorTypeText =
    "No sensor type selected.\nSelect the sensor type and try again. Nothing was sent.";

// The plan for the profile in force. Refused (no plan, an error text) when the profile is not
// the complete row of a recognised type (no type, or settings left from an earlier type).
UploadPlanResult BuildUploadPlan(const SensorProfile& profile, const CfTables& dataCf);

// What the send button computes before sending, from the coefficient fields and the
// set-point field: curves, reference values, the tables of channels 1..anzChannel, then the
// plan. Refused when the profile is not current or a value to be sent does not fit 16 bits
// (the error then names the channel and the temperature index).
struct UploadPreparation {
    Curves curves{};
    SetPointResult setPoint;
    CfResult cf;
    std::optional<RangeIssue> unsendable;
    UploadPlanResult result;
};
UploadPreparation PrepareUpload(const CoefFields& fields, std::uint16_t setPointField,
                                const SensorProfile& profile, CfTables& dataCf);

}  // namespace v16
