// What the end-to-end tests share: an offscreen application, temporary program directories and a
// faster clock for the time-out paths.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A fresh temporary directory, removed with everything in it at the end of its scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// A program directory: the program's panel file copied into a temporary directory, which becomes
// the program directory until the end of the scope.
class ProgramDir : public TempDir {
  public:
    explicit ProgramDir(const std::string& panelFile);
    ~ProgramDir();
};

// Makes Timer() run `factor` times faster than real time until the end of the scope, so that
// time-out paths take a fraction of their real time.
//
// A wait for a reply must not be sped up: on a busy machine a limit of 3 s at 20 times is 150 ms of
// real time, and a reply that is merely late by that much fails the test. So either switch the
// factor on only for the silent part (SetFactor, or a FastClock in an inner scope), or give a
// condition: the clock then runs fast only while the condition holds and at real pace otherwise
// (SensorClock in tests/support/sensor_clock.h: fast only while neither a request nor a reply of
// the simulated sensor is on its way).
//
// Only waits run fast: of each interval between two looks at the clock only the first few
// milliseconds are sped up (a waiting program looks every millisecond), the rest runs at real pace.
// The program's own work takes as long on the test clock as it does in real time.
class FastClock {
  public:
    explicit FastClock(double factor);
    FastClock(double factor, std::function<bool()> fastWhile);
    ~FastClock();
    FastClock(const FastClock&) = delete;
    FastClock& operator=(const FastClock&) = delete;

    // From now on (Timer() stays continuous); 1 = real pace.
    void SetFactor(double factor);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Where screenshots go (the build's screenshots folder).
std::string ScreenshotDir();

}  // namespace testsupport
