#include "colour-scope/core/safe_write.h"

#include "platform/files/safewrite.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace colourscope {

namespace {

namespace fs = std::filesystem;

std::string Failure(const fs::path& path, const std::string& why) {
    return "Can not write file\n" + path.string() + "\n" + why;
}

// Appends all of `content` to the file open on `fd`, which is `before` bytes long, or nothing: a
// write that breaks off part way (disk full, size limit) is cut away again, so that the file still
// ends where it ended before and the next append starts a line of its own. The bytes go straight to
// the descriptor, past any stdio buffer, so that a short write shows here, while the file can still
// be cut back. 0 or the errno of the failure.
int AppendWhole(int fd, off_t before, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int err = n < 0 ? errno : EIO;
        if (done > 0) (void)::ftruncate(fd, before);
        return err;
    }
    return 0;
}

}  // namespace

WriteResult SafeWriteFile(const std::filesystem::path& path, std::string_view content) {
    WriteResult r;
    if (path.empty()) {
        r.error = "No file name was given.";
        return r;
    }
    const plat::SafeWriteResult w = plat::SafeWriteFile(path, content);
    if (!w.ok()) {
        r.error = Failure(path, w.reason);
        return r;
    }
    r.ok = true;
    return r;
}

WriteResult AppendToFile(const std::filesystem::path& path, std::string_view content,
                         std::string_view header) {
    WriteResult r;
    if (path.empty()) {
        r.error = "No file name was given.";
        return r;
    }
    // Links are followed by the safe write's rule, and the file they lead to is opened without
    // following a link again.
    const plat::SafeWriteResult found = plat::FindWriteTarget(path);
    if (!found.ok()) {
        r.error = Failure(path, found.reason);
        return r;
    }
    const int fd = ::open(found.target.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        r.error = Failure(path, std::strerror(errno));
        return r;
    }
    int err = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        err = errno;
    } else if (!S_ISREG(st.st_mode)) {
        err = EINVAL;
        r.error = Failure(path, "It is not a regular file; it was left as it is and nothing was written.");
    } else if (st.st_size == 0 && !header.empty()) {
        std::string whole(header);
        whole.append(content);
        err = AppendWhole(fd, st.st_size, whole);
    } else {
        err = AppendWhole(fd, st.st_size, content);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        if (r.error.empty()) r.error = Failure(path, std::strerror(err));
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace colourscope
