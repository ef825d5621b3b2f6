/*
 * Reads a data file into the column store in one pass: it applies the type's profile afresh, scans
 * the header for the monitoring-program marker and the "DATE" line, then reads rows token by token
 * into fixed-size columns. Reading stops at the first bad field, incomplete row or row limit, and
 * the result reports which one. Only rows read before that stop are counted in anzRow. The column
 * views return the first anzRow cells of the field that the profile's colIdx names, so they must
 * be used with the same profile the rows were read with.
 */
#include "compensation-scope-16/core/data_file.h"

#include "compensation/text_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>

namespace v16 {

namespace {

using comp::detail::ByteSource;
using comp::detail::FileCloser;
using comp::detail::ParseInt;
using comp::detail::ParseReal;

// Numeric fields are read with this limit; a token longer than it comes back with `whole` false
// and is rejected as not a number.
constexpr std::size_t kNumberChars = 127;  // longest numeric token accepted
constexpr std::size_t kReportChars = 40;   // characters of a bad token kept for the message

// Relies on every column holding kMaxRows cells (see the constructor) and on rows never exceeding
// kMaxRows.
std::span<const double> Column(const std::vector<double>& col, std::uint16_t rows) {
    return {col.data(), rows};
}
std::span<const int> Column(const std::vector<int>& col, std::uint16_t rows) {
    return {col.data(), rows};
}

}  // namespace

// Every column is sized once to kMaxRows, so reads only write cells by index and never reallocate.
DataFileStore::DataFileStore() {
    for (auto& col : fileDataInt)
        col.assign(kMaxRows, 0);
    for (auto& col : fileDataDbl)
        col.assign(kMaxRows, 0.0);
}

DataFileResult ReadDataFile(const std::filesystem::path& path, SensorTypeCode ringValue,
                            SensorProfile& profile, DataFileStore& store) {
    DataFileResult result;
    // Reset first, so that every early return leaves anzRow at 0 and all views empty.
    store.anzRow = 0;
    // Undoes any monitoring layout from an earlier file before this header is examined.
    ShowChildPanel(profile, ringValue);

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        result.status = DataFileStatus::OpenFailed;
        result.message = "Can not open data file\n" + path.string();
        return result;
    }
    // src is declared after file, so it is destroyed first and never outlives the FILE it reads.
    auto src = std::make_unique<ByteSource>(file.get());

    // Header.
    bool dateFound = false;
    std::string line;
    // The monitoring check runs before the DATE check, so a marker on the DATE line itself still
    // switches the layout.
    for (int i = 0; i < kHeaderLines && !dateFound; ++i) {
        if (!src->ReadLine(line, kHeaderLineChars)) break;
        if (line.find("QvMonitoringScope") != std::string::npos ||
            line.find("Data Monitoring Results") != std::string::npos) {
            SetMonitoringColumns(profile, ringValue);
            result.monitoringLayout = true;
        }
        if (line.find("DATE") != std::string::npos) dateFound = true;
    }
    // An I/O error is reported as ReadError, not as a missing DATE marker.
    if (src->Failed()) {
        result.status = DataFileStatus::ReadError;
        result.message = "Error while reading data file\n" + path.string();
        return result;
    }
    if (!dateFound) {
        result.status = DataFileStatus::NoDateMarker;
        result.message = kNoDateText;
        return result;
    }

    // Rows. The layout is fixed for the whole file now.
    const int columns = std::min<int>(profile.anzColumn, kMaxColumns);
    const bool realFields = profile.floatCols == 1;
    std::string tok;
    bool whole = true;
    int rows = 0;
    // A missing date token is the normal end of the rows; a row that has a date but no time is
    // treated as incomplete.
    while (rows < kMaxRows) {
        if (!src->ReadToken(tok, 0, whole)) break;  // date: end of the rows
        if (!src->ReadToken(tok, 0, whole)) {       // time
            result.incompleteRowDropped = true;
            break;
        }
        bool complete = true;
        for (int j = 0; j < columns; ++j) {
            if (!src->ReadToken(tok, kNumberChars, whole)) {
                complete = false;
                break;
            }
            // A token cut off at kNumberChars fails without being parsed.
            bool ok = whole;
            // A real field is written only to fileDataDbl; its fileDataInt cell keeps its earlier
            // value.
            if (ok && realFields && (j == 5 || j == 6)) {
                double v = 0.0;
                ok = ParseReal(tok, v);
                if (ok) store.fileDataDbl[j][rows] = v;
            } else if (ok) {
                int v = 0;
                ok = ParseInt(tok, v);
                if (ok) {
                    store.fileDataInt[j][rows] = v;
                    store.fileDataDbl[j][rows] = v;
                }
            }
            // rows is not incremented, so the row holding the bad field is excluded from the
            // count.
            if (!ok) {
                result.badField = true;
                result.badRow = rows;
                result.badFieldIndex = j;
                result.badToken = tok.substr(0, kReportChars);
                if (!whole || tok.size() > kReportChars) result.badToken += "...";
                break;
            }
        }
        if (result.badField) break;
        // Each row must end with one more token after its fields; without it the row does not
        // count.
        if (!complete || !src->ReadToken(tok, 0, whole)) {  // trailing token
            result.incompleteRowDropped = true;
            break;
        }
        ++rows;
    }
    // Set only when exactly kMaxRows rows were read and at least one more token follows.
    if (rows == kMaxRows && !result.badField && !result.incompleteRowDropped) {
        result.rowLimitReached = src->ReadToken(tok, 0, whole);
    }
    if (src->Failed()) {
        result.status = DataFileStatus::ReadError;
        result.message = "Error while reading data file\n" + path.string();
        return result;
    }

    store.anzRow = static_cast<std::uint16_t>(rows);
    // For example, with 5 rows read this takes the temperature field of row index 3, the fourth
    // row.
    if (rows > 2) result.setPoint = store.fileDataInt[profile.colIdx[0]][rows - 2];

    if (result.badField) {
        // Here rows equals badRow, so rows + 1 is the 1-based number of the bad row.
        result.message = "Data file: row " + std::to_string(rows + 1) + ", field " +
                         std::to_string(result.badFieldIndex + 1) + " is not a number (\"" + result.badToken +
                         "\").\nOnly the " + std::to_string(rows) + " rows before it were read.";
    } else if (result.incompleteRowDropped) {
        result.message = "Data file: the last row is incomplete and was not read.";
    } else if (result.rowLimitReached) {
        result.message = "Data file: only the first " + std::to_string(kMaxRows) + " rows were read.";
    }
    return result;
}

// The modulo keeps the index below kMaxColumns whatever colIdx holds.
std::span<const double> TemperatureColumn(const DataFileStore& store, const SensorProfile& profile) {
    return Column(store.fileDataDbl[profile.colIdx[0] % kMaxColumns], store.anzRow);
}

std::span<const double> ChannelColumn(const DataFileStore& store, const SensorProfile& profile, int channel) {
    // Channel numbers outside 1..6 give an empty view rather than reading colIdx out of range.
    if (channel < 1 || channel > kMaxChannels) return {};
    return Column(store.fileDataDbl[profile.colIdx[channel] % kMaxColumns], store.anzRow);
}

std::span<const int> TemperatureColumnInt(const DataFileStore& store, const SensorProfile& profile) {
    return Column(store.fileDataInt[profile.colIdx[0] % kMaxColumns], store.anzRow);
}

std::span<const int> ChannelColumnInt(const DataFileStore& store, const SensorProfile& profile, int channel) {
    if (channel < 1 || channel > kMaxChannels) return {};
    return Column(store.fileDataInt[profile.colIdx[channel] % kMaxColumns], store.anzRow);
}

}  // namespace v16
