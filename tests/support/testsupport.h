// What the end-to-end tests share: an offscreen application, temporary program directories and a
// faster clock for the time-out paths.
#pragma once

#include <string>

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
class FastClock {
  public:
    explicit FastClock(double factor);
    ~FastClock();
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Where screenshots go (the build's screenshots folder).
std::string ScreenshotDir();

}  // namespace testsupport
