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

}  // namespace comp
