// Safe replacement of a whole file: the one way every program of this system saves a file that
// must never be left half written (backups, equation files, INI files, the password file, ...).
//
//     std::string why;
//     if (!plat::SafeWriteFile(path, bytes, why))
//         MessagePopup("ATTENTION!", "Could not write File:\n" + path + "\n" + why);
//
// What it does, in this order:
//   1. Finds the file the path names. A symbolic link is followed to the file it points to, through
//      chains of links (at most 40 on the whole path), a relative link read from the link's own
//      folder. The link itself is never replaced: the file it points to gets the new content and
//      the link stays a link. A link that points to nothing (dangling) is followed as well and the
//      file it names is created, as any ordinary write through that link would do; its folder must
//      exist. This holds for a link anywhere on the path, a folder of it as well as the file, and
//      for the links met inside what a link says.
//      A link in a sticky, world-writable folder (such as /tmp) that belongs neither to us nor to
//      the folder's owner is not followed, wherever on the path it is met (the kernel's own rule
//      for such links, kept here whether the kernel keeps it or not).
//   2. Refuses a file that exists and is not a regular file: a folder, a device node (/dev/full,
//      a serial port, ...), a FIFO or a socket is left as it is and nothing is written.
//   3. Refuses an existing file that we may not write to (write-protected, read-only file system),
//      and a missing file whose folder does not exist or does not let us create files. A file
//      without any write permission bit counts as write-protected whoever runs the program, root
//      included.
//   4. Writes the bytes into a new temporary file beside that file (same folder, so the rename
//      below is atomic and never crosses file systems), flushes it to the disk (fsync) and closes
//      it. An existing file's permission bits and, where allowed, owner and group are carried over
//      to the new file; a new file gets 0666 less the umask (or `permissions`, see the options).
//   5. Renames the temporary file over the target: readers see either the old or the whole new
//      file, never a part. Then the folder is flushed (best effort).
// Any failure on the way (write, fsync, close, rename, ...) returns failure; the temporary file is
// then removed and the target is left exactly as it was. Success is returned only when the rename
// has been done.
//
// Temporary names are `tempPrefix` N `tempSuffix` for N = 0, 1, ... 999, the first that does not
// exist (created with O_EXCL, so an existing file of that name is never touched). Without a prefix
// the target's own name and a point are used ("EEPROM_Backup.dat.0.tmp").
//
// AppendToFile, for the one kind of file that grows instead, finds its file by steps 1 to 3 as well.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

enum class SafeWriteError {
    None = 0,
    InvalidPath,        // empty path, or too many symbolic links (a loop)
    LinkNotFollowed,    // a link in a shared sticky folder that belongs to someone else
    NotRegularFile,     // the target is a folder, device, FIFO or socket: left as it is
    TargetNotWritable,  // write-protected file, missing folder, folder that refuses new files, ...
    CannotCreateTemp,   // the temporary file cannot be created in the target's folder
    NoFreeTempName,     // all 1000 temporary names exist
    WriteFailed,        // writing, flushing or closing the temporary file failed (disk full, ...)
    CannotReplace,      // renaming the temporary file onto the target failed
};

struct SafeWriteOptions {
    // Name of the temporary file: tempPrefix + N + tempSuffix (see above). Empty prefix: the
    // target's name and a point, with the suffix ".tmp" when the suffix is empty too.
    std::string tempPrefix;
    std::string tempSuffix;
    // -1: an existing file keeps its permission bits, a new one gets 0666 less the umask.
    // Otherwise the file gets exactly these bits (e.g. 0600 for a file only its owner may read);
    // the temporary file has them from its creation on.
    int permissions = -1;
};

struct SafeWriteResult {
    SafeWriteError error = SafeWriteError::None;
    int sysError = 0;  // errno of the call that failed, 0 when none
    // Why it failed, one or two sentences for the user, without the path (callers show the path
    // in their own text); empty on success.
    std::string reason;
    // The regular file that was (or was to be) written: the path with every symbolic link on it
    // replaced by what it leads to. Empty when the path could not be followed.
    std::filesystem::path target;

    bool ok() const { return error == SafeWriteError::None; }
    explicit operator bool() const { return ok(); }
};

// Replaces the file `path` (or, through symbolic links, the file it points to) with `bytes` as
// described at the top of this file.
SafeWriteResult SafeWriteFile(const std::filesystem::path& path, std::string_view bytes,
                              const SafeWriteOptions& options = {});

// The same with the default options: true on success; on failure false and `reason` gets the
// text of SafeWriteResult::reason.
bool SafeWriteFile(const std::filesystem::path& path, std::string_view bytes, std::string& reason);

// Steps 1 to 3 alone, for a writer that changes a file in place (an append) and must follow links
// by the same rule: on success `target` is the regular file to write (it may not exist yet; its
// folder lets us create it), else the error and reason say why not, as SafeWriteFile would.
// Nothing is written. Open the target with O_NOFOLLOW, so that a link that took its place since is
// not followed after all.
SafeWriteResult FindWriteTarget(const std::filesystem::path& path);

// Appends `bytes` to the file `path` leads to, creating it when missing: for a file that grows line
// by line and is never rewritten (the colour scope's record file). Links are followed and targets
// refused as in steps 1 to 3; the bytes go into the file itself, not through a temporary file.
// - A file that is empty when the append starts (new, or emptied since) gets `header` first, in the
//   same write, so that its first line is always the header.
// - The bytes start a line of their own: a file whose last line has no line end (left so by someone
//   else) gets one first, in the same write: the line end that `bytes` end with ("\r\n", else
//   "\n"), or the "\n" that a last lone "\r" lacks. A file we may write but not read is appended
//   to as it is.
// - All of it or none of it: a write that fails part way is cut away again, so that a file that was
//   there keeps ending where it ended, and a file that the append created is removed again.
// On failure `error` is TargetNotWritable when the file cannot be opened, NotRegularFile when what
// was opened is no regular file, WriteFailed when writing failed; `reason` words each cause as
// SafeWriteFile does ("Writing failed (disk full?): ..." for a full disk).
SafeWriteResult AppendToFile(const std::filesystem::path& path, std::string_view bytes,
                             std::string_view header = {});

}  // namespace plat
