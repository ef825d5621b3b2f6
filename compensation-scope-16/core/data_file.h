#pragma once
// Reader of temperature-run data files ("*.dat"): a header of up to 30 lines ending with the
// line that contains "DATE", then rows of white-space separated tokens:
//   date  time  field_0 .. field_{anzColumn-1}  trailing
// The fields are decimal integers, except fields 5 and 6, which are reals when the profile's
// floatCols is 1. Which fields are the temperature and the channels follows the profile, or the
// monitoring program's layout when a header line names that program.

#include "compensation-scope-16/core/sensor_profile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace v16 {

inline constexpr int kHeaderLines = 30;       // header lines examined, at most
inline constexpr int kHeaderLineChars = 255;  // characters of a header line examined

// Texts of the popup shown when the header has no "DATE" line.
inline constexpr const char* kNoDateTitle = "ATTENTION!";
inline constexpr const char* kNoDateText = "Can not find string DATE. \nCheck data file and try again!";

// The column store: every numeric field of every row read, as integer and as real.
// Allocated once (16 fields x 32767 rows); a read allocates nothing in it. Rows at and beyond
// anzRow and fields beyond the layout's anzColumn keep whatever an earlier read left.
struct DataFileStore {
    DataFileStore();
    std::array<std::vector<int>, kMaxColumns>
        fileDataInt;  // integer fields; a real field leaves its cell as it was
    std::array<std::vector<double>, kMaxColumns> fileDataDbl;  // every field as a real
    std::uint16_t anzRow = 0;                                  // complete rows read, 0..32767
};

enum class DataFileStatus {
    Ok,            // header found; anzRow complete rows read (possibly 0)
    OpenFailed,    // the file could not be opened: nothing read (anzRow = 0)
    NoDateMarker,  // no "DATE" among the first 30 lines: nothing read (anzRow = 0)
    ReadError,     // an I/O error while reading: nothing kept (anzRow = 0)
};

struct DataFileResult {
    DataFileStatus status = DataFileStatus::Ok;
    std::string
        message;  // what to tell the user on failure, or a note when rows were dropped; empty otherwise

    bool monitoringLayout = false;      // a header line named the monitoring program
    bool incompleteRowDropped = false;  // the file ended inside a row; that row is not counted
    bool rowLimitReached = false;       // more than 32767 rows: the rest was ignored
    bool badField = false;              // reading stopped at a field that is not a number
    int badRow = -1;                    // 0-based row of that field
    int badFieldIndex = -1;             // 0-based field index of that field
    std::string badToken;               // the offending token (at most 40 characters kept)

    // The temperature field (as integer) of the second-to-last row read, when more than two rows
    // were read: the set-point temperature the file proposes.
    std::optional<int> setPoint;
};

// Reads `path` into `store`.
// First the profile of `ringValue` is applied afresh to `profile` (ShowChildPanel), which also
// undoes the monitoring layout of an earlier file; a header line containing "QvMonitoringScope"
// or "Data Monitoring Results" then puts the monitoring layout in force (SetMonitoringColumns).
// `profile` keeps the layout the rows were read with, for later refits.
// Only complete rows count. A token of any length is read whole, never past a buffer. A field
// that is not a number of its kind (integer, or real for the real fields) ends the rows before
// that row and is reported in the result.
DataFileResult ReadDataFile(const std::filesystem::path& path, SensorTypeCode ringValue,
                            SensorProfile& profile, DataFileStore& store);

// Views of the rows read, with the fields of the profile in force.
// channel: 1..6. Empty for a channel outside 1..6.
std::span<const double> TemperatureColumn(const DataFileStore& store, const SensorProfile& profile);
std::span<const double> ChannelColumn(const DataFileStore& store, const SensorProfile& profile, int channel);
std::span<const int> TemperatureColumnInt(const DataFileStore& store, const SensorProfile& profile);
std::span<const int> ChannelColumnInt(const DataFileStore& store, const SensorProfile& profile, int channel);

}  // namespace v16
