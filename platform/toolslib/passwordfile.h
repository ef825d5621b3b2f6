// A password kept as a one-way hash in a small file: one line, the text of libsodium's
// crypto_pwhash_str (Argon2id with a random salt). The password itself is never stored.
#pragma once

#include <string>
#include <string_view>

namespace plat {

enum PasswordFileResult : int {
    PwFile_Match = 1,             // PasswordFile_Verify: the candidate is the password
    PwFile_Ok = 0,                // written / no match / already there (see each call)
    PwFile_NoFile = -1,           // the file does not exist or cannot be read
    PwFile_Damaged = -2,          // the file holds no hash this code can check
    PwFile_CannotWrite = -3,      // the file (or its temporary) cannot be written or renamed
    PwFile_CryptoFailed = -4,     // the library could not start or could not hash (out of memory)
    PwFile_InvalidPassword = -5,  // empty, or longer than kPasswordMaxLength
};

inline constexpr std::size_t kPasswordMaxLength = 256;

// Hashes `password` and replaces the file with the hash, readable by the owner only, through
// plat::SafeWriteFile (a temporary file beside it, then renamed; a symbolic link is written
// through, a target that is not a regular file is refused). 0 or a negative result; on failure
// `why`, when given, gets the reason in a sentence for the user (without the path).
int PasswordFile_Write(const std::string& path, std::string_view password, std::string* why = nullptr);
// PwFile_Match when `candidate` is the password whose hash the file holds, PwFile_Ok (0) when it is
// not, negative when the file is missing or damaged. Letter case counts.
int PasswordFile_Verify(const std::string& path, std::string_view candidate);
// Creates the file with the hash of `defaultPassword` when there is none: 1 created, 0 it was
// already there (its content is not checked here), negative on failure.
int PasswordFile_EnsureExists(const std::string& path, std::string_view defaultPassword);

}  // namespace plat
