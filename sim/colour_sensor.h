// The colour sensor's own orders: the parameter block and the teach rows in RAM and in a stored
// copy, the calibration factors, data frames and automatic sending.
//
// Not thread-safe: the simulator calls all of it under its own lock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/wire.h"

namespace sim {

class ColourSensor {
  public:
    // Whether `order` is one of the colour sensor's orders (1..6, 8, 30, 31, 50).
    static bool handles(std::uint16_t order);

    // The answer to a colour order (nullopt: none, as for order 50). `from` is the line it came in
    // on (automatic sending goes there).
    std::optional<std::string> answer(const Request& r, Transport from, Clock::time_point now);

    // A data frame that automatic sending owes at `now`, if any; `next` is lowered to when the next
    // one is due.
    std::optional<std::string> autoFrameDue(Clock::time_point now, Clock::time_point& next);
    // One data frame for automatic sending now; nullopt while it is off.
    std::optional<std::string> triggerFrame();
    Transport autoChannel() const { return autoChannel_; }

    std::array<std::uint16_t, 16> params{};
    std::array<std::array<std::uint16_t, 6>, 15> rows{};
    std::array<std::uint16_t, 16> storedParams{};
    std::array<std::array<std::uint16_t, 6>, 15> storedRows{};
    std::array<std::uint16_t, 3> calib{1024, 1024, 1024};
    std::array<std::uint16_t, 16> dataBlock{};

    bool autoSendOn() const { return autoSend_; }
    void setAutoSendInterval(double seconds, Clock::time_point now);

  private:
    std::string dataFrame() const;

    bool autoSend_ = false;
    double autoInterval_ = 0.0;
    Transport autoChannel_ = Transport::Tcp;
    Clock::time_point nextAuto_{};
};

}  // namespace sim
