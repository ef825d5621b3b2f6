// A test clock for end-to-end tests against the simulated sensor: fast only while neither a request
// nor a reply is on its way, at real pace while the sensor is at work.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/util/utility.h"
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
// Bytes the program wrote that the sensor has not read for this long (real time) are taken as lost
// (a connection the sensor closed): far longer than a busy machine keeps a thread from running.
inline constexpr double kLostBytesSeconds = 3.0;

// Timer() runs `factor` times faster while nothing is on its way to or from the sensor. It runs at
// real pace
// - while the program has written bytes that the sensor has not read yet, or has read but not taken
//   in (paced input): however long the sensor's thread waits for a processor, the program's limit
//   for the reply does not start to fly before the request is in;
// - from each step of the sensor on until either its answer lies in the program's input queue (seen
//   on the pseudo-terminal once watchLine() was called) or the sensor has been quiet for
//   kReplyGraceSeconds of real time.
// Fixed pauses and silences fly; requests and replies are awaited in real time. (The programs look at
// their input before they look at the clock, so an answer that is in counts.)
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

    // For a test whose sensor answers late on purpose and whose program must get that answer: real
    // pace for as long as the sensor holds back output, however long (no grace ends it).
    void awaitLateReplies() {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->awaitLate = true;
    }

  private:
    struct State {
        explicit State(const sim::SensorSim& s)
            : sensor(s),
              seen(SensorActivity(s)),
              sentBase(plat::LineBytesWritten()),
              receivedBase(s.bytesReceived()) {}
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
        // Whether bytes the program wrote have not been taken in by the sensor yet. The program's count
        // first: what it wrote before the look is counted on both sides or is missing on the sensor's.
        bool requestOnItsWay(std::chrono::steady_clock::time_point t) {
            const std::uint64_t sent = plat::LineBytesWritten() - sentBase;
            const std::uint64_t received = sensor.bytesReceived() - receivedBase;
            const bool inputQueued = sensor.inputQueued();
            if (received > sent) {
                // Written before this clock was made (or by someone else): not awaited.
                receivedBase += received - sent;
            } else if (received < sent) {
                if (received != lastReceived || sent != lastSent) missingSince = t;
                lastReceived = received;
                lastSent = sent;
                if (std::chrono::duration<double>(t - missingSince).count() < kLostBytesSeconds) return true;
                receivedBase -= sent - received;  // lost on the way
            }
            lastReceived = lastSent = 0;
            return inputQueued;
        }
        bool fast() {
            const auto start = std::chrono::steady_clock::now();
            const bool onItsWay = [&] {
                std::lock_guard<std::mutex> lock(mutex);
                return requestOnItsWay(start);
            }();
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
            if (onItsWay || (awaitLate && outputQueued)) return false;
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
        bool awaitLate = false;
        std::uint64_t sentBase;      // the program's bytes written, at the start
        std::uint64_t receivedBase;  // the sensor's bytes received, at the start (less any lost)
        std::uint64_t lastSent = 0;  // while bytes are missing: the counts at the last look
        std::uint64_t lastReceived = 0;
        std::chrono::steady_clock::time_point missingSince{};
    };
    std::shared_ptr<State> state_;
    FastClock clock_;
};

}  // namespace testsupport
