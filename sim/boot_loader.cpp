/*
 * Simulates a sensor's boot loader taking a firmware download one byte at a time. enter resets all
 * per-session state and, depending on the script, either waits in Starting or takes lines at once.
 * The host polls step, which sends the prompt once the line runs at the scripted rate and the
 * prompt delay has passed. take assembles S-record lines from single bytes, and finishLine logs
 * each line and answers it as BootScript prescribes. Every reply goes through send, which logs it
 * in tx_ and hands it to the Host, and notify tells the host of each change.
 */
#include "sim/boot_loader.h"

#include <algorithm>

namespace sim {

namespace {

constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A well-formed S-record's bytes (count, address, data, checksum) add up to 0xFF.
bool checksumOk(const std::string& line) {
    // Skips "S" and the type digit, then sums every byte pair including the checksum: for
    // S1030000FC, 0x03+0x00+0x00+0xFC = 0xFF.
    if (line.size() < 6 || line.size() % 2 != 0) return false;
    unsigned sum = 0;
    for (std::size_t i = 2; i + 1 < line.size(); i += 2) {
        int hi = hexValue(line[i]), lo = hexValue(line[i + 1]);
        if (hi < 0 || lo < 0) return false;
        sum += unsigned(hi * 16 + lo);
    }
    return (sum & 0xFF) == 0xFF;
}

}  // namespace

void BootLoader::enter(Transport line, Clock::time_point now) {
    // Without a scripted prompt it takes lines at once, and step then does nothing.
    state_ = script.sendPrompt ? BootState::Starting : BootState::Receiving;
    line_ = line;
    since_ = now;
    baudSeen_ = false;
    lineCount_ = 0;
    lineBuf_.clear();
    lineLen_ = 0;
    host_.resetRequest(line);
    host_.notify();
}

void BootLoader::leave() {
    state_ = BootState::Off;
    lineBuf_.clear();
    host_.resetRequest(line_);
    host_.notify();
}

void BootLoader::send(const std::string& text, double gap) {
    tx_ += text;
    host_.bootOutput(line_, text, gap);
}

void BootLoader::clearLogs() {
    lineLog_.clear();
    rx_.clear();
    tx_.clear();
}

void BootLoader::step(Clock::time_point now, Clock::time_point& next) {
    if (state_ != BootState::Starting) return;
    // Over TCP, or with waitForBaud at 0, the line counts as ready at once.
    bool lineReady = true;
    if (script.waitForBaud > 0 && line_ == Transport::Pty)
        lineReady = host_.lineBaud(line_) == script.waitForBaud;
    if (!lineReady) {
        // Cleared so that the prompt delay counts again from the next moment the rate matches.
        baudSeen_ = false;
        if (script.startApplicationAfter > 0 &&
            now - since_ >= wire::toDuration(script.startApplicationAfter)) {
            state_ = BootState::Off;
            host_.resetRequest(line_);
            host_.notify();
            return;
        }
        next = std::min(next, now + std::chrono::milliseconds(10));
        return;
    }
    if (!baudSeen_) {
        baudSeen_ = true;
        baudSeenAt_ = now;
    }
    // For example, a rate seen at time t with promptDelay 0.2 gives the prompt at t+0.2 s, and
    // until then `next` is lowered to that moment.
    Clock::time_point due = baudSeenAt_ + wire::toDuration(script.promptDelay);
    if (now < due) {
        next = std::min(next, due);
        return;
    }
    if (!script.preamble.empty()) send(script.preamble);
    const std::string& p = script.prompt;
    // A cut must lie inside the prompt: 4 on a 40-byte prompt sends 4 bytes, then 36 bytes after
    // promptSplitGap.
    if (script.promptSplitAt > 0 && script.promptSplitAt < p.size()) {
        send(p.substr(0, script.promptSplitAt));
        send(p.substr(script.promptSplitAt), script.promptSplitGap);
    } else {
        send(p);
    }
    state_ = BootState::Receiving;
    host_.notify();
}

void BootLoader::finishLine(bool wellFormed) {
    std::string line;
    // The swap leaves lineBuf_ empty, ready for the next line.
    line.swap(lineBuf_);
    lineLen_ = 0;
    lineLog_.push_back(line);
    const int n = ++lineCount_;
    host_.notify();
    // Once in Error, Silent or Off, lines are still logged and counted but not answered.
    if (state_ == BootState::Error || state_ == BootState::Silent || state_ == BootState::Off) return;

    const bool bad = script.checkRecords && (!wellFormed || !checksumOk(line));
    // A well-formed line has at least four characters, so line[1] is its type digit.
    const bool endRecord = wellFormed && (line[1] == '7' || line[1] == '8' || line[1] == '9');
    if (script.silentAfterLines > 0 && n == script.silentAfterLines) {
        state_ = BootState::Silent;
    } else if ((script.errorAfterLines > 0 && n == script.errorAfterLines) || bad) {
        send(script.errorText);
        state_ = BootState::Error;
    } else if (endRecord || (script.successAfterLines > 0 && n == script.successAfterLines)) {
        if (script.successWithError) {
            send(script.successText + script.errorText);
            state_ = BootState::Error;
        } else {
            const std::string& t = script.successText;
            if (script.successSplitAt > 0 && script.successSplitAt < t.size()) {
                send(t.substr(0, script.successSplitAt));
                send(t.substr(script.successSplitAt), script.successSplitGap);
            } else {
                send(t);
            }
            state_ = BootState::Off;
            host_.resetRequest(line_);
            if (!script.versionAfterSuccess.empty()) host_.setVersion(script.versionAfterSuccess);
        }
    } else {
        const bool hold = script.xoffEvery > 0 && n % script.xoffEvery == 0;
        if (hold) send(std::string(1, kXoff));
        if (!script.lineReply.empty()) send(script.lineReply);
        if (hold && script.xoffSeconds > 0) send(std::string(1, kXon), script.xoffSeconds);
    }
    host_.notify();
}

void BootLoader::take(char c) {
    rx_ += c;
    // Between lines only 'S' starts a new line, and every other byte is dropped.
    if (lineBuf_.empty()) {
        if (c == 'S') lineBuf_ = "S";
        return;
    }
    const std::size_t pos = lineBuf_.size();
    // Position 1 holds the decimal type digit; from position 2 on, only hex digits fit.
    const bool fits = pos == 1 ? (c >= '0' && c <= '9') : hexValue(c) >= 0;
    if (!fits) {
        // A byte that breaks the form ends the line as malformed, and an 'S' also starts the next
        // line.
        finishLine(false);
        if (c == 'S') lineBuf_ = "S";
        return;
    }
    lineBuf_ += c;
    if (lineBuf_.size() == 4)
        lineLen_ = 4 + 2 * std::size_t(hexValue(lineBuf_[2]) * 16 + hexValue(lineBuf_[3]));
    if (lineBuf_.size() >= 4 && lineBuf_.size() == lineLen_) finishLine(true);
}

}  // namespace sim
