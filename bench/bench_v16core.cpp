// Time of the compensation core on a full-size temperature run (32767 rows, type 100):
// reading the file, fitting order-4 polynomials to three channels, curves, reference values
// and correction-factor tables. Goal for fit and tables: well under 50 ms.
// Also the refusal of a 2 GB equation file of zero bytes: goal well under 10 ms, however big the
// file (it is given up at its first token, not read through).

#include "compensation-scope-16/core/v16core.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes v16::kMaxRows rows into a fresh directory. The temperature holds each step for 300 rows
// and climbs 10..89, then falls back. For example, r = 0 gives t = 10, and r = 24000 gives step 80
// and t = 89. The R column is curved in t (t = 10 gives 1028 before noise), while G and B are
// linear. Time fields are not zero-padded.
std::filesystem::path MakeRunFile() {
    std::string dir = (std::filesystem::temp_directory_path() / "bench-v16core-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the string itself; without a directory no benchmark can run,
    // so the process stops.
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    const auto path = std::filesystem::path(dir) / "run.dat";
    std::ofstream out(path, std::ios::binary);
    out << "Temperature run\r\nDATE TIME R G B F3 F4 F5 F6 F7 TEMP\r\n";
    std::uint32_t s = 1;
    for (int r = 0; r < v16::kMaxRows; ++r) {
        const int step = r / 300 % 160;
        const int t = 10 + (step < 80 ? step : 159 - step);
        // Linear congruential step wrapping modulo 2^32; the fixed seed of 1 makes the file
        // identical on every run.
        s = s * 1664525u + 1013904223u;
        // The top 4 bits give 0..15, so the noise is -8..7.
        const int noise = static_cast<int>(s >> 28) - 8;
        out << "01.02.2024 10:" << (r / 60) % 60 << ":" << r % 60 << ' ' << 1000 + 3 * t - t * t / 50 + noise
            << ' ' << 2000 - 2 * t + noise << ' ' << 1500 + t + noise << " 0 0 0 0 0 " << t << " OK\r\n";
    }
    return path;
}

// Made once, on first use, and shared by every benchmark; main removes its directory at the end.
const std::filesystem::path& RunFile() {
    static const auto path = MakeRunFile();
    return path;
}

// Shared by both reading benchmarks; ReadDataFile refills it on each call.
v16::DataFileStore& Store() {
    static v16::DataFileStore store;
    return store;
}

// Runs the chain fit, curves, set point at 25, then correction tables. DoNotOptimize keeps the
// results from being dropped as unused.
void FitAndTables(const v16::SensorProfile& profile, benchmark::State& state) {
    const auto fit = v16::CalcPolyFit(Store(), profile, {4, 4, 4, 4, 4, 4});
    if (fit.AnyFailed()) state.SkipWithError(fit.FailureText().c_str());
    const auto curves = v16::CalcCurves(fit.coef);
    const auto sp = v16::CalcSetPoint(25, curves);
    v16::CfTables cf{};
    const auto res = v16::CalcCfCurves(sp.ref, curves, profile.anzChannel, cf);
    benchmark::DoNotOptimize(cf);
    benchmark::DoNotOptimize(res);
}

void BM_ReadFitAndTables(benchmark::State& state) {
    v16::SensorProfile profile;
    for (auto _ : state) {
        const auto r = v16::ReadDataFile(RunFile(), 100, profile, Store());
        // The row count confirms the whole file was taken, not only a readable prefix.
        if (r.status != v16::DataFileStatus::Ok || Store().anzRow != v16::kMaxRows) {
            state.SkipWithError("data file not read");
            break;
        }
        FitAndTables(profile, state);
    }
}
BENCHMARK(BM_ReadFitAndTables)->Unit(benchmark::kMillisecond);

void BM_FitAndTables(benchmark::State& state) {
    v16::SensorProfile profile;
    // Read once outside the loop, so only fit and tables are timed.
    if (v16::ReadDataFile(RunFile(), 100, profile, Store()).status != v16::DataFileStatus::Ok) {
        state.SkipWithError("data file not read");
        return;
    }
    for (auto _ : state)
        FitAndTables(profile, state);
}
BENCHMARK(BM_FitAndTables)->Unit(benchmark::kMillisecond);

// Times building the plan alone, from profile row 400 and all-zero tables.
void BM_UploadPlan(benchmark::State& state) {
    const auto profile = *v16::ProfileRow(400);
    v16::CfTables cf{};
    for (auto _ : state)
        benchmark::DoNotOptimize(v16::BuildUploadPlan(profile, cf));
}
BENCHMARK(BM_UploadPlan)->Unit(benchmark::kMicrosecond);

void BM_RefuseHugeEquationFile(benchmark::State& state) {
    const auto path = RunFile().parent_path() / "huge.equ";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 2 << 30 is 2 GiB; ftruncate extends the empty file with zero bytes without writing them.
    const bool made = fd >= 0 && ::ftruncate(fd, off_t{2} << 30) == 0;  // sparse: no room on disk
    if (fd >= 0) ::close(fd);
    if (!made) {
        state.SkipWithError("cannot make the file");
        return;
    }
    for (auto _ : state) {
        const auto r = v16::LoadEquationFile(path, 15);
        // Being accepted is the failure here; the time of the refusal is what is measured.
        if (r.ok) state.SkipWithError("the file was taken");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_RefuseHugeEquationFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // Runs after all benchmarks; errors are collected in ec and ignored so that exit still returns
    // 0.
    std::filesystem::remove_all(RunFile().parent_path(), ec);
    return 0;
}
