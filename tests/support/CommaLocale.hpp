#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace draftpen::test {

// A German locale, whose decimal point is a comma, made with localedef into
// a folder of its own (shared by the test processes of one user), for use
// through LOCPATH. Nothing when this machine cannot make one.
std::optional<std::string> commaLocaleDir();
inline constexpr const char* commaLocaleName = "de_DE.UTF-8";

// Why no comma locale could be made, for the skip message.
std::string commaLocaleTrouble();

// While it lives, the whole test process runs in the comma locale.
class InCommaLocale {
public:
    explicit InCommaLocale(const std::string& dir);
    ~InCommaLocale();
    InCommaLocale(const InCommaLocale&) = delete;
    InCommaLocale& operator=(const InCommaLocale&) = delete;
    bool active() const { return active_; }

private:
    std::string before_;
    bool active_ = false;
};

// In CI a missing comma locale is a failure; elsewhere the test is skipped.
#define DRAFTPEN_NEED_COMMA_LOCALE(dirVar)                                                               \
    const std::optional<std::string> dirVar = ::draftpen::test::commaLocaleDir();                        \
    if (!dirVar) {                                                                                       \
        const char* ci = std::getenv("CI");                                                              \
        if (ci && std::string(ci) == "true")                                                             \
            FAIL() << "CI must test a decimal-comma locale: " << ::draftpen::test::commaLocaleTrouble(); \
        GTEST_SKIP() << "no decimal-comma locale here (" << ::draftpen::test::commaLocaleTrouble()       \
                     << "); tools/deps.sh installs what localedef needs";                                \
    }

}  // namespace draftpen::test
