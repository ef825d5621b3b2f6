// A small file system that only one test sees: a child process with a mount namespace of its own
// mounts a tmpfs and runs the test's work there (root only), so nothing outside the child sees it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Mounts a tmpfs with `options` at `at` in a child process of its own mount namespace, runs `work`
// there and gives back the text it returns. nullopt when this machine gives no such mount or `work`
// returns nullopt (the caller skips); a child that fails otherwise also fails the test.
inline std::optional<std::string> InOwnMount(const std::filesystem::path& at, const char* options,
                                             const std::function<std::optional<std::string>()>& work) {
    constexpr int kNoMount = 77;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe";
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "no child process";
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0)
            ::_exit(kNoMount);
        const std::optional<std::string> texts = work();
        if (!texts) ::_exit(kNoMount);
        const bool written =
            ::write(pipeFds[1], texts->data(), texts->size()) == static_cast<ssize_t>(texts->size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string texts;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        texts.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        ADD_FAILURE() << "the child process did not end normally";
        return std::nullopt;
    }
    if (WEXITSTATUS(status) == kNoMount) return std::nullopt;
    if (WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the child process could not report";
        return std::nullopt;
    }
    return texts;
}

}  // namespace testsupport
