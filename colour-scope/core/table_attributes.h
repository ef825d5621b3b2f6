#pragma once
// Table attributes: an indicator colour and a text per teach row, kept on the PC only.
//
// The table-attributes file (default "TableAttributes.cfg"; the start-up file "StartupFile.cfg"
// has the same format) has 60 lines ended with "\r\n": lines 1..45 the 45 colours qvhuexarr[0..44]
// as signed decimal numbers (0xRRGGBB read as a number) right-aligned in 10 characters, lines
// 46..60 the texts of the rows 0..14. Entries 15..44 are saved and loaded but used nowhere else.
//
// A text is at most 99 characters; reading keeps the first 99 characters of a longer line and
// goes on with the next line. A text is written up to its first line break, so a row text can
// never push the rows after it out of place. Reading applies nothing unless the file has all 60
// lines and 45 colours within 0..0xFFFFFF; the error names the line.

#include "colour-scope/core/frames.h"
#include "colour-scope/core/safe_write.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace colourscope {

inline constexpr int kColourEntries = 45;
inline constexpr int kRowTextMax = 99;
inline constexpr std::int32_t kMaxColour = 0xFFFFFF;  // a colour is 0xRRGGBB, nothing above
inline constexpr const char* kTableAttributesDefault = "TableAttributes.cfg";
inline constexpr const char* kTableAttributesTypes = "*.cfg";
inline constexpr const char* kStartupFile = "StartupFile.cfg";

using RowColours = std::array<std::int32_t, kColourEntries>;  // qvhuexarr
using RowTexts = std::array<std::string, kAnzVec>;

// The built-in colours: 15 row colours, repeated three times.
RowColours DefaultRowColours();

// A row text as it is stored: cut at its first line break and to 99 characters.
std::string StoredRowText(const std::string& text);

std::string TableAttributesText(const RowColours& colours, const RowTexts& texts);

// Replaces the file as a whole.
WriteResult SaveTableAttributesFile(const std::filesystem::path& path, const RowColours& colours,
                                    const RowTexts& texts);

struct TableAttributesLoad {
    bool ok = false;
    std::string error;  // which problem and where, when !ok
    RowColours colours{};
    RowTexts texts;
};

TableAttributesLoad LoadTableAttributesFile(const std::filesystem::path& path);

}  // namespace colourscope
