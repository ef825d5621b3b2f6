/*
 * Implements the run-time utilities on POSIX calls: a seconds clock that a test can replace,
 * pauses without events, a byte counter for line output, local date and time strings, the program
 * directory and file queries. The test clock and the program-directory override live in
 * function-local statics. Only the clock is guarded, by one mutex shared by Timer, SetTestClock
 * and HasTestClock. PauseWithoutEvents measures its time with Timer(). GetProjectDir works out the
 * executable's directory once, on first use, and keeps it.
 */
#include "platform/util/utility.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}

// Empty while the real clock is in use. It is read and written only under clockMutex().
std::function<double()>& testClock() {
    static std::function<double()> clock;
    return clock;
}

// The steady-clock point that Timer() subtracts from. It is set once, on first use.
const std::chrono::steady_clock::time_point& clockStart() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

// Touch the start point while the program starts, so that Timer() counts from about then.
[[maybe_unused]] const auto& kStartTouch = clockStart();

std::string& projectDirOverride() {
    static std::string dir;
    return dir;
}

// Takes the directory part of the /proc/self/exe link: /opt/app/bin/tool gives /opt/app/bin, and
// /tool gives /.
std::string executableDir() {
    char buf[PATH_MAX];
    // readlink writes no terminator, so one byte is kept free for the terminator added below.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        // Fall back to the current directory; better than an empty base for every settings path.
        if (::getcwd(buf, sizeof buf) == nullptr) return ".";
        return buf;
    }
    buf[n] = '\0';
    std::string path(buf);
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string localTimeString(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm tmNow{};
    ::localtime_r(&now, &tmNow);
    char buf[32];
    // strftime returns 0 when the text does not fit in 32 bytes, and the result is then an empty
    // string.
    const size_t n = std::strftime(buf, sizeof buf, format, &tmNow);
    return std::string(buf, n);
}

}  // namespace

double Timer() {
    std::function<double()> clock;
    {
        std::lock_guard<std::mutex> lock(clockMutex());
        // The function is copied so that SetTestClock may replace the clock while this copy runs.
        if (testClock()) clock = testClock();
    }
    if (clock) return clock();  // called outside the lock: a test clock may do anything
    const auto elapsed = std::chrono::steady_clock::now() - clockStart();
    return std::chrono::duration<double>(elapsed).count();
}

void SetTestClock(std::function<double()> clock) {
    std::lock_guard<std::mutex> lock(clockMutex());
    testClock() = std::move(clock);
}

bool HasTestClock() {
    std::lock_guard<std::mutex> lock(clockMutex());
    return static_cast<bool>(testClock());
}

namespace {
// Atomic, so port layers may add to it from different threads without a lock.
std::atomic<std::uint64_t> g_lineBytesWritten{0};
}  // namespace

std::uint64_t LineBytesWritten() {
    return g_lineBytesWritten.load();
}

void CountLineBytesWritten(std::size_t n) {
    g_lineBytesWritten += n;
}

void Sleep(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Each pass works out what is left from Timer(), so a sleep that ends early simply loops. A
// real-clock pass sleeps at most one hour.
void PauseWithoutEvents(double seconds) {
    const double start = Timer();
    for (;;) {
        const double left = seconds - (Timer() - start);
        if (!(left > 0.0)) return;  // also ends a pause of NaN seconds
        if (HasTestClock()) {
            Sleep(1);  // the test clock's pace is unknown: look again soon
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 3600.0)));
        }
    }
}

std::string DateStr() {
    return localTimeString("%m-%d-%Y");
}

std::string TimeStr() {
    return localTimeString("%H:%M:%S");
}

std::string GetProjectDir() {
    const std::string& dir = projectDirOverride();
    if (!dir.empty()) return dir;
    // Worked out only once, but an override set later still wins, because it is checked first.
    static const std::string exeDir = executableDir();
    return exeDir;
}

int GetProjectDir(char* buf) {
    if (buf == nullptr) return -1;
    const std::string dir = GetProjectDir();
    // The terminator needs one byte: a directory of 259 characters fits the 260-byte buffer, one
    // of 260 does not.
    if (dir.size() + 1 > static_cast<size_t>(kMaxPathnameLen)) {
        buf[0] = '\0';
        return -1;
    }
    std::memcpy(buf, dir.c_str(), dir.size() + 1);
    return 0;
}

void SetProjectDir(const std::string& dir) {
    std::string d = dir;
    // Strips trailing slashes but keeps a lone root: "/data//" becomes "/data", and "/" stays "/".
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    projectDirOverride() = d;
}

int SetDir(const std::string& dir) {
    if (dir.empty()) return -1;
    return ::chdir(dir.c_str()) == 0 ? 0 : -1;
}

int GetFileInfo(const std::string& path, long* size) {
    if (size != nullptr) *size = 0;
    if (path.empty()) return -1;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A missing path, or a path through something that is not a directory, counts as "no such
        // file" rather than as an error.
        if (errno == ENOENT || errno == ENOTDIR) return 0;
        return -2;
    }
    // A directory is reported as no file, with *size left at 0.
    if (S_ISDIR(st.st_mode)) return 0;
    if (size != nullptr) *size = static_cast<long>(st.st_size);
    return 1;
}

int DeleteFile(const std::string& path) {
    if (path.empty()) return -1;
    if (std::remove(path.c_str()) == 0) return 0;
    // errno here is the one set by the failed remove.
    return (errno == ENOENT) ? -1 : -2;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace plat
