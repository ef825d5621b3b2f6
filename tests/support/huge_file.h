#pragma once
// Huge files for the readers' tests, made cheaply, and a count of what the process has read.

#include <cstdint>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

// A file of `size` zero bytes that takes no room on disk (sparse): `content` first, then zeros.
// False when it could not be made.
inline bool MakeSparseFile(const std::string& path, std::int64_t size, const std::string& content = {}) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ok = ok && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    return ::close(fd) == 0 && ok;
}

// Bytes this process has read through read() and its relatives so far (from /proc/self/io), or
// -1 when the kernel does not say.
inline std::int64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

}  // namespace testsupport
