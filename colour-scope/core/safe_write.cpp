#include "colour-scope/core/safe_write.h"

#include "platform/files/safewrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace colourscope {

namespace {

namespace fs = std::filesystem;

std::string Failure(const fs::path& path, const std::string& why) {
    return "Can not write file\n" + path.string() + "\n" + why;
}

// The file a path finally names, following symbolic links (also a dangling one, whose target is
// then created). Empty with `why` set when the chain does not end.
fs::path FollowLinks(const fs::path& path, std::string& why) {
    fs::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(p, ec);
        if (ec || st.type() != fs::file_type::symlink) return p;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) {
            why = ec.message();
            return {};
        }
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    why = "too many levels of symbolic links";
    return {};
}

// The target after following links; refuses an existing target that is not a regular file or is
// write-protected.
bool ResolveTarget(const fs::path& path, fs::path& target, std::string& error) {
    if (path.empty()) {
        error = "No file name was given.";
        return false;
    }
    std::string why;
    target = FollowLinks(path, why);
    if (target.empty()) {
        error = Failure(path, why);
        return false;
    }
    std::error_code ec;
    const fs::file_status st = fs::status(target, ec);
    if (!ec && st.type() != fs::file_type::not_found && st.type() != fs::file_type::regular) {
        error = Failure(path, "it is not a regular file");
        return false;
    }
    // No write permission bit at all: write-protected on purpose, also for root, whom the open
    // would let through.
    constexpr fs::perms kAnyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (!ec && st.type() == fs::file_type::regular && (st.permissions() & kAnyWrite) == fs::perms::none) {
        error = Failure(path, "it is write-protected");
        return false;
    }
    return true;
}

// Appends all of `content` to the file open on `fd`, or nothing: a write that breaks off part way
// (disk full, size limit) is cut away again, so that the file still ends where it ended before and
// the next append starts a line of its own. The bytes go straight to the descriptor, past any
// stdio buffer, so that a short write shows here, while the file can still be cut back. 0 or the
// errno of the failure.
int AppendWhole(int fd, std::string_view content) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    const off_t before = st.st_size;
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

WriteResult AppendToFile(const std::filesystem::path& path, std::string_view content) {
    WriteResult r;
    fs::path target;
    if (!ResolveTarget(path, target, r.error)) return r;
    std::FILE* f = std::fopen(target.c_str(), "ab");
    if (f == nullptr) {
        r.error = Failure(path, std::strerror(errno));
        return r;
    }
    int err = AppendWhole(::fileno(f), content);
    if (std::fclose(f) != 0 && err == 0) err = errno != 0 ? errno : EIO;
    if (err != 0) {
        r.error = Failure(path, std::strerror(err));
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace colourscope
