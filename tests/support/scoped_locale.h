#pragma once
// Runs the test process in a given locale until the end of the scope: the C library's locale, and
// LANG and LC_ALL for programs the test starts. kComma is a locale whose numbers have a decimal
// comma, as on a German machine. Everything is restored at the end of the scope.

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace testsupport {

class ScopedLocale {
  public:
    static constexpr const char* kComma = "de_DE.UTF-8";

    explicit ScopedLocale(const char* name) {
        if (const char* now = std::setlocale(LC_ALL, nullptr)) saved_ = now;
        for (auto& [var, value] : env_) {
            if (const char* v = std::getenv(var)) value = v;
            ::setenv(var, name, 1);
        }
        if (!std::setlocale(LC_ALL, name)) {
            failure_ = std::string("the locale ") + name + " cannot be set: it is not installed" +
                       (name == std::string(kComma)
                            ? " (tools/packages.sh makes it with localedef -i de_DE -f UTF-8 de_DE.UTF-8)"
                            : "");
            return;
        }
        const std::string point = std::localeconv()->decimal_point;
        if (name == std::string(kComma) && point != ",")
            failure_ =
                std::string("the locale ") + name + " has the decimal point \"" + point + "\", not \",\"";
    }
    ~ScopedLocale() {
        if (!saved_.empty()) std::setlocale(LC_ALL, saved_.c_str());
        for (const auto& [var, value] : env_) {
            if (value)
                ::setenv(var, value->c_str(), 1);
            else
                ::unsetenv(var);
        }
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // Empty when the locale is in force, else why it is not (the test fails with this text).
    const std::string& failure() const { return failure_; }

  private:
    std::string saved_;
    std::pair<const char*, std::optional<std::string>> env_[2] = {{"LANG", std::nullopt},
                                                                  {"LC_ALL", std::nullopt}};
    std::string failure_;
};

}  // namespace testsupport
