#include "tests/support/testsupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

FastClock::FastClock(double factor) {
    const auto start = std::chrono::steady_clock::now();
    plat::SetTestClock([start, factor]() {
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        return 1000.0 + d.count() * factor;
    });
}

FastClock::~FastClock() {
    plat::SetTestClock(nullptr);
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
