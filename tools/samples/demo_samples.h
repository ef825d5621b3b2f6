// Sample files for trying the programs against the simulated sensor, made here (nothing is taken
// from elsewhere): `demo-samples` writes them, tools/run-demo.sh calls it for the demo directory.
//
// VarodyneV16: a temperature run ("DemoRun.dat") in the data-file layout of a sensor type: a
// header whose last line names the columns and contains "DATE", then one row per minute of a
// heating from 20 to 90 degrees and a cooling back to 25, each row "date time fields... OK".
// The channels drift gently and smoothly with the temperature (plus a little deterministic
// noise), so that the fit, the curves over 0..99 and the correction factors stay well inside
// 16 bits, and the run ends at room temperature, which becomes the proposed set point.
//
// QuillmoteV30: an update INI file ("IniFile.ini", the loader's default name) in the loader's
// layout, written with our INI layer, naming two S-record files beside it ("P_DEMO.S19", the
// program memory, and "DEMO.S19", the firmware): an S0 header, S1 data records of 16 bytes and an
// S9 end record each, with valid checksums. The boot loader starts the firmware after its S9
// record. The INI file asks for neither the program-memory download nor the EEPROM backup, so ARM
// downloads the firmware and connects again.
#pragma once

#include "compensation-scope-16/core/sensor_profile.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace demo {

// The type the simulated sensor reports by default ("QV-HUEX3 V6.3 ...").
inline constexpr v16::SensorTypeCode kSimSensorType = 100;

inline constexpr const char* kTemperatureRunFile = "DemoRun.dat";
inline constexpr const char* kUpdateIniFile = "IniFile.ini";
inline constexpr const char* kProgramMemoryFile = "P_DEMO.S19";
inline constexpr const char* kFirmwareFile = "DEMO.S19";

// Where the demo firmware starts, and what the boot loader reports after the end record.
inline constexpr std::uint16_t kFirmwareStart = 0x00A4;
inline constexpr std::uint16_t kProgramMemoryStart = 0x0000;

// The rows of the temperature run: temperatures 20..90, then 89..25 (one row each).
inline constexpr int kRunRows = 71 + 65;
// The temperature of the second-to-last row: the set point the file proposes.
inline constexpr int kRunSetPoint = 26;

// The whole text of a temperature run for `type`; empty for a type without a profile.
std::string TemperatureRunText(v16::SensorTypeCode type);

// One S-record line without its line end: type '0'..'9', a 16-bit address (S0, S1, S9), the data
// and the checksum (the ones' complement of the sum of count, address and data bytes).
std::string SRecord(char type, std::uint16_t address, std::span<const std::uint8_t> data);

// The S-record files, lines ended with CR LF.
std::string ProgramMemoryRecords();
std::string FirmwareRecords();

// Write the samples into `dir` (which must exist) through the safe write; false and `error` on
// failure.
bool WriteV16Samples(const std::filesystem::path& dir, v16::SensorTypeCode type, std::string& error);
bool WriteLoaderSamples(const std::filesystem::path& dir, std::string& error);

}  // namespace demo
