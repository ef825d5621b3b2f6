#pragma once
// Writing the colour scope's files. A whole file is replaced through the platform's safe write
// (temporary file beside the target, flushed, renamed over it: a failed save leaves the earlier
// file as it was; links are followed, what is not a regular file is refused); the record file grows
// through the platform's append, which finds its file by the same rules. The error text names the
// file for the technician.

#include "platform/files/safewrite.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace colourscope {

struct WriteResult {
    bool ok = false;
    std::string error;  // why not, when !ok
};

WriteResult SafeWriteFile(const std::filesystem::path& path, std::string_view content);

// The outcome of a platform write to `path` (plat::SafeWriteFile, plat::AppendToFile) in the colour
// scope's words: the reason under the file's name.
WriteResult Reported(const std::filesystem::path& path, const plat::SafeWriteResult& written);

}  // namespace colourscope
