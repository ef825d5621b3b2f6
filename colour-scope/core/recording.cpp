#include "colour-scope/core/recording.h"

namespace colourscope {

namespace {
// A data frame starts with the reply header and ReadDataOrder, high bytes first.
constexpr unsigned char kStart[4] = {SensorFrame::kReplyHeader >> 8, SensorFrame::kReplyHeader & 0xFF,
                                     ReadDataOrder >> 8, ReadDataOrder & 0xFF};

// How many leading bytes of `s` (from `at`) agree with the frame start.
bool StartsFrame(const std::string& s, std::size_t at) {
    for (std::size_t i = 0; i < 4 && at + i < s.size(); ++i)
        if (static_cast<unsigned char>(s[at + i]) != kStart[i]) return false;
    return true;
}
}  // namespace

int AutoFrameStream::Missing() const {
    return buf_.size() >= static_cast<std::size_t>(SensorFrame::kBytes)
               ? 1
               : SensorFrame::kBytes - static_cast<int>(buf_.size());
}

void AutoFrameStream::Put(const unsigned char* bytes, std::size_t n) {
    buf_.append(reinterpret_cast<const char*>(bytes), n);
    Resync();
}

void AutoFrameStream::Resync() {
    // Drop bytes in front until the buffer starts with (a prefix of) a frame start.
    std::size_t at = 0;
    while (at < buf_.size() && !StartsFrame(buf_, at))
        ++at;
    if (at > 0) {
        buf_.erase(0, at);
        dropped_ += at;
    }
}

std::optional<std::string> AutoFrameStream::Take() {
    if (buf_.size() < static_cast<std::size_t>(SensorFrame::kBytes)) return std::nullopt;
    std::string frame = buf_.substr(0, SensorFrame::kBytes);
    buf_.erase(0, SensorFrame::kBytes);
    Resync();
    return frame;
}

void AutoFrameStream::Clear() {
    buf_.clear();
}

PanelLine::Step PanelLine::Add(LinePoint from, LinePoint to) {
    const bool extends = have_ && last_ == from;
    have_ = true;
    last_ = to;
    if (extends) return Step::Extend;
    ++lines_;
    return Step::NewLine;
}

bool IsRecordableFrame(const FrameWords& words) {
    return words[0] == SensorFrame::kReplyHeader && words[1] == ReadDataOrder;
}

}  // namespace colourscope
