#pragma once
// The frames of a correction-factor upload, computed from the profile in force: first one
// erase frame per erase address, then the write frames of ten factors each, area after area.

#include "compensation-scope-16/core/compensation.h"
#include "compensation-scope-16/core/sensor_profile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace v16 {

inline constexpr std::uint16_t EraseBlockOrder = 180;
inline constexpr std::uint16_t WriteWordsOrder = 182;
inline constexpr std::uint16_t kWordsPerFrame = 10;
inline constexpr int kEraseEchoWords = 2;   // CheckEcho count after an erase frame
inline constexpr int kWriteEchoWords = 14;  // CheckEcho count after a write frame

// One frame, as the arguments of FillTxBuf(order, start, address, count).
struct UploadFrame {
    std::uint16_t order = 0;    // EraseBlockOrder or WriteWordsOrder
    std::uint16_t address = 0;  // sensor word address (erase: the block; write: the first word)
    std::uint16_t count = 0;    // words carried (0 for an erase frame, 10 for a write frame)
    std::uint16_t start = 0;    // index of the first word in dataCfSendBuf (0 for an erase frame)
    int echoWords = 0;          // words the echo is compared over (CheckEcho's argument)
    // The progress display after this frame is confirmed (write frames only; it starts at 0.0 and
    // grows by progressStep per write frame). For an erase frame: unchanged, given as 0.0.
    double progress = 0.0;

    friend bool operator==(const UploadFrame&, const UploadFrame&) = default;
};

struct UploadPlan {
    std::vector<UploadFrame> frames;  // in sending order
    // The staged factors: the first cfTableLen factors of channel k+1 at [k*cfTableLen ..], for
    // all six channels (what lies beyond the profile's channels is staged but not sent).
    std::array<std::uint16_t, kSendBufLen> dataCfSendBuf{};
    int eraseFrames = 0;
    int writeFrames = 0;
};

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
