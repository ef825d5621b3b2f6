// Sample files for the demos (see demo_samples.h).
#include "tools/samples/demo_samples.h"

#include "platform/files/safewrite.h"
#include "platform/toolslib/inifile.h"
#include "platform/util/numtext.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace demo {

namespace {

// A small deterministic noise of -2..2 counts, the same on every run.
int Noise(unsigned row, unsigned channel) {
    // Row and channel are mixed by multiplication and xor-shifts; unsigned arithmetic wraps, so
    // the result is defined and repeats exactly on every run.
    std::uint32_t x = row * 2654435761u ^ (channel + 1) * 40503u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    // x % 5 is 0..4, so the result is -2..2.
    return static_cast<int>(x % 5) - 2;
}

// Channel c (1..6) at temperature t: a gentle, slightly bent drift around its value at 25 degrees.
int ChannelValue(int c, double t, unsigned row) {
    const double d = t - 25.0;
    // Example: channel 3 at 90 degrees gives d = 65 and v = 2200 - 400 - 2.8*65 - 0.008*4225 =
    // 1584.2, which rounds to 1584 before the noise is added.
    const double v = 2200.0 - 200.0 * (c - 1) - (2.0 + 0.4 * (c - 1)) * d - 0.008 * d * d;
    return static_cast<int>(std::lround(v)) + Noise(row, static_cast<unsigned>(c));
}

// 20..90 gives 71 rows and 89..25 gives 65, 136 in all (kRunRows); the last two temperatures are
// 26 and 25, matching kRunSetPoint.
std::vector<int> RunTemperatures() {
    std::vector<int> t;
    for (int x = 20; x <= 90; ++x)
        t.push_back(x);
    for (int x = 89; x >= 25; --x)
        t.push_back(x);
    return t;
}

bool Write(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    std::string why;
    // SafeWriteFile's reason is prefixed with the path, so the caller gets one complete message.
    if (plat::SafeWriteFile(file, bytes, why)) return true;
    error = "Could not write " + file.string() + ": " + why;
    return false;
}

}  // namespace

std::string TemperatureRunText(v16::SensorTypeCode type) {
    const std::optional<v16::SensorProfile> profile = v16::ProfileRow(type);
    // An empty string is the only failure signal; WriteV16Samples turns it into an error message.
    if (!profile || profile->anzColumn == 0) return {};
    const int columns = profile->anzColumn;
    // colIdx[0] is taken as the temperature field and colIdx[1..anzChannel] as the channel fields.
    const int tempField = profile->colIdx[0];
    // Fields that no channel claims stay 0 and are written as F<j> in the header and 0 in the
    // rows.
    std::vector<int> channelOf(static_cast<std::size_t>(columns), 0);  // field -> channel 1..6, 0 none
    for (int c = 1; c <= profile->anzChannel; ++c)
        channelOf[profile->colIdx[static_cast<std::size_t>(c)]] = c;
    // Only when floatCols is 1 do fields 5 and 6 carry a real value instead of an integer.
    auto isReal = [&](int j) { return profile->floatCols == 1 && (j == 5 || j == 6); };

    std::string text;
    char line[256];
    std::snprintf(line, sizeof line,
                  "Temperature run of a sensor of type %u, demo data made by demo-samples\r\n"
                  "%u channel(s); temperature in degrees C; one row per minute\r\n",
                  static_cast<unsigned>(type), static_cast<unsigned>(profile->anzChannel));
    text += line;
    // The column names: the line that contains "DATE" ends the header.
    text += "DATE TIME";
    for (int j = 0; j < columns; ++j) {
        // The temperature field is checked first, so it is named TEMP even if a channel also
        // points at it.
        if (j == tempField)
            std::snprintf(line, sizeof line, " TEMP");
        else if (channelOf[static_cast<std::size_t>(j)] > 0)
            std::snprintf(line, sizeof line, " CH%d", channelOf[static_cast<std::size_t>(j)]);
        else
            std::snprintf(line, sizeof line, " F%d", j);
        text += line;
    }
    text += " STATE\r\n";

    const std::vector<int> temps = RunTemperatures();
    for (std::size_t row = 0; row < temps.size(); ++row) {
        // Rows start at 09:00, one minute apart; row 135 is 540 + 135 = 675 minutes, that is
        // 11:15, and % 24 would wrap past midnight.
        const int minutes = 9 * 60 + static_cast<int>(row);
        std::snprintf(line, sizeof line, "14.03.2024 %02d:%02d:00", minutes / 60 % 24, minutes % 60);
        text += line;
        for (int j = 0; j < columns; ++j) {
            const int c = channelOf[static_cast<std::size_t>(j)];
            // The row loop checks in this order: temperature, then a real field, then a channel,
            // then a plain zero.
            if (j == tempField)
                std::snprintf(line, sizeof line, " %d", temps[row]);
            else if (isReal(j))
                std::snprintf(line, sizeof line, " %s", plat::FormatReal(0.5 * temps[row], 'f', 2).c_str());
            else if (c > 0)
                std::snprintf(line, sizeof line, " %d",
                              ChannelValue(c, temps[row], static_cast<unsigned>(row)));
            else
                std::snprintf(line, sizeof line, " 0");
            text += line;
        }
        text += " OK\r\n";
    }
    return text;
}

std::string SRecord(char type, std::uint16_t address, std::span<const std::uint8_t> data) {
    static const char hex[] = "0123456789ABCDEF";
    std::vector<std::uint8_t> bytes;
    // The count fits in one byte only while data has at most 252 bytes.
    bytes.push_back(static_cast<std::uint8_t>(data.size() + 3));  // address, data, checksum
    bytes.push_back(static_cast<std::uint8_t>(address >> 8));
    bytes.push_back(static_cast<std::uint8_t>(address & 0xFF));
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    // Example: SRecord('9', 0x00A4, {}) sums 0x03 + 0x00 + 0xA4 = 0xA7, so the checksum is 0x58
    // and the line is S90300A458.
    bytes.push_back(static_cast<std::uint8_t>(~sum & 0xFF));
    std::string line = {'S', type};
    for (std::uint8_t b : bytes) {
        // Each byte is written as two uppercase hex digits, high nibble first.
        line += hex[b >> 4];
        line += hex[b & 0x0F];
    }
    return line;
}

namespace {

// An S-record file: S0 with `title`, S1 records of 16 bytes of `payload` from `start`, S9 `start`.
std::string Records(std::string_view title, std::string_view payload, std::uint16_t start) {
    std::string text;
    const std::vector<std::uint8_t> head(title.begin(), title.end());
    text += SRecord('0', 0, head) + "\r\n";
    // substr clamps the last piece, so a payload whose length is not a multiple of 16 ends with
    // one shorter record.
    for (std::size_t pos = 0; pos < payload.size(); pos += 16) {
        const std::string_view piece = payload.substr(pos, 16);
        const std::vector<std::uint8_t> data(piece.begin(), piece.end());
        // Each record's address is start plus its offset in the payload, truncated to 16 bits.
        text += SRecord('1', static_cast<std::uint16_t>(start + pos), data) + "\r\n";
    }
    // The end record carries the start address and no data.
    text += SRecord('9', start, {}) + "\r\n";
    return text;
}

}  // namespace

std::string ProgramMemoryRecords() {
    return Records("P_DEMO", "Demo program memory for the simulated sensor only.  ", kProgramMemoryStart);
}

std::string FirmwareRecords() {
    return Records("DEMO",
                   "Demo firmware for the simulated sensor, made by demo-samples. It is no firmware of "
                   "any real sensor: never send it to one.  ",
                   kFirmwareStart);
}

bool WriteV16Samples(const std::filesystem::path& dir, v16::SensorTypeCode type, std::string& error) {
    const std::string text = TemperatureRunText(type);
    if (text.empty()) {
        error = "No data-file layout for sensor type " + std::to_string(type) + ".";
        return false;
    }
    return Write(dir / kTemperatureRunFile, text, error);
}

bool WriteLoaderSamples(const std::filesystem::path& dir, std::string& error) {
    // The || short-circuits, so the firmware file is not written if the program-memory file fails,
    // and error keeps the first failure.
    if (!Write(dir / kProgramMemoryFile, ProgramMemoryRecords(), error) ||
        !Write(dir / kFirmwareFile, FirmwareRecords(), error))
        return false;
    // The loader's own layout, in the order its save puts the items.
    plat::IniTextOwner ini(plat::Ini_New(0));
    if (!ini) {
        error = "Out of memory.";
        return false;
    }
    plat::Ini_PutString(ini.get(), "Comment", "Comment",
                        "Demo update for the simulated sensor: firmware DEMO.S19, no EEPROM backup");
    // Pages 0..15 are each written with their own number as the value.
    for (int k = 0; k < 16; ++k)
        plat::Ini_PutInt(ini.get(), "Page", "Page " + std::to_string(k), k);
    plat::Ini_PutInt(ini.get(), "Program Memory", "Program Memory First", 0);
    plat::Ini_PutInt(ini.get(), "EEPROM", "Create EEPROM Backup", 0);
    plat::Ini_PutString(ini.get(), "File Names", "P.S Record File", kProgramMemoryFile);
    plat::Ini_PutString(ini.get(), "File Names", "S Record File", kFirmwareFile);
    const std::filesystem::path iniPath = dir / kUpdateIniFile;
    // A negative result means failure, and why holds the reason for the message.
    if (std::string why; plat::Ini_WriteToFile(ini.get(), iniPath.string(), &why) < 0) {
        error = "Could not write " + iniPath.string() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace demo
