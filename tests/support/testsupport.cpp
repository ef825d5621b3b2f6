#include "tests/support/testsupport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/util/utility.h"

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "sensortools-XXXXXX").string();
    char* p = mkdtemp(tmpl.data());
    path_ = p ? p : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

ProgramDir::ProgramDir(const std::string& panelFile) {
    fs::copy_file(fs::path(PANELS_DIR) / panelFile, fs::path(path()) / panelFile);
    plat::SetProjectDir(path());
}

ProgramDir::~ProgramDir() {
    plat::SetProjectDir("");
}

// The test clock: real time since the last call, scaled, added up. An interval runs fast only when
// the clock was fast at both of its ends, so a wait never loses real time to a change of pace.
// And only its first kWaitStepSeconds run fast: a program waiting on a test clock looks at it every
// millisecond or so (events.h, rs232.h), so a longer interval is the program at work, or the
// machine busy elsewhere. Work is no silence; sped up it would eat a pause that a test relies on.
namespace {
constexpr double kWaitStepSeconds = 0.003;
}  // namespace

struct FastClock::State {
    std::mutex mutex;
    double factor = 1.0;
    std::function<bool()> fastWhile;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    double value = 1000.0;
    bool wasFast = false;

    double now() {
        std::function<bool()> cond;
        {
            std::lock_guard<std::mutex> lock(mutex);
            cond = fastWhile;
        }
        const bool fast = !cond || cond();  // outside the lock: the condition may ask anything
        std::lock_guard<std::mutex> lock(mutex);
        const auto t = std::chrono::steady_clock::now();
        const double dt = std::chrono::duration<double>(t - last).count();
        last = t;
        const double silent = fast && wasFast ? std::min(dt, kWaitStepSeconds) : 0.0;
        value += silent * factor + (dt - silent);
        wasFast = fast;
        return value;
    }
};

FastClock::FastClock(double factor) : FastClock(factor, nullptr) {}

FastClock::FastClock(double factor, std::function<bool()> fastWhile) : state_(std::make_shared<State>()) {
    state_->factor = factor;
    state_->fastWhile = std::move(fastWhile);
    state_->wasFast = !state_->fastWhile;
    plat::SetTestClock([s = state_] { return s->now(); });
}

FastClock::~FastClock() {
    plat::SetTestClock(nullptr);
}

void FastClock::SetFactor(double factor) {
    state_->now();  // the time so far at the old pace
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->factor = factor;
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << content;
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string ScreenshotDir() {
    const fs::path dir = fs::path(SCREENSHOT_DIR);
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir.string();
}

}  // namespace testsupport
