/*
 * Keeps one process-wide table that maps small positive handles to open stdio streams, and every
 * other function here looks its handle up in it. OpenFile opens the file with POSIX open so that
 * it can create, truncate or append and set close-on-exec, then refuses folders and wraps the
 * descriptor in a FILE under the lowest free handle. CloseFile takes the entry out again.
 * ReadLine, WriteLine, WriteFile and ReadFile act on the stream, and the two writers flush on
 * every call.
 */
#include "platform/files/fileio.h"

#include <cstdio>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Function-local static: built at first use. Handles are never 0 or negative.
std::map<int, FILE*>& openFiles() {
    static std::map<int, FILE*> files;
    return files;
}

FILE* fileOf(int handle) {
    const auto it = openFiles().find(handle);
    return it == openFiles().end() ? nullptr : it->second;
}

// The map is sorted by handle, so the walk stops at the first gap. Examples: handles 1,2,4 give 3;
// 1,2,3 give 4; none gives 1.
int lowestFreeHandle() {
    int h = 1;
    for (const auto& entry : openFiles()) {
        if (entry.first != h) break;
        ++h;
    }
    return h;
}

}  // namespace

int OpenFile(const std::string& path, int mode, int action, int type) {
    if (path.empty()) return kFileOpenError;
    if (type != VAL_BINARY && type != VAL_ASCII) return kFileOpenError;
    if (action != VAL_TRUNCATE && action != VAL_APPEND && action != VAL_OPEN_AS_IS) return kFileOpenError;

    int flags = 0;
    const char* stdioMode = nullptr;
    switch (mode) {
        case VAL_READ_ONLY:
            flags = O_RDONLY;
            stdioMode = "rb";
            break;
        case VAL_WRITE_ONLY:
            flags = O_WRONLY | O_CREAT;
            // fdopen's "w" does not truncate a descriptor that is already open, so only O_TRUNC
            // empties the file and VAL_OPEN_AS_IS keeps its contents.
            stdioMode = (action == VAL_APPEND) ? "ab" : "wb";
            break;
        case VAL_READ_WRITE:
            flags = O_RDWR | O_CREAT;
            stdioMode = (action == VAL_APPEND) ? "a+b" : "r+b";
            break;
        default:
            return kFileOpenError;
    }
    // For read-only the action is validated but ignored, and neither O_TRUNC nor O_APPEND is
    // added.
    if (mode != VAL_READ_ONLY) {
        if (action == VAL_TRUNCATE) flags |= O_TRUNC;
        if (action == VAL_APPEND) flags |= O_APPEND;
    }
    flags |= O_CLOEXEC;

    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return kFileOpenError;
    struct stat st {};
    // open can open a folder read-only, so fstat is what rejects it.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return kFileOpenError;
    }
    FILE* f = ::fdopen(fd, stdioMode);
    if (f == nullptr) {
        ::close(fd);
        return kFileOpenError;
    }
    // A handle is taken only after every step has succeeded, and each failure closes the
    // descriptor.
    const int h = lowestFreeHandle();
    openFiles()[h] = f;
    return h;
}

int CloseFile(int handle) {
    FILE* f = fileOf(handle);
    if (f == nullptr) return kFileBadArgument;
    // The entry goes before fclose, so the handle is free again even when fclose reports an error.
    openFiles().erase(handle);
    return std::fclose(f) == 0 ? kFileOk : kFileIoError;
}

int ReadLine(int handle, char* buf, int maxChars) {
    FILE* f = fileOf(handle);
    if (f == nullptr || buf == nullptr || maxChars < 0) return kReadLineError;

    int copied = 0;
    bool any = false;        // anything read for this line (a character or its line end)
    bool pendingCr = false;  // a '\r' seen but not yet known to be part of "\r\n"
    // Characters past maxChars are dropped, but the loop reads on to the line end, so the rest of
    // the line is skipped.
    auto keep = [&](char c) {
        if (copied < maxChars) buf[copied++] = c;
    };
    for (;;) {
        const int c = std::getc(f);
        if (c == EOF) {
            if (std::ferror(f)) {
                buf[copied] = '\0';
                return kReadLineError;
            }
            if (pendingCr) keep('\r');  // a lone '\r' at the very end is data
            break;
        }
        any = true;
        // Example: "ab\r\n" gives 2 characters, while "a\rb\n" gives 3, the '\r' included.
        if (c == '\n') break;  // "\n", or "\r\n" when a '\r' is pending: the line end
        if (pendingCr) {
            keep('\r');  // the '\r' was not followed by '\n': it belongs to the line
            pendingCr = false;
        }
        if (c == '\r') {
            pendingCr = true;
            continue;
        }
        keep(static_cast<char>(c));
    }
    buf[copied] = '\0';
    // Only EOF before any byte means no line. A last line without a line end still counts, and an
    // empty line returns 0.
    if (!any) return kReadLineEof;
    return copied;
}

int WriteLine(int handle, const char* buf, int count) {
    FILE* f = fileOf(handle);
    if (f == nullptr) return kFileBadArgument;
    // Count -1 with a null buffer writes just the "\n".
    if (count == -1) count = (buf == nullptr) ? 0 : static_cast<int>(std::strlen(buf));
    if (count < 0 || (count > 0 && buf == nullptr)) return kFileBadArgument;
    if (count > 0 && std::fwrite(buf, 1, static_cast<size_t>(count), f) != static_cast<size_t>(count))
        return kFileIoError;
    if (std::fputc('\n', f) == EOF) return kFileIoError;
    if (std::fflush(f) != 0) return kFileIoError;
    return count + 1;
}

int WriteFile(int handle, const char* buf, long count) {
    FILE* f = fileOf(handle);
    if (f == nullptr) return kFileBadArgument;
    if (count == -1) count = (buf == nullptr) ? 0 : static_cast<long>(std::strlen(buf));
    if (count < 0 || (count > 0 && buf == nullptr)) return kFileBadArgument;
    if (count > 0 && std::fwrite(buf, 1, static_cast<size_t>(count), f) != static_cast<size_t>(count))
        return kFileIoError;
    if (std::fflush(f) != 0) return kFileIoError;
    return static_cast<int>(count);
}

long ReadFile(int handle, char* buf, long count) {
    FILE* f = fileOf(handle);
    if (f == nullptr || count < 0 || (count > 0 && buf == nullptr)) return kFileBadArgument;
    if (count == 0) return 0;
    const size_t n = std::fread(buf, 1, static_cast<size_t>(count), f);
    // Bytes read before an error are still returned. 0 with no error is end of file.
    if (n == 0 && std::ferror(f)) return kFileIoError;
    return static_cast<long>(n);
}

}  // namespace plat
