#pragma once
// Replacing a file as a whole: the content goes into a temporary file beside the target, which is
// flushed to disk and then renamed over the target, so a failed save leaves the earlier file as it
// was. A symbolic link is followed to the file it names (the link stays a link); an existing
// target that is not a regular file (a directory, a device) is refused.
//
// Kept in this one function so that the shared file helper of the platform layer can take its
// place without touching the callers.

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
// line and is never rewritten.
WriteResult AppendToFile(const std::filesystem::path& path, std::string_view content);

}  // namespace colourscope
