#include "sim/colour_sensor.h"

#include <algorithm>

namespace sim {

bool ColourSensor::handles(std::uint16_t order) {
    switch (order) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
        case 30:
        case 31:
        case 50:
            return true;
        default:
            return false;
    }
}

std::string ColourSensor::dataFrame() const {
    return wire::replyFrame(5, dataBlock.data(), 16);
}

std::optional<std::string> ColourSensor::answer(const Request& r, Transport from, Clock::time_point now) {
    const std::uint16_t order = r.order();
    switch (order) {
        case 1:
            for (int i = 0; i < 16; ++i)
                params[i] = r.word(2 + i);
            return wire::echoOf(r);
        case 2:
            if (r.word(2) < rows.size())
                for (int k = 0; k < 6; ++k)
                    rows[r.word(2)][k] = r.word(3 + k);
            return wire::echoOf(r);
        case 6:
            storedParams = params;
            storedRows = rows;
            return wire::echoOf(r);
        case 8:
            params = storedParams;
            rows = storedRows;
            return wire::echoOf(r);
        case 30:
            for (int k = 0; k < 3; ++k)
                calib[k] = r.word(2 + k);
            return wire::echoOf(r);
        case 3:
            return wire::replyFrame(order, params.data(), 16);
        case 4: {
            std::uint16_t payload[16]{};
            payload[0] = r.word(2);
            if (r.word(2) < rows.size())
                for (int k = 0; k < 6; ++k)
                    payload[1 + k] = rows[r.word(2)][k];
            return wire::replyFrame(order, payload, 16);
        }
        case 5:
            return dataFrame();
        case 31:
            return wire::replyFrame(order, calib.data(), 3);
        case 50:
            autoSend_ = r.word(2) != 0;
            autoChannel_ = from;
            nextAuto_ = now + wire::toDuration(autoInterval_);
            return std::nullopt;
        default:
            return wire::echoOf(r);
    }
}

void ColourSensor::setAutoSendInterval(double seconds, Clock::time_point now) {
    autoInterval_ = seconds;
    nextAuto_ = now + wire::toDuration(seconds);
}

std::optional<std::string> ColourSensor::autoFrameDue(Clock::time_point now, Clock::time_point& next) {
    if (!autoSend_ || autoInterval_ <= 0) return std::nullopt;
    std::optional<std::string> frame;
    if (now >= nextAuto_) {
        frame = dataFrame();
        nextAuto_ = std::max(nextAuto_ + wire::toDuration(autoInterval_), now);
    }
    next = std::min(next, nextAuto_);
    return frame;
}

std::optional<std::string> ColourSensor::triggerFrame() {
    if (!autoSend_) return std::nullopt;
    return dataFrame();
}

}  // namespace sim
