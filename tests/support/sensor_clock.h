// A test clock for end-to-end tests against the simulated sensor: fast only while the sensor keeps
// silent, at real pace while it is at work.
#pragma once

#include <memory>
#include <vector>

#include "sim/sensor_sim.h"
#include "tests/support/testsupport.h"

namespace testsupport {

// Everything the simulated sensor has taken in or sent, as numbers that change with every step of a
// conversation: requests, boot-loader bytes both ways, the boot loader's state.
inline std::vector<long long> SensorActivity(const sim::SensorSim& sensor) {
    return {sensor.requestCount(), static_cast<long long>(sensor.bootReceived().size()),
            static_cast<long long>(sensor.bootSent().size()), static_cast<long long>(sensor.bootState())};
}

// The real time every reply gets after its request was taken in, before the clock may speed up.
inline constexpr double kReplyGraceSeconds = 1.5;

// Timer() runs `factor` times faster once the sensor has been quiet for kReplyGraceSeconds of real
// time, and at real pace again from its next step on: fixed pauses and silences fly, replies are
// waited for in real time.
inline std::unique_ptr<FastClock> FastWhileSensorQuiet(const sim::SensorSim& sensor, double factor) {
    return std::make_unique<FastClock>(
        factor, QuietFor([&sensor] { return SensorActivity(sensor); }, kReplyGraceSeconds));
}

}  // namespace testsupport
