/*
 * Builds test faults and applies them to replies. The factory functions set a kind with its bytes,
 * seconds or value, and atRequest, forOrder and onAutoFrame return copies with a matching rule.
 * FaultQueue::take collects the faults matching a request, and takeAutoFrame removes the first
 * auto-frame fault. applyContentFaults rewrites the reply bytes, and deliverReply then decides
 * timing, splitting, silence or closing as the reply is queued; ColourSensor calls these two in
 * that order for automatic frames.
 */
#include "sim/fault.h"

#include <algorithm>

#include "sim/transport.h"

namespace sim {

// --- factories -----------------------------------------------------------------------------------

Fault Fault::silence() {
    return Fault{};
}

Fault Fault::late(double s) {
    Fault f;
    f.kind = Kind::Late;
    f.seconds = s;
    return f;
}

Fault Fault::shortReply(std::size_t keep) {
    Fault f;
    f.kind = Kind::Short;
    f.bytes = keep;
    return f;
}

Fault Fault::longReply(std::size_t extra, std::uint8_t filler) {
    Fault f;
    f.kind = Kind::Long;
    f.bytes = extra;
    f.value = filler;
    return f;
}

Fault Fault::split(std::size_t piece, double gap) {
    Fault f;
    f.kind = Kind::Split;
    // A piece of 0 becomes 1 so deliverReply's splitting loop always advances.
    f.bytes = piece == 0 ? 1 : piece;
    f.seconds = gap;
    return f;
}

Fault Fault::wrongHeader(int byteIndex, std::uint8_t value) {
    Fault f;
    f.kind = Kind::WrongHeader;
    f.byteIndex = byteIndex;
    f.value = value;
    return f;
}

Fault Fault::wrongEcho(int byteIndex) {
    Fault f;
    f.kind = Kind::WrongEcho;
    f.byteIndex = byteIndex;
    return f;
}

Fault Fault::closeConnection() {
    Fault f;
    f.kind = Kind::Close;
    return f;
}

Fault Fault::replaceReply(std::string bytes) {
    Fault f;
    f.kind = Kind::Replace;
    f.data = std::move(bytes);
    return f;
}

Fault Fault::atRequest(int n) const {
    // Kind and its parameters are kept; only the matching rule changes on the copy.
    Fault f = *this;
    f.match = Match::Number;
    f.number = n;
    return f;
}

Fault Fault::forOrder(std::uint16_t o) const {
    Fault f = *this;
    f.match = Match::Order;
    f.order = o;
    return f;
}

Fault Fault::onAutoFrame() const {
    Fault f = *this;
    f.match = Match::AutoFrame;
    return f;
}

// --- matching ------------------------------------------------------------------------------------

std::vector<Fault> FaultQueue::take(const Request& r) {
    std::vector<Fault> hit;
    bool nextTaken = false;
    // Next matches only the first such fault per request and removes it; Number matches the
    // request number and is removed; Order matches every request of that order and stays queued;
    // AutoFrame never matches requests.
    for (auto it = faults_.begin(); it != faults_.end();) {
        bool match = false, consume = false;
        switch (it->match) {
            case Fault::Match::Next:
                match = consume = !nextTaken;
                nextTaken = nextTaken || match;
                break;
            case Fault::Match::Number:
                match = consume = it->number == r.number;
                break;
            case Fault::Match::Order:
                match = it->order == r.order();
                break;
            case Fault::Match::AutoFrame:
                break;
        }
        if (match) hit.push_back(*it);
        // erase returns the following element, so the loop does not skip entries.
        it = consume ? faults_.erase(it) : std::next(it);
    }
    return hit;
}

std::optional<Fault> FaultQueue::takeAutoFrame() {
    // Only the earliest auto-frame fault in the queue is taken.
    auto it = std::find_if(faults_.begin(), faults_.end(),
                           [](const Fault& f) { return f.match == Fault::Match::AutoFrame; });
    if (it == faults_.end()) return std::nullopt;
    Fault f = *it;
    faults_.erase(it);
    return f;
}

// --- applying ------------------------------------------------------------------------------------

void applyContentFaults(std::optional<std::string>& reply, const std::vector<Fault>& hits) {
    // Fixed order: Replace first so byte edits act on the replacement, and Short before Long, so
    // keeping 10 bytes and then adding 4 yields 14.
    const Fault::Kind contentOrder[] = {Fault::Kind::Replace, Fault::Kind::WrongHeader,
                                        Fault::Kind::WrongEcho, Fault::Kind::Short, Fault::Kind::Long};
    for (Fault::Kind k : contentOrder) {
        for (const Fault& f : hits) {
            if (f.kind != k) continue;
            if (k == Fault::Kind::Replace) {
                // Replace can turn a missing reply into bytes; several Replace faults leave the
                // last one's data.
                reply = f.data;
                continue;
            }
            // Without a reply every other content fault is skipped.
            if (!reply) continue;
            std::string& b = *reply;
            switch (k) {
                case Fault::Kind::WrongHeader:
                    // Indexes outside the reply are ignored.
                    if (f.byteIndex >= 0 && std::size_t(f.byteIndex) < b.size())
                        b[f.byteIndex] = char(f.value);
                    break;
                case Fault::Kind::WrongEcho:
                    // Inverts every bit of the chosen byte.
                    if (f.byteIndex >= 0 && std::size_t(f.byteIndex) < b.size()) b[f.byteIndex] ^= char(0xFF);
                    break;
                case Fault::Kind::Short:
                    // Short only ever truncates; a keep count at or above the length changes
                    // nothing.
                    if (f.bytes < b.size()) b.resize(f.bytes);
                    break;
                case Fault::Kind::Long:
                    b.append(f.bytes, char(f.value));
                    break;
                default:
                    break;
            }
        }
    }
}

void deliverReply(Channel& ch, std::optional<std::string> reply, const std::vector<Fault>& hits,
                  Clock::time_point now) {
    auto has = [&](Fault::Kind k) {
        return std::any_of(hits.begin(), hits.end(), [k](const Fault& f) { return f.kind == k; });
    };
    Clock::time_point notBefore = now;
    // Among several Late faults the longest delay wins.
    for (const Fault& f : hits)
        if (f.kind == Fault::Kind::Late) notBefore = std::max(notBefore, now + wire::toDuration(f.seconds));
    // Silence takes precedence over Close and over everything else.
    if (has(Fault::Kind::Silence)) return;
    if (has(Fault::Kind::Close)) {
        // Only a TCP channel gets an entry, an empty one with the final argument true; other
        // transports receive nothing.
        if (ch.kind == Transport::Tcp) ch.enqueue({}, notBefore, 0.0, true);
        return;
    }
    if (!reply) return;
    // If several Split faults are present, the last one decides the piece size and gap.
    const Fault* split = nullptr;
    for (const Fault& f : hits)
        if (f.kind == Fault::Kind::Split) split = &f;
    if (split && !reply->empty()) {
        // A 38-byte reply in 16-byte pieces goes as 16, 16 and 6 bytes; only the first carries
        // notBefore, and later pieces carry the gap.
        for (std::size_t off = 0; off < reply->size(); off += split->bytes)
            ch.enqueue(reply->substr(off, split->bytes), off == 0 ? notBefore : Clock::time_point{},
                       off == 0 ? 0.0 : split->seconds);
    } else {
        ch.enqueue(std::move(*reply), notBefore);
    }
}

}  // namespace sim
