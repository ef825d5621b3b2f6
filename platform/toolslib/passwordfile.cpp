/*
 * Stores and checks a password as a libsodium hash string on the first line of a file.
 * PasswordFile_Write hashes with the interactive limits and hands the line to SafeWriteFile with
 * mode 0600. PasswordFile_Verify reads that line back through ReadHash, checks its prefix and lets
 * libsodium compare. PasswordFile_EnsureExists writes the default only when stat finds nothing at
 * the path. Write and Verify first call Ready, which starts libsodium once per process.
 */
#include "platform/toolslib/passwordfile.h"

#include "platform/files/safewrite.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include <utility>

namespace plat {

namespace {

bool Ready() {
    // The static local runs sodium_init once, with thread-safe initialization, and later calls
    // reuse the stored result, so a failed start is not retried.
    static const int init = sodium_init();  // 0 first time, 1 when already done, -1 on failure
    return init >= 0;
}

// The hash line of the file, without its line end; empty when the file cannot be read.
int ReadHash(const std::string& path, char (&hash)[crypto_pwhash_STRBYTES]) {
    std::memset(hash, 0, sizeof hash);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return PwFile_NoFile;
    // Two bytes beyond the hash array leave room for a full hash plus CR LF; reading stops when
    // the buffer is full.
    char buf[crypto_pwhash_STRBYTES + 2] = {};
    std::size_t got = 0;
    while (got < sizeof buf) {
        const ssize_t r = ::read(fd, buf + got, sizeof buf - got);
        if (r < 0) {
            ::close(fd);
            return PwFile_NoFile;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    std::size_t len = 0;
    while (len < got && buf[len] != '\n' && buf[len] != '\r' && buf[len] != '\0')
        ++len;
    // An empty first line counts as damaged, and so does a line that fills the whole array,
    // because no NUL would fit; the memset above ends every accepted hash with NUL.
    if (len == 0 || len >= sizeof hash) return PwFile_Damaged;
    std::memcpy(hash, buf, len);
    return PwFile_Ok;
}

bool ValidPassword(std::string_view pw) {
    return !pw.empty() && pw.size() <= kPasswordMaxLength;
}

}  // namespace

int PasswordFile_Write(const std::string& path, std::string_view password, std::string* why) {
    auto failed = [why](int result, std::string reason) {
        if (why) *why = std::move(reason);
        return result;
    };
    if (!ValidPassword(password))
        return failed(PwFile_InvalidPassword,
                      "A password has 1 to " + std::to_string(kPasswordMaxLength) + " characters.");
    if (!Ready()) return failed(PwFile_CryptoFailed, "The password library cannot be started.");
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return failed(PwFile_CryptoFailed, "The password cannot be hashed (out of memory?).");
    // Readable by its owner only, from the temporary file's creation on.
    SafeWriteOptions options;
    options.permissions = 0600;
    const std::string line = std::string(hash) + "\n";
    if (SafeWriteResult r = SafeWriteFile(path, line, options); !r)
        return failed(PwFile_CannotWrite, std::move(r.reason));
    return PwFile_Ok;
}

int PasswordFile_Verify(const std::string& path, std::string_view candidate) {
    if (!Ready()) return PwFile_CryptoFailed;
    char hash[crypto_pwhash_STRBYTES];
    if (const int r = ReadHash(path, hash); r < 0) return r;
    // Besides the library's default prefix, Argon2i strings are accepted; "$argon2id$..." does not
    // match "$argon2i$" because its ninth byte is 'd', so it passes only through the first test.
    if (std::strncmp(hash, crypto_pwhash_STRPREFIX, std::strlen(crypto_pwhash_STRPREFIX)) != 0 &&
        std::strncmp(hash, "$argon2i$", 9) != 0)
        return PwFile_Damaged;
    // An empty or overlong candidate is reported as no match without being hashed.
    if (!ValidPassword(candidate)) return PwFile_Ok;
    return crypto_pwhash_str_verify(hash, candidate.data(), candidate.size()) == 0 ? PwFile_Match : PwFile_Ok;
}

int PasswordFile_EnsureExists(const std::string& path, std::string_view defaultPassword) {
    struct stat st {};
    // Any successful stat counts as present, even a directory or a damaged file, and gives 0.
    if (::stat(path.c_str(), &st) == 0) return 0;
    const int r = PasswordFile_Write(path, defaultPassword);
    return r < 0 ? r : 1;
}

}  // namespace plat
