// QuillmoteV30 end to end: the program started in-process in a temporary program directory, with its
// real panels offscreen, against the simulated sensor over a real pseudo-terminal (COM1).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "link/link.h"
#include "loader/quillmote.h"
#include "platform/rs232/rs232.h"
#include "platform/toolslib/passwordfile.h"
#include "platform/ui/passwordctrl.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "platform/util/utility.h"
#include "sim/sensor_sim.h"
#include "tests/support/sensor_clock.h"
#include "tests/support/testsupport.h"

namespace loadertest {

inline const std::string kVersion = "QV-HUEX3 V6.3 LOADER TEST SENSOR 01";  // 35 + 1 = 36 bytes below
inline std::string Version36() {
    std::string v = kVersion;
    v.resize(36, ' ');
    return v;
}

// The delivered password (the one the password file gets on the first start).
inline constexpr const char* kDeliveredPassword = "falcon";

// The hash file of the delivered password, made once per test run (hashing is slow on purpose).
inline const std::string& DeliveredPasswordFile() {
    static const std::string content = [] {
        testsupport::TempDir t;
        const std::string path = t.file("pw");
        plat::PasswordFile_Write(path, kDeliveredPassword);
        return testsupport::ReadFile(path);
    }();
    return content;
}

// S-record text: a header line, `dataLines` data lines of `bytesPerLine` bytes each and an end
// record, with correct checksums; each line ends with `lineEnd`.
inline std::string SRecord(char type, std::uint32_t address, const std::vector<std::uint8_t>& data) {
    const int addrBytes = type == '2' || type == '8' ? 3 : type == '3' || type == '7' ? 4 : 2;
    std::vector<std::uint8_t> bytes;
    bytes.push_back(static_cast<std::uint8_t>(addrBytes + data.size() + 1));
    for (int i = addrBytes - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (auto b : bytes)
        sum += b;
    bytes.push_back(static_cast<std::uint8_t>(~sum & 0xFF));
    static const char* hex = "0123456789ABCDEF";
    std::string line = "S";
    line += type;
    for (auto b : bytes) {
        line += hex[b >> 4];
        line += hex[b & 15];
    }
    return line;
}
inline std::vector<std::string> FirmwareLines(int dataLines, int bytesPerLine = 16) {
    std::vector<std::string> lines;
    lines.push_back(SRecord('0', 0, {'Q', 'M', '3', '0'}));
    for (int i = 0; i < dataLines; ++i) {
        std::vector<std::uint8_t> d;
        for (int k = 0; k < bytesPerLine; ++k)
            d.push_back(static_cast<std::uint8_t>(i * 7 + k));
        lines.push_back(SRecord('1', static_cast<std::uint32_t>(0x1000 + i * bytesPerLine), d));
    }
    lines.push_back(SRecord('9', 0x1000, {}));
    return lines;
}
inline std::string Join(const std::vector<std::string>& lines, const std::string& lineEnd = "\n") {
    std::string t;
    for (const auto& l : lines)
        t += l + lineEnd;
    return t;
}
// The text box shows a CR LF (or a lone CR) as one line break.
inline std::string AsShown(std::string s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}
// The pieces occur in `text` in this order (each after the end of the one before).
inline ::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& pieces) {
    std::size_t at = 0;
    for (const auto& p : pieces) {
        const auto f = text.find(p, at);
        if (f == std::string::npos)
            return ::testing::AssertionFailure() << "missing (in order): [" << p << "]\n--- in ---\n" << text;
        at = f + p.size();
    }
    return ::testing::AssertionSuccess();
}
inline std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (auto f = text.find(piece); f != std::string::npos; f = text.find(piece, f + piece.size()))
        ++n;
    return n;
}

// The pattern the simulated sensor's EEPROM is filled with: it differs per page and per word.
inline std::uint16_t Pattern(int page, int word) {
    return static_cast<std::uint16_t>((page * 0x1111) ^ (word * 0x0101) ^ 0x5A00);
}

class LoaderTest : public ::testing::Test {
  protected:
    testsupport::ProgramDir dir{quillmote::kPanelFile};
    sim::SensorSim sensor;
    plat::test::PopupLog popups;
    std::unique_ptr<testsupport::SensorClock> clock;
    bool started = false;

    void SetUp() override {
        plat::test::InstallPopupLog(&popups);
        sensor.setVersion(Version36());
        // Time-outs and fixed pauses run 10 times faster than real time, but never while a reply is
        // on its way: every reply is awaited in real time (a busy machine may be slow).
        clock = std::make_unique<testsupport::SensorClock>(sensor, 10.0);
        testsupport::WriteFile(dir.file(quillmote::kPasswordFile), DeliveredPasswordFile());
    }

    void TearDown() override {
        plat::test::ClearQueuedActions();
        if (started) quillmote::ShutDown();
        plat::test::InstallPopupLog(nullptr);
        clock.reset();
        sensor.stop();
    }

    // The simulator on COM1 of the program directory, then the program.
    void StartWithSensor() {
        ASSERT_FALSE(sensor.openPty(dir.path(), 1).empty());
        clock->watchLine();
        Start();
    }
    // COM1 leads nowhere.
    void StartWithoutSensor() {
        std::filesystem::create_symlink(dir.file("no-such-device"), dir.file("COM1"));
        Start();
    }
    void Start() {
        ASSERT_EQ(quillmote::StartUp(), 0);
        started = true;
    }

    static int fwud() { return quillmote::S.fwudpanel; }
    static int inip() { return quillmote::S.inifilepanel; }
    static int mainp() { return quillmote::S.mainpanel; }
    static int pwp() { return quillmote::S.passwordpanel; }

    static std::string Status() {
        std::string s;
        plat::GetCtrlVal(fwud(), quillmote::FWUDP_STATUS, s);
        return s;
    }
    // The status box's text from `mark` on (mark = Status().size() taken before an action).
    static std::string StatusSince(std::size_t mark) {
        return Status().substr(std::min(mark, Status().size()));
    }
    static void ClearStatus() { plat::ResetTextBox(fwud(), quillmote::FWUDP_STATUS, ""); }
    static bool Dimmed(int panel, int control) {
        int v = 0;
        plat::GetCtrlAttribute(panel, control, plat::ATTR_DIMMED, v);
        return v != 0;
    }

    void FillSensorPages() {
        for (int p = 0; p < sim::kPageCount; ++p) {
            std::array<std::uint16_t, sim::kPageWords> words{};
            for (int w = 0; w < sim::kPageWords; ++w)
                words[w] = Pattern(p, w);
            sensor.setPage(p, words);
        }
    }

    // Orders of the frames the sensor received, in order.
    std::vector<int> Orders() const {
        std::vector<int> v;
        for (const auto& r : sensor.requests())
            v.push_back(r.order());
        return v;
    }

    // The update INI file of an update, written in the program directory.
    std::string WriteIni(const std::string& name, const std::string& comment, const std::vector<int>& pages,
                         int progMemFirst, int createBackup, const std::string& pFile,
                         const std::string& sFile) {
        std::string t = "[Comment]\r\nComment = \"" + comment + "\"\r\n\r\n[Page]\r\n";
        for (std::size_t k = 0; k < pages.size(); ++k)
            t += "Page " + std::to_string(k) + " = " + std::to_string(pages[k]) + "\r\n";
        t += "\r\n[Program Memory]\r\nProgram Memory First = " + std::to_string(progMemFirst) + "\r\n\r\n";
        t += "[EEPROM]\r\nCreate EEPROM Backup = " + std::to_string(createBackup) + "\r\n\r\n";
        t += "[File Names]\r\nP.S Record File = \"" + pFile + "\"\r\nS Record File = \"" + sFile +
             "\"\r\n\r\n";
        const std::string path = dir.file(name);
        testsupport::WriteFile(path, t);
        return path;
    }
    // READ FIRMWARE with the given update INI file; true when the program took it.
    bool ReadFirmware(const std::string& iniPath) {
        popups.files = {iniPath};
        plat::test::Click(fwud(), quillmote::FWUDP_READFW);
        return quillmote::S.filereadOK == 1;
    }
    // An update of `lines` (firmware file "fw.s19" beside "update.ini"), read in with READ FIRMWARE.
    void PrepareUpdate(const std::string& firmwareText, int progMemFirst = 0, int createBackup = 0,
                       const std::vector<int>& pages = IdentityMap()) {
        testsupport::WriteFile(dir.file("fw.s19"), firmwareText);
        testsupport::WriteFile(dir.file("pm.s19"), Join(FirmwareLines(3)));
        const std::string ini = WriteIni("update.ini", "Update for the test sensor", pages, progMemFirst,
                                         createBackup, "pm.s19", "fw.s19");
        ASSERT_TRUE(ReadFirmware(ini)) << Status();
    }
    // Frames the sensor received after its last jump order.
    std::vector<int> OrdersAfterLastJump() const {
        const auto all = Orders();
        std::vector<int> after;
        for (int o : all) {
            if (o == 187)
                after.clear();
            else
                after.push_back(o);
        }
        return after;
    }
    static std::vector<int> IdentityMap() {
        std::vector<int> v;
        for (int k = 0; k < 16; ++k)
            v.push_back(k);
        return v;
    }
};

}  // namespace loadertest
