/*
 * Turns platform write outcomes into the colour scope's WriteResult with a message that names the
 * file, and offers a whole-file replace built on plat::SafeWriteFile.
 */
#include "colour-scope/core/safe_write.h"

namespace colourscope {

WriteResult Reported(const std::filesystem::path& path, const plat::SafeWriteResult& written) {
    WriteResult r;
    // The empty-path message takes precedence over whatever reason the platform result carries.
    if (path.empty())
        r.error = "No file name was given.";
    else if (!written.ok())
        r.error = "Can not write file\n" + path.string() + "\n" + written.reason;
    else
        r.ok = true;
    return r;
}

WriteResult SafeWriteFile(const std::filesystem::path& path, std::string_view content) {
    return Reported(path, plat::SafeWriteFile(path, content));
}

}  // namespace colourscope
