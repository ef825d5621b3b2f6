#pragma once
// The frames of a correction-table upload, as both temperature-compensation scopes send them:
// erase frames (EraseBlockOrder, one per block address) and then write frames
// (WriteWordsOrder) of ten staged factors each, every one confirmed by its echo.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "compensation/conversion.h"
#include "link/frame.h"

namespace comp {

using sensorlink::EraseBlockOrder;
using sensorlink::WriteWordsOrder;
inline constexpr std::uint16_t kWordsPerFrame = 10;
inline constexpr int kEraseEchoWords = 2;   // CheckEcho count after an erase frame
inline constexpr int kWriteEchoWords = 14;  // CheckEcho count after a write frame (count + 4)

// One frame, as the arguments of FillTxBuf(order, start, address, count).
struct UploadFrame {
    std::uint16_t order = 0;    // EraseBlockOrder or WriteWordsOrder
    std::uint16_t address = 0;  // sensor word address (erase: the block; write: the first word)
    std::uint16_t count = 0;    // words carried (0 for an erase frame, 10 for a write frame)
    std::uint16_t start = 0;    // index of the first word in dataCfSendBuf (0 for an erase frame)
    int echoWords = 0;          // words the echo is compared over (CheckEcho's argument)
    // The progress display after this frame is confirmed (write frames only; it starts at 0.0 and
    // grows by the progress step per write frame). For an erase frame: unchanged, given as 0.0.
    double progress = 0.0;

    friend bool operator==(const UploadFrame&, const UploadFrame&) = default;
};

struct UploadPlan {
    std::vector<UploadFrame> frames;  // in sending order
    // The staged factors (dataCfSendBuf), fixed when the plan is made: what goes out is exactly
    // what was computed, whatever runs while the upload waits for its echoes.
    std::array<std::uint16_t, kSendBufLen> dataCfSendBuf{};
    int eraseFrames = 0;
    int writeFrames = 0;
    double progress = 0.0;  // of the last write frame added

    void AddErase(std::uint16_t address);
    // A write frame of ten words from dataCfSendBuf[start] to `address`; its progress is the
    // previous write frame's plus `step`.
    void AddWrite(std::uint16_t address, std::uint16_t start, double step);
};

// The value that refuses an upload, if any: the first value that it would have to send wrapped or
// substituted. A set point or reference value of a channel 1..`channels` comes before any factor;
// a factor counts when its channel is one of those and its temperature index is below
// `sentFactors`. Within each kind the lowest channel is named, and of its values the lowest
// temperature index, in whatever order the issues are listed.
std::optional<RangeIssue> FirstUnsendable(std::span<const RangeIssue> setPointIssues,
                                          std::span<const RangeIssue> factorIssues, int channels,
                                          int sentFactors);

}  // namespace comp
