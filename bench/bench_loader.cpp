// QuillmoteV30 against the simulated sensor over a pseudo-terminal, with the simulator pacing the
// line at its baud rate, compared with the time the line itself needs for the same bytes:
//  - a firmware download of a 256 KiB S-record file at 115200 baud (jump order at 19200 first);
//  - an EEPROM backup of 4096 words at 19200 baud (512 read frames and their replies).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader/quillmote.h"
#include "platform/ui/ui.h"
#include "platform/util/utility.h"
#include "sim/sensor_sim.h"
#include "tests/support/testsupport.h"

namespace {

std::string Hex(unsigned v, int digits) {
    static const char* hex = "0123456789ABCDEF";
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4)
        s[static_cast<std::size_t>(i)] = hex[v & 15];
    return s;
}

// An S-record line of type 2 (24-bit address) with its checksum.
std::string S2(unsigned address, const std::vector<unsigned char>& data) {
    const unsigned head[4] = {static_cast<unsigned>(3 + data.size() + 1), (address >> 16) & 0xFF,
                              (address >> 8) & 0xFF, address & 0xFF};
    unsigned sum = 0;
    std::string line = "S2";
    for (unsigned b : head) {
        sum += b;
        line += Hex(b, 2);
    }
    for (unsigned char b : data) {
        sum += b;
        line += Hex(b, 2);
    }
    return line + Hex(~sum & 0xFF, 2);
}

// A firmware file of about `size` bytes (CR LF line ends), ending with its end record; the bytes of
// its lines without line ends go to `lineBytes`.
std::string FirmwareFile(std::size_t size, std::size_t& lineBytes) {
    std::string file;
    lineBytes = 0;
    unsigned address = 0;
    const std::string end = "S804000000FB";
    while (file.size() + 80 + end.size() + 2 < size) {
        std::vector<unsigned char> data(32);
        for (std::size_t k = 0; k < data.size(); ++k)
            data[k] = static_cast<unsigned char>(address + k * 7);
        const std::string line = S2(address, data);
        file += line + "\r\n";
        lineBytes += line.size();
        address += 32;
    }
    file += end + "\r\n";
    lineBytes += end.size();
    return file;
}

// The loader started in a temporary program directory against a paced simulator on COM1.
struct Rig {
    testsupport::ProgramDir dir{quillmote::kPanelFile};
    sim::SensorSim sensor;
    bool ok = false;
    Rig() {
        if (sensor.openPty(dir.path(), 1).empty()) return;
        ok = quillmote::StartUp() == 0;
        sensor.setPacing(true, 0);  // the baud rate the program set on the line
    }
    ~Rig() {
        if (ok) quillmote::ShutDown();
        sensor.stop();
    }
};

void FirmwareDownload256KiB(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    std::size_t lineBytes = 0;
    const std::string path = rig.dir.file("fw.s19");
    testsupport::WriteFile(path, FirmwareFile(256 * 1024, lineBytes));
    sim::BootScript script;
    script.promptDelay = 0.0;
    rig.sensor.setBootScript(script);
    quillmote::S.sRecFileName = path;
    // jump order and its reply at 19200 baud, then prompt, lines and success text at 115200
    const double lineSeconds =
        2 * 36 * 10 / 19200.0 +
        static_cast<double>(script.prompt.size() + lineBytes + script.successText.size()) * 10 / 115200.0;
    double total = 0;
    for (auto _ : state) {
        quillmote::S.downloadOK = 1;
        const double t0 = plat::Timer();
        quillmote::SendFW(1);
        total += plat::Timer() - t0;
        if (quillmote::S.downloadOK != 1 || rig.sensor.bootLines().empty())
            state.SkipWithError("download failed");
        rig.sensor.clearLog();
    }
    state.counters["file_bytes"] = static_cast<double>(lineBytes);
    state.counters["line_seconds"] = lineSeconds;
    state.counters["ratio_to_line"] = total / static_cast<double>(state.iterations()) / lineSeconds;
}
BENCHMARK(FirmwareDownload256KiB)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void EepromBackup4096Words(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    quillmote::S.eeBackupFileName = rig.dir.file("EEPROM_Backup.dat");
    // 512 frames of 36 bytes each way, one after the other, 10 bits a byte
    const double lineSeconds = 512.0 * 2 * 36 * 10 / 19200.0;
    double total = 0;
    for (auto _ : state) {
        const double t0 = plat::Timer();
        quillmote::ReadEEPROM();
        total += plat::Timer() - t0;
        if (quillmote::S.comecho != 1) state.SkipWithError("backup failed");
    }
    state.counters["line_seconds"] = lineSeconds;
    state.counters["ratio_to_line"] = total / static_cast<double>(state.iterations()) / lineSeconds;
}
BENCHMARK(EepromBackup4096Words)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
