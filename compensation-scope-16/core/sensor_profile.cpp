/*
 * Holds the per-type profile table and applies its rows to a SensorProfile. ShowChildPanel clears
 * the channel fields and copies a row; SetMonitoringColumns can then override the column layout
 * for monitoring files. UploadSettingsCurrent compares a profile with its own row to detect values
 * left over from another type. RecognizeSensor maps a version text to a type code through the
 * model table.
 */
#include "compensation-scope-16/core/sensor_profile.h"

#include <algorithm>

namespace v16 {

namespace {

// One row per type code; tempCol becomes colIdx[0], and only the first addrCount addresses are
// copied.
struct ProfileEntry {
    SensorTypeCode code;
    std::uint16_t anzChannel, cfTableLen, anzArea, anzBlock, anzPrepare;
    std::uint16_t addrCount;  // how many areaAddr slots the row names
    std::array<std::uint16_t, kAreaAddrSlots> areaAddr;
    double progressStep;
    std::uint16_t anzColumn, tempCol, floatCols;
};

constexpr std::array<ProfileEntry, 9> kProfiles = {{
    {100, 3, 100, 3, 10, 3, 3, {0x1400, 0x1500, 0x1600}, 33.33, 9, 8, 0},
    {200, 3, 100, 3, 10, 3, 3, {0x1400, 0x1500, 0x1600}, 33.33, 9, 8, 0},
    {300, 3, 80, 1, 24, 1, 1, {0x1600, 0, 0}, 41.66, 9, 8, 0},
    {400, 6, 80, 1, 48, 2, 2, {0x1500, 0x1600, 0}, 20.83, 12, 11, 0},
    {500, 3, 100, 3, 10, 3, 3, {0x1400, 0x1500, 0x1600}, 33.33, 9, 8, 1},
    {600, 3, 100, 3, 10, 3, 3, {0x1400, 0x1500, 0x1600}, 33.33, 8, 7, 0},
    {601, 3, 100, 3, 10, 3, 3, {0x1400, 0x1500, 0x1600}, 33.33, 8, 7, 0},
    {700, 1, 100, 1, 10, 1, 1, {0x1400, 0, 0}, 100.0, 2, 1, 0},
    {800, 1, 100, 1, 10, 1, 1, {0x1400, 0, 0}, 100.0, 2, 1, 0},
}};

const ProfileEntry* FindEntry(SensorTypeCode code) {
    for (const auto& entry : kProfiles) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

// Maps channel c to field c-1; colIdx[0], the temperature field, is left to the caller.
void ResetChannelMap(SensorProfile& p) {
    for (int c = 1; c <= kMaxChannels; ++c)
        p.colIdx[c] = static_cast<std::uint16_t>(c - 1);
}

}  // namespace

SensorTypeCode RecognizeSensor(std::string_view version) {
    // Text after the first NUL is ignored, so trailing padding of the reply cannot match a model.
    const auto nul = version.find('\0');
    if (nul != std::string_view::npos) version = version.substr(0, nul);
    SensorTypeCode code = 0;
    // The loop does not break, so a later matching row overrides an earlier one.
    for (const auto& row : SensorModelTable) {
        if (version.find(row.model) != std::string_view::npos) code = row.code;
    }
    return code;
}

bool HasProfile(SensorTypeCode code) {
    return FindEntry(code) != nullptr;
}

std::optional<SensorProfile> ProfileRow(SensorTypeCode code) {
    if (!HasProfile(code)) return std::nullopt;
    SensorProfile p;
    ShowChildPanel(p, code);
    return p;
}

void ShowChildPanel(SensorProfile& p, SensorTypeCode code) {
    // These fields are cleared before the lookup, so an unknown code leaves anzChannel at 0 and no
    // channels in force.
    p.selSensor = code;
    p.anzChannel = 0;
    p.anzPrepare = 0;
    p.floatCols = 0;
    ResetChannelMap(p);
    const ProfileEntry* entry = FindEntry(code);
    if (entry == nullptr) return;
    p.anzChannel = entry->anzChannel;
    p.cfTableLen = entry->cfTableLen;
    p.anzArea = entry->anzArea;
    p.anzBlock = entry->anzBlock;
    p.anzPrepare = entry->anzPrepare;
    // Address slots beyond addrCount keep their earlier values; UploadSettingsCurrent checks only
    // the slots in use.
    for (int i = 0; i < entry->addrCount; ++i)
        p.areaAddr[i] = entry->areaAddr[i];
    p.progressStep = entry->progressStep;
    p.anzColumn = entry->anzColumn;
    p.colIdx[0] = entry->tempCol;
    p.floatCols = entry->floatCols;
}

// Overrides only the column layout; the upload settings copied by ShowChildPanel stay as they
// were.
void SetMonitoringColumns(SensorProfile& p, SensorTypeCode code) {
    p.selSensor = code;
    p.floatCols = 0;
    p.anzColumn = 16;
    p.colIdx[1] = 0;
    p.colIdx[2] = 1;
    p.colIdx[3] = 2;
    p.colIdx[4] = 12;
    p.colIdx[5] = 13;
    p.colIdx[6] = 14;
    switch (code) {
        case 100:
        case 200:
        case 300:
        case 400:
            p.colIdx[0] = 10;
            break;
        case 500:
        case 600:
        case 601:
            p.colIdx[0] = 7;
            break;
        case 700:
        case 800:
            p.colIdx[0] = 15;
            break;
        default:
            break;
    }
}

bool UploadSettingsCurrent(const SensorProfile& p) {
    const ProfileEntry* entry = FindEntry(p.selSensor);
    // Returns false for a code without a row, including 0.
    if (entry == nullptr) return false;
    if (p.anzChannel != entry->anzChannel || p.cfTableLen != entry->cfTableLen ||
        p.anzArea != entry->anzArea || p.anzBlock != entry->anzBlock || p.anzPrepare != entry->anzPrepare ||
        p.progressStep != entry->progressStep) {
        return false;
    }
    // For example, type 400 has 1 area and 2 erase frames, so slots 0 and 1 are compared.
    const int used = std::max<int>(entry->anzArea, entry->anzPrepare);
    for (int i = 0; i < used; ++i) {
        if (p.areaAddr[i] != entry->areaAddr[i]) return false;
    }
    return true;
}

}  // namespace v16
