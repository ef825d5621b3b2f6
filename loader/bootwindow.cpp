#include "loader/bootwindow.h"

#include <algorithm>

namespace quillmote {

namespace {
// Searches only where a new occurrence can be: from just before the new text on.
bool FoundFrom(const std::string& text, std::size_t newFrom, std::string_view message) {
    const std::size_t from = newFrom >= message.size() - 1 ? newFrom - (message.size() - 1) : 0;
    return text.find(message, from) != std::string::npos;
}
}  // namespace

void BootTextWindow::Clear() {
    text_.clear();
    prompt_ = success_ = error_ = false;
}

void BootTextWindow::Append(std::string_view chunk) {
    // Longer chunks go in pieces, so that the window never holds more than its capacity.
    constexpr std::size_t kPiece = kCapacity - kKeep;
    while (!chunk.empty()) {
        const std::string_view piece = chunk.substr(0, std::min(chunk.size(), kPiece));
        chunk.remove_prefix(piece.size());
        // Make room by dropping the oldest text, keeping a tail longer than any message, so a message
        // whose start is already in is completed by the text that follows.
        if (text_.size() + piece.size() > kCapacity)
            text_.erase(0, text_.size() - std::min(text_.size(), kKeep));
        const std::size_t before = text_.size();
        text_.append(piece);
        prompt_ = prompt_ || FoundFrom(text_, before, kBootPrompt);
        success_ = success_ || FoundFrom(text_, before, kBootSuccess);
        error_ = error_ || FoundFrom(text_, before, kBootError);
    }
}

}  // namespace quillmote
