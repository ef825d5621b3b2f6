#include "compensation/upload_plan.h"

namespace comp {

void UploadPlan::AddErase(std::uint16_t address) {
    frames.push_back({EraseBlockOrder, address, 0, 0, kEraseEchoWords, 0.0});
    ++eraseFrames;
}

void UploadPlan::AddWrite(std::uint16_t address, std::uint16_t start, double step) {
    progress += step;
    frames.push_back({WriteWordsOrder, address, kWordsPerFrame, start, kWriteEchoWords, progress});
    ++writeFrames;
}

namespace {

// The lowest (channel, temperature index) among the issues of channels 1..channels below index
// `below`; nullptr when there is none.
const RangeIssue* Lowest(std::span<const RangeIssue> issues, int channels, int below) {
    const RangeIssue* first = nullptr;
    for (const auto& issue : issues) {
        if (issue.channel < 1 || issue.channel > channels || issue.tempIndex >= below) continue;
        if (first == nullptr || issue.channel < first->channel ||
            (issue.channel == first->channel && issue.tempIndex < first->tempIndex)) {
            first = &issue;
        }
    }
    return first;
}

}  // namespace

std::optional<RangeIssue> FirstUnsendable(std::span<const RangeIssue> setPointIssues,
                                          std::span<const RangeIssue> factorIssues, int channels,
                                          int sentFactors) {
    // A set point goes into every factor of its channel, whatever index it was taken at.
    if (const RangeIssue* sp = Lowest(setPointIssues, channels, kTempPoints)) return *sp;
    if (const RangeIssue* f = Lowest(factorIssues, channels, sentFactors)) return *f;
    return std::nullopt;
}

}  // namespace comp
