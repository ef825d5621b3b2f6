#pragma once
// Writing the colour scope's files. A whole file is replaced through the platform's safe write
// (temporary file beside the target, flushed, renamed over it: a failed save leaves the earlier
// file as it was; links are followed, what is not a regular file is refused); an append finds its
// file by the same rules. The error text names the file for the technician.

#include <filesystem>
#include <string>
#include <string_view>

namespace colourscope {

struct WriteResult {
    bool ok = false;
    std::string error;  // why not, when !ok
};

WriteResult SafeWriteFile(const std::filesystem::path& path, std::string_view content);

// Appends `content` to a file, creating it when missing. For the record file, which grows line by
// line and is never rewritten. A file that is empty when the append starts (new, or emptied since)
// gets `header` first, in the same write, so that its first line is always the header. All of it
// or none of it: a write that fails part way is cut away again, so the file keeps ending where it
// ended.
WriteResult AppendToFile(const std::filesystem::path& path, std::string_view content,
                         std::string_view header = {});

}  // namespace colourscope
