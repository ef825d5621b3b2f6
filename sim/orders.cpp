/*
 * Answers one request frame at a time. Orders on the version text, WordMemory and the jump guard
 * are handled here, the orders that ColourSensor::handles claims go to ColourSensor::answer, and
 * the rest are echoed.
 */
#include "sim/orders.h"

#include <algorithm>

namespace sim {

namespace {

// Data starts at request word 4, so a 36-byte frame of 18 words leaves words 4 to 17 for data.
constexpr unsigned kMaxFrameWords = 14;  // data words that fit behind address and count

}  // namespace

SensorOrders::SensorOrders(WordMemory& memory, ColourSensor& colour) : mem_(memory), colour_(colour) {
    // 36 bytes: a text that both compensation scopes recognise, padded with blanks.
    version = "QV-HUEX3 V6.3 simulated sensor";
    version.resize(kFrameBytes, ' ');
}

SensorOrders::Answer SensorOrders::answer(const Request& r, Transport from, Clock::time_point now) {
    const std::uint16_t order = r.order();
    Answer a;
    switch (order) {
        case 7:
            a.reply = version;
            return a;
        case 180:
            mem_.eraseBlock(r.word(2));
            a.reply = wire::echoOf(r);
            return a;
        case 182: {
            const unsigned addr = r.word(2);
            // A larger count is cut to 14 so no word is taken from beyond the frame. Addresses
            // wrap in WordMemory, so a 14-word write at 0xFFF8 continues at 0x0000.
            const unsigned n = std::min<unsigned>(r.word(3), kMaxFrameWords);
            for (unsigned i = 0; i < n; ++i)
                mem_.set(addr + i, r.word(int(4 + i)));
            a.reply = wire::echoOf(r);
            return a;
        }
        case 184: {
            const unsigned addr = r.word(2);
            const unsigned n = std::min<unsigned>(r.word(3), kMaxFrameWords);
            std::uint16_t payload[16]{};
            payload[0] = std::uint16_t(addr);
            // The reply carries the requested count, not the clipped n. A count of 20 comes back
            // as 20, with 14 words filled and the rest of the 16-word payload zero.
            payload[1] = r.word(3);
            for (unsigned i = 0; i < n; ++i)
                payload[2 + i] = mem_.get(addr + i);
            a.reply = wire::replyFrame(order, payload, 16);
            return a;
        }
        case 187: {
            bool ok = true;
            // Without a guard every jump is accepted; with one, all 16 words from request word 2
            // must match it.
            if (jumpGuard)
                for (int i = 0; i < 16; ++i)
                    if (r.word(2 + i) != (*jumpGuard)[i]) ok = false;
            std::uint16_t payload[16]{};
            payload[0] = ok ? kReplySync : 0x0000;
            a.reply = wire::replyFrame(order, payload, 16);
            a.jumpAccepted = ok;
            return a;
        }
        default:
            break;
    }
    if (ColourSensor::handles(order)) {
        a.reply = colour_.answer(r, from, now);
        return a;
    }
    a.reply = wire::echoOf(r);
    return a;
}

}  // namespace sim
