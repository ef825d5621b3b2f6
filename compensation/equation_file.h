#pragma once
// Equation files ("*.equ", default "equation.equ"), shared by both temperature-compensation
// scopes: polynomial coefficients channel by channel, x^4 first and the constant last, one
// number per line, each right-aligned in a field at least 10 characters wide and written with
// full double precision (17 significant digits), so that a save and a load give back the same
// bits. The reader takes the numbers separated by any white space.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace comp {

inline constexpr const char* kEquationDefaultName = "equation.equ";
inline constexpr int kEquationFieldWidth = 10;
// Ends the message of an equation file that a scope refuses to load: no field has changed.
inline constexpr const char* kNothingLoaded = "\nNothing was loaded.";

struct EquationSaveResult {
    bool ok = false;
    std::string error;  // why not, when !ok
};

// Writes `values`, one per line. The file is replaced as a whole through plat::SafeWriteFile:
// written beside the target first and renamed over it, so a failed write leaves an earlier file
// as it was; a symbolic link is written through to its file, and a target that is not a regular
// file (folder, device, FIFO) is refused.
// Refused (nothing written) for no values or a value that is not finite.
EquationSaveResult SaveEquationFile(const std::filesystem::path& path, std::span<const double> values);

struct EquationLoadResult {
    bool ok = false;
    std::string error;            // why not, when !ok
    std::vector<double> values;   // n numbers: the file's first n, then 0.0 for those it lacks
    std::size_t numbersRead = 0;  // how many came from the file (<= n)
};

// The values that the fields a load fills can hold, both ends included.
struct ValueRange {
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();
};

// Reads the first n numbers of the file; further content is not examined. Fails (values empty)
// when n is 0, the file cannot be opened or read, holds no number at all, or a token before
// the n-th number is not a finite number or lies outside `range`: a value is loaded as the file
// writes it or not at all.
EquationLoadResult LoadEquationFile(const std::filesystem::path& path, std::size_t n, ValueRange range = {});

}  // namespace comp
