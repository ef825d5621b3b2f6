#pragma once
// The parameter file ("*.ini", default "Parameter.ini"): the 106-word parameter set, one word per
// line as an unsigned decimal number right-aligned in a field of 10 blanks, lines ended with
// "\r\n", no header. Lines 1..16 are the parameter block, then six lines per teach row: its five
// values in table-column order, in the layout of the calculation mode in line 11, then its group.
//
// Reading takes the first 106 lines and applies nothing unless all of them are good: a file that
// cannot be read, has fewer than 106 lines, a line that is not one whole number, a number outside
// 0..65535, or a ring word (power mode, evaluation mode, output mode, trigger, external teach,
// calculation mode, colour groups) outside its ring gives an error naming the line. Leading and
// trailing blanks and either line end are accepted; what follows line 106 is not looked at.

#include "colour-scope/core/frames.h"
#include "colour-scope/core/safe_write.h"

#include <filesystem>
#include <string>

namespace colourscope {

inline constexpr const char* kParameterFileDefault = "Parameter.ini";
inline constexpr const char* kParameterFileTypes = "*.ini";
inline constexpr int kParameterFieldWidth = 10;

// The file's content for a parameter set.
std::string ParameterFileText(const ParaWords& pp);

// Replaces the file as a whole (temporary file beside it, then renamed over it).
WriteResult SaveParameterFile(const std::filesystem::path& path, const ParaWords& pp);

struct ParameterFileLoad {
    bool ok = false;
    std::string error;  // which problem and where, when !ok
    ParaWords words{};  // all 106 words, only when ok
};

ParameterFileLoad LoadParameterFile(const std::filesystem::path& path);

}  // namespace colourscope
