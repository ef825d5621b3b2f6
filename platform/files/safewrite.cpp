// Safe replacement of a whole file (see safewrite.h).
#include "platform/files/safewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;              // as the kernel's own limit for a path
constexpr int kTempNames = 1000;           // N = 0 .. 999
constexpr std::size_t kMaxTempBase = 200;  // keeps "<name>.<N>.tmp" within a file name's 255 bytes

SafeWriteResult Failure(SafeWriteError error, int sysError, std::string reason, fs::path target = {}) {
    SafeWriteResult r;
    r.error = error;
    r.sysError = sysError;
    r.reason = std::move(reason);
    r.target = std::move(target);
    return r;
}

std::string SysText(int err) {
    return std::strerror(err);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

fs::path FolderOf(const fs::path& p) {
    return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// The text a symbolic link holds.
bool ReadLinkText(const fs::path& link, std::size_t sizeHint, std::string& text, int& err) {
    std::vector<char> buf(sizeHint + 2 > 256 ? sizeHint + 2 : 256);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
        if (n < 0) {
            err = errno;
            return false;
        }
        if (static_cast<std::size_t>(n) < buf.size()) {
            text.assign(buf.data(), static_cast<std::size_t>(n));
            return true;
        }
        if (buf.size() > 65536) {
            err = ENAMETOOLONG;
            return false;
        }
        buf.resize(buf.size() * 2);  // the link grew since lstat
    }
}

// A link that the kernel would not follow for us either: it lies in the sticky, world-writable
// folder `folder`, and neither we nor the folder's owner own it.
bool ProtectedLink(const fs::path& folder, const struct stat& linkStat) {
    struct stat dir {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return false;
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return shared && linkStat.st_uid != ::geteuid() && linkStat.st_uid != dir.st_uid;
}

// The folder above `done`, a path without links in it ("" is the working folder).
fs::path Up(const fs::path& done) {
    if (done.empty() || done.filename() == "..") return done / "..";
    if (done == done.root_path()) return done;
    return done.parent_path();
}

struct Resolved {
    fs::path path;
    bool exists = false;
    struct stat st {};
};

// Finds the file `path` names, which may not exist, the way the kernel walks a path: name by name
// from the start, each symbolic link met on the way (in a folder part as well as at the end, and
// within what a link says) replaced by what it says, read from the link's own folder. Each of these
// links must pass the rule for links in shared folders. `out.path` holds no link then: the folders
// and the file that were found, or, for a name that does not exist, the rest of the path as given.
SafeWriteResult Resolve(const fs::path& path, Resolved& out) {
    // `done` is the way found so far, `ahead` the names still to go, the next one last.
    fs::path done = path.root_path();
    std::vector<fs::path> ahead;
    for (const fs::path& name : path.relative_path())
        ahead.push_back(name);
    std::reverse(ahead.begin(), ahead.end());
    // A path that ends in a separator names a folder: no file to write.
    bool folderOnly = !path.empty() && !path.has_filename() && path.has_relative_path();
    int hops = 0;
    while (!ahead.empty()) {
        const fs::path name = std::move(ahead.back());
        ahead.pop_back();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            done = Up(done);
            continue;
        }
        const fs::path next = done / name;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            const int err = errno;
            if (err != ENOENT)
                return Failure(SafeWriteError::TargetNotWritable, err,
                               "The file cannot be reached: " + SysText(err) + ".");
            // Not there: the file to create, or a missing folder that the check below reports.
            out.path = next;
            while (!ahead.empty()) {
                out.path /= ahead.back();
                ahead.pop_back();
            }
            if (folderOnly) out.path /= "";
            out.exists = false;
            return {};
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!ahead.empty() && !S_ISDIR(st.st_mode))
                return Failure(SafeWriteError::TargetNotWritable, ENOTDIR,
                               "The file cannot be reached: " + SysText(ENOTDIR) + ".");
            done = next;
            continue;
        }
        if (++hops > kMaxLinks)
            return Failure(SafeWriteError::InvalidPath, ELOOP,
                           "Too many symbolic links lead to the file (a loop?); nothing was written.");
        if (ProtectedLink(done, st)) {
            // The path's own last name is the link: the file itself is the link not followed.
            const bool theFileItself = hops == 1 && ahead.empty();
            return Failure(SafeWriteError::LinkNotFollowed, EACCES,
                           theFileItself
                               ? "The file is a symbolic link in a shared folder that belongs to someone "
                                 "else; it is not followed and nothing was written."
                               : "The way to the file leads through " + next.string() +
                                     ", a symbolic link in a shared folder that belongs to someone "
                                     "else; it is not followed and nothing was written.");
        }
        std::string text;
        int err = 0;
        if (!ReadLinkText(next, static_cast<std::size_t>(st.st_size), text, err))
            return Failure(SafeWriteError::TargetNotWritable, err,
                           "The symbolic link cannot be read: " + SysText(err) + ".");
        const fs::path said(text);
        if (said.empty())
            return Failure(SafeWriteError::TargetNotWritable, ENOENT,
                           "The file cannot be reached: " + SysText(ENOENT) + ".");
        // What the link says comes next, from the link's own folder or from the root.
        if (said.has_root_path()) done = said.root_path();
        if (ahead.empty() && !said.has_filename() && said.has_relative_path()) folderOnly = true;
        std::vector<fs::path> names;
        for (const fs::path& n : said.relative_path())
            names.push_back(n);
        ahead.insert(ahead.end(), names.rbegin(), names.rend());
    }
    // What the walk came to ("." or "/" for nothing else, a folder after ".."), seen anew.
    out.path = done.empty() ? fs::path(".") : done;
    if (::lstat(out.path.c_str(), &out.st) != 0) {
        const int err = errno;
        return Failure(SafeWriteError::TargetNotWritable, err,
                       "The file cannot be reached: " + SysText(err) + ".");
    }
    if (folderOnly && !S_ISDIR(out.st.st_mode))
        return Failure(SafeWriteError::TargetNotWritable, ENOTDIR,
                       "The file cannot be reached: " + SysText(ENOTDIR) + ".");
    out.exists = true;
    return {};
}

bool WriteAll(int fd, std::string_view bytes, int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string TempName(const fs::path& target, const SafeWriteOptions& options, int n) {
    if (!options.tempPrefix.empty()) return options.tempPrefix + std::to_string(n) + options.tempSuffix;
    std::string base = target.filename().string();
    if (base.size() > kMaxTempBase) base.resize(kMaxTempBase);
    return base + "." + std::to_string(n) + (options.tempSuffix.empty() ? ".tmp" : options.tempSuffix);
}

// Steps 1 to 3 of the safe write: the file `path` leads to, which must be a regular file we may
// write or a file we may create. `target.st` is then the stat of the file as it was opened for the
// check.
SafeWriteResult CheckTarget(const fs::path& path, Resolved& target) {
    if (path.empty()) return Failure(SafeWriteError::InvalidPath, EINVAL, "No file name was given.");

    if (SafeWriteResult r = Resolve(path, target); !r) return r;
    const fs::path& file = target.path;
    auto fail = [&file](SafeWriteError e, int err, std::string reason) {
        return Failure(e, err, std::move(reason), file);
    };

    // What is there now must be a regular file we may write, or nothing in a folder we may write.
    if (target.exists) {
        if (!S_ISREG(target.st.st_mode))
            return fail(SafeWriteError::NotRegularFile, EINVAL,
                        std::string("It is ") + KindOf(target.st.st_mode) +
                            ", not a regular file; it was left as it is and nothing was written.");
        // O_NONBLOCK: should a FIFO have taken the file's place meanwhile, the open must not hang.
        const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            return fail(SafeWriteError::TargetNotWritable, err,
                        "The file cannot be written (write-protected?): " + SysText(err) + ".");
        }
        struct stat now {};
        const bool regular = ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode);
        ::close(fd);
        if (!regular)
            return fail(SafeWriteError::NotRegularFile, EINVAL,
                        "It is not a regular file; it was left as it is and nothing was written.");
        // A file nobody may write to is write-protected on purpose, also for a process that the
        // open above lets through whatever the permission bits say (root).
        if ((now.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return fail(SafeWriteError::TargetNotWritable, EACCES,
                        "The file cannot be written (write-protected?): " + SysText(EACCES) + ".");
        target.st = now;
    } else {
        const fs::path folder = FolderOf(file);
        struct stat dir {};
        const int found = ::stat(folder.c_str(), &dir);
        if (found != 0 || !S_ISDIR(dir.st_mode)) {
            const int err = found != 0 ? errno : ENOTDIR;
            return fail(SafeWriteError::TargetNotWritable, err,
                        "The folder " + folder.string() + " does not exist.");
        }
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
            const int err = errno;
            return fail(
                SafeWriteError::TargetNotWritable, err,
                "No file can be created in the folder " + folder.string() + ": " + SysText(err) + ".");
        }
    }
    SafeWriteResult ok;
    ok.target = file;
    return ok;
}

// Appends all of `bytes` to the file open on `fd`, which is `before` bytes long, or nothing: a write
// that breaks off part way (disk full, size limit) is cut away again, so that the file still ends
// where it ended before and the next append starts a line of its own. The bytes go straight to the
// descriptor, past any stdio buffer, so that a short write shows here, while the file can still be
// cut back. 0 or the errno of the failure.
int AppendWhole(int fd, off_t before, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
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

// Opens `file` to append to it, creating it when missing; `created` tells whether this open made
// it, or, when it fails, whether making it failed. For reading as well, so that the file's last
// byte can be seen; a file we may write but not read is opened for writing alone. -1 (errno set)
// when it cannot be opened.
int OpenForAppend(const fs::path& file, bool& created) {
    constexpr int kFlags = O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0666);
        created = fd >= 0 || errno != EEXIST;
        if (created) return fd;
        fd = ::open(file.c_str(), O_RDWR | kFlags);
        if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_WRONLY | kFlags);
        if (fd >= 0 || errno != ENOENT) return fd;
        // Removed between the two opens: once more.
    }
    return -1;
}

// What goes before `bytes` in a file whose last byte is `last`, so that they start a line of their
// own: nothing after a line end, the "\n" that a lone "\r" lacks, else the line end that `bytes`
// end with ("\r\n", or "\n").
std::string_view LineEndAfter(char last, std::string_view bytes) {
    if (last == '\n') return {};
    if (last == '\r' || !bytes.ends_with("\r\n")) return "\n";
    return "\r\n";
}

}  // namespace

SafeWriteResult FindWriteTarget(const fs::path& path) {
    Resolved target;
    return CheckTarget(path, target);
}

SafeWriteResult SafeWriteFile(const fs::path& path, std::string_view bytes, const SafeWriteOptions& options) {
    Resolved target;
    if (SafeWriteResult r = CheckTarget(path, target); !r) return r;
    const fs::path& file = target.path;
    const fs::path folder = FolderOf(file);
    auto fail = [&file](SafeWriteError e, int err, std::string reason) {
        return Failure(e, err, std::move(reason), file);
    };

    // The temporary file, beside the target.
    const bool exactMode = options.permissions >= 0;
    const mode_t createMode = exactMode       ? static_cast<mode_t>(options.permissions & 07777)
                              : target.exists ? 0600
                                              : 0666;
    fs::path temp;
    int fd = -1;
    for (int n = 0; n < kTempNames && fd < 0; ++n) {
        temp = folder / TempName(file, options, n);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) {
            const int err = errno;
            return fail(SafeWriteError::CannotCreateTemp, err,
                        "No temporary file can be created in the folder " + folder.string() + ": " +
                            SysText(err) + ".");
        }
    }
    if (fd < 0)
        return fail(SafeWriteError::NoFreeTempName, EEXIST,
                    "No free temporary file name in the folder " + folder.string() + ".");

    int err = 0;
    SafeWriteError error = SafeWriteError::None;
    std::string reason;
    if (target.exists) {
        // The new file takes the old one's owner (when we may give it) and permission bits.
        if ((target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid()) &&
            ::fchown(fd, target.st.st_uid, target.st.st_gid) != 0) {
            // Not ours to give away: the new file stays ours, as with any editor.
        }
        if (!exactMode && ::fchmod(fd, target.st.st_mode & 07777) != 0) {
            err = errno;
            error = SafeWriteError::WriteFailed;
            reason = "The file's permissions cannot be kept: " + SysText(err) + ".";
        }
    }
    if (exactMode && error == SafeWriteError::None && ::fchmod(fd, createMode) != 0) {
        err = errno;
        error = SafeWriteError::WriteFailed;
        reason = "The file's permissions cannot be set: " + SysText(err) + ".";
    }
    if (error == SafeWriteError::None && (!WriteAll(fd, bytes, err) || ::fsync(fd) != 0)) {
        if (err == 0) err = errno;
        error = SafeWriteError::WriteFailed;
        reason = "Writing failed (disk full?): " + SysText(err) + ".";
    }
    if (::close(fd) != 0 && error == SafeWriteError::None) {
        err = errno;
        error = SafeWriteError::WriteFailed;
        reason = "Writing failed (disk full?): " + SysText(err) + ".";
    }
    if (error == SafeWriteError::None) {
        // Whatever took the target's place meanwhile must still be a regular file (or nothing).
        struct stat now {};
        if (::lstat(file.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
            err = EINVAL;
            error = SafeWriteError::NotRegularFile;
            reason = std::string("It is ") + KindOf(now.st_mode) +
                     ", not a regular file; it was left as it is and nothing was written.";
        } else if (::rename(temp.c_str(), file.c_str()) != 0) {
            err = errno;
            error = SafeWriteError::CannotReplace;
            reason = "The file cannot be replaced: " + SysText(err) + ".";
        }
    }
    if (error != SafeWriteError::None) {
        ::unlink(temp.c_str());
        return fail(error, err, std::move(reason));
    }

    // The rename is only durable once the folder is on the disk too; a folder that cannot be
    // flushed (some file systems refuse it) does not make the write a failure.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    SafeWriteResult ok;
    ok.target = file;
    return ok;
}

SafeWriteResult AppendToFile(const fs::path& path, std::string_view bytes, std::string_view header) {
    // Links are followed by the safe write's rule, and the file they lead to is opened without
    // following a link again.
    SafeWriteResult found = FindWriteTarget(path);
    if (!found) return found;
    const fs::path& file = found.target;
    bool created = false;
    const int fd = OpenForAppend(file, created);
    if (fd < 0) {
        const int err = errno;
        return Failure(SafeWriteError::TargetNotWritable, err,
                       created ? "No file can be created in the folder " + FolderOf(file).string() + ": " +
                                     SysText(err) + "."
                               : "The file cannot be written (write-protected?): " + SysText(err) + ".",
                       file);
    }
    int err = 0;
    SafeWriteError error = SafeWriteError::WriteFailed;
    std::string reason;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known) {
        err = errno;
    } else if (!S_ISREG(st.st_mode)) {
        err = EINVAL;
        error = SafeWriteError::NotRegularFile;
        reason = "It is not a regular file; it was left as it is and nothing was written.";
    } else {
        // All in one write, so that it is cut away as a whole: the header of an empty file, or the
        // line end that the file's last line lacks, then the bytes.
        std::string whole;
        if (st.st_size == 0) {
            whole = header;
        } else {
            char last = '\n';  // a file we may not read is taken as it is
            if (::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
            whole = LineEndAfter(last, bytes);
        }
        whole.append(bytes);
        err = AppendWhole(fd, st.st_size, whole);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) return found;
    // The file this append created goes again (unless something else has taken its name since).
    struct stat now {};
    if (created && ::lstat(file.c_str(), &now) == 0 &&
        (!known || (now.st_dev == st.st_dev && now.st_ino == st.st_ino)))
        ::unlink(file.c_str());
    return Failure(error, err, reason.empty() ? "Writing failed (disk full?): " + SysText(err) + "." : reason,
                   file);
}

bool SafeWriteFile(const fs::path& path, std::string_view bytes, std::string& reason) {
    SafeWriteResult r = SafeWriteFile(path, bytes, SafeWriteOptions{});
    if (r) return true;
    reason = std::move(r.reason);
    return false;
}

}  // namespace plat
