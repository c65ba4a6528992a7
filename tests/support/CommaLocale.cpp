#include "support/CommaLocale.hpp"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace draftpen::test {
namespace {

std::string trouble;

bool hasCommaPoint(const std::string& dir) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* oldPath = std::getenv("LOCPATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("LOCPATH", dir.c_str(), 1);
    bool comma = false;
    if (std::setlocale(LC_ALL, commaLocaleName)) comma = std::string(std::localeconv()->decimal_point) == ",";
    std::setlocale(LC_ALL, before.c_str());
    if (oldPath)
        ::setenv("LOCPATH", saved.c_str(), 1);
    else
        ::unsetenv("LOCPATH");
    return comma;
}

std::optional<std::string> make() {
    namespace fs = std::filesystem;
    const fs::path shared = fs::temp_directory_path() / ("draftpen-locale-" + std::to_string(::getuid()));
    // The C library remembers a locale it failed to find for the rest of the
    // process, so a folder is only tried once it holds the locale.
    std::error_code ec;
    if (fs::exists(shared / commaLocaleName, ec)) {
        if (hasCommaPoint(shared.string())) return shared.string();
        trouble = "the locale folder " + shared.string() + " is unusable";
        return std::nullopt;
    }
    // Made beside the shared folder and moved in whole, so a test running
    // at the same time never sees half a locale.
    const fs::path mine = shared.string() + "." + std::to_string(::getpid());
    fs::remove_all(mine, ec);
    fs::create_directories(mine, ec);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (mine / commaLocaleName).string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (!hasCommaPoint(mine.string())) {
        trouble = "localedef -i de_DE -f UTF-8 gave status " + std::to_string(status) + " and no usable locale";
        fs::remove_all(mine, ec);
        return std::nullopt;
    }
    fs::rename(mine, shared, ec);
    if (ec) {
        fs::remove_all(mine, ec);  // another test was first
        if (!hasCommaPoint(shared.string())) {
            trouble = "the locale folder " + shared.string() + " is unusable";
            return std::nullopt;
        }
    }
    return shared.string();
}

}  // namespace

std::optional<std::string> commaLocaleDir() {
    static const std::optional<std::string> dir = make();
    return dir;
}

std::string commaLocaleTrouble() { return trouble; }

InCommaLocale::InCommaLocale(const std::string& dir) : before_(std::setlocale(LC_ALL, nullptr)) {
    ::setenv("LOCPATH", dir.c_str(), 1);
    active_ =
        std::setlocale(LC_ALL, commaLocaleName) != nullptr && std::string(std::localeconv()->decimal_point) == ",";
}

InCommaLocale::~InCommaLocale() {
    std::setlocale(LC_ALL, before_.c_str());
    ::unsetenv("LOCPATH");
}

}  // namespace draftpen::test
