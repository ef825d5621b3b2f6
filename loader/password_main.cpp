// quillmote-password: sets the password of QuillmoteV30's INI editor.
//
//   quillmote-password [program directory]
//
// Asks for the new password twice (nothing is echoed) and writes its hash into the password file
// of the program directory (by default the directory of this command, which is QuillmoteV30's).
// Only the hash is stored.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "loader/quillmote.h"
#include "platform/toolslib/passwordfile.h"
#include "platform/util/utility.h"

namespace {

bool ReadHidden(const char* prompt, std::string& out) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios old{};
    const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    const bool ok = static_cast<bool>(std::getline(std::cin, out));
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fputs("\n", stderr);
    }
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: %s [program directory]\n", argv[0]);
        return 2;
    }
    const std::string dir = argc == 2 ? argv[1] : plat::GetProjectDir();
    const std::string path = plat::JoinPath(dir, quillmote::kPasswordFile);
    std::string first, second;
    if (!ReadHidden("New password: ", first) || !ReadHidden("Repeat it: ", second)) return 1;
    if (first != second) {
        std::fprintf(stderr, "The two entries differ; the password is unchanged.\n");
        return 1;
    }
    if (first.empty() || first.size() > static_cast<std::size_t>(quillmote::kPasswordMax)) {
        std::fprintf(stderr, "A password has 1 to %d characters; the password is unchanged.\n",
                     quillmote::kPasswordMax);
        return 1;
    }
    for (unsigned char c : first) {
        if (c < 0x20 || c > 0x7E) {
            std::fprintf(stderr, "Use printable ASCII characters only; the password is unchanged.\n");
            return 1;
        }
    }
    std::string why;
    const int r = plat::PasswordFile_Write(path, first, &why);
    first.assign(first.size(), '\0');
    second.assign(second.size(), '\0');
    if (r < 0) {
        std::fprintf(stderr, "Cannot write %s; the password is unchanged.\n%s\n", path.c_str(), why.c_str());
        return 1;
    }
    std::fprintf(stderr, "Password changed (%s).\n", path.c_str());
    return 0;
}
