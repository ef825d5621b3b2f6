// A test clock for end-to-end tests against the simulated sensor: fast only while no reply is on its
// way, at real pace while the sensor is at work.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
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

// The real time a reply gets after its request was taken in, before the clock may speed up.
inline constexpr double kReplyGraceSeconds = 1.0;

// Timer() runs `factor` times faster while nothing is on its way from the sensor, and at real pace
// from each step of the sensor on until either its answer lies in the program's input queue (seen
// on the pseudo-terminal once watchLine() was called) or the sensor has been quiet for
// kReplyGraceSeconds of real time. Fixed pauses and silences fly; replies are awaited in real time.
// (The programs look at their input before they look at the clock, so an answer that is in counts.)
class SensorClock {
  public:
    SensorClock(const sim::SensorSim& sensor, double factor)
        : state_(std::make_shared<State>(sensor)), clock_(factor, [s = state_] { return s->fast(); }) {}
    ~SensorClock() = default;
    SensorClock(const SensorClock&) = delete;
    SensorClock& operator=(const SensorClock&) = delete;

    // Watches the sensor's pseudo-terminal (call after openPty and before the program opens it).
    void watchLine() { state_->watchLine(); }

    // For a sensor that acts by itself a moment after it answered (a boot loader that starts the
    // application when no download follows the jump): real pace for the whole grace after each of
    // its steps, answered or not.
    void keepGraceAfterAnswers() {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->answerEndsGrace = false;
    }

  private:
    struct State {
        explicit State(const sim::SensorSim& s) : sensor(s), seen(SensorActivity(s)) {}
        ~State() {
            if (fd >= 0) ::close(fd);
        }
        void watchLine() {
            std::lock_guard<std::mutex> lock(mutex);
            if (fd >= 0) return;
            const std::string path = sensor.ptyPath();
            if (!path.empty()) fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            lastQueued = queuedBefore = pending();
        }
        // Bytes from the sensor that the program has not taken in yet (never read here).
        int pending() const {
            int n = 0;
            return fd >= 0 && ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
        }
        bool fast() {
            const std::vector<long long> now = SensorActivity(sensor);
            // The count first, then what is queued: a reply half written when the count is read
            // is still queued when the queue is looked at.
            const std::uint64_t written = sensor.bytesWritten();
            const bool outputQueued = sensor.outputQueued();
            const auto t = std::chrono::steady_clock::now();
            std::lock_guard<std::mutex> lock(mutex);
            const int queued = pending();
            if (now != seen) {
                // What was queued or written before the step (its answer may be in already).
                seen = now;
                changed = t;
                answered = false;
                queuedBefore = lastQueued;
                writtenBefore = lastWritten;
            }
            lastQueued = queued;
            lastWritten = written;
            if (answerEndsGrace) {
                if (queued > queuedBefore) answered = true;
                // Written whole to a pseudo-terminal or to TCP on 127.0.0.1 is in the program's input.
                if (written > writtenBefore && !outputQueued) answered = true;
            }
            if (queued < queuedBefore) queuedBefore = queued;
            return answered || std::chrono::duration<double>(t - changed).count() >= kReplyGraceSeconds;
        }

        const sim::SensorSim& sensor;
        std::mutex mutex;
        int fd = -1;
        std::vector<long long> seen;
        std::chrono::steady_clock::time_point changed = std::chrono::steady_clock::now();
        bool answered = false;
        int queuedBefore = 0;             // bytes queued before the sensor's last step
        int lastQueued = 0;               // bytes queued at the last look
        std::uint64_t writtenBefore = 0;  // bytes the sensor had written before its last step
        std::uint64_t lastWritten = 0;    // bytes written at the last look
        bool answerEndsGrace = true;
    };
    std::shared_ptr<State> state_;
    FastClock clock_;
};

}  // namespace testsupport
