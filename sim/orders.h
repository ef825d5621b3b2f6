// The sensor application's answers to request frames: the version text, the word-memory orders
// (erase 180, write 182, read 184), the jump to the boot loader (187) and, through ColourSensor,
// the colour sensor's orders. Any other order is echoed.
//
// Not thread-safe: the simulator calls all of it under its own lock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/colour_sensor.h"
#include "sim/memory.h"
#include "sim/wire.h"

namespace sim {

class SensorOrders {
  public:
    SensorOrders(WordMemory& memory, ColourSensor& colour);

    struct Answer {
        std::optional<std::string> reply;  // nullopt: the order has no reply
        bool jumpAccepted = false;         // a jump order whose guard words passed
    };
    Answer answer(const Request& r, Transport from, Clock::time_point now);

    std::string version;
    std::optional<std::array<std::uint16_t, 16>> jumpGuard;

  private:
    WordMemory& mem_;
    ColourSensor& colour_;
};

}  // namespace sim
