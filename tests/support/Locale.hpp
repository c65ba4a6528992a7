#pragma once

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace draftpen::test {

// The character encoding of a locale for as long as it lives, then the one
// before it again.
class CharacterLocale {
public:
    explicit CharacterLocale(const char* name) {
        const char* was = std::setlocale(LC_CTYPE, nullptr);
        before_ = was ? was : "C";
        ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
        EXPECT_TRUE(ok_) << "the locale " << name << " is not available";
    }
    ~CharacterLocale() { std::setlocale(LC_CTYPE, before_.c_str()); }
    CharacterLocale(const CharacterLocale&) = delete;
    CharacterLocale& operator=(const CharacterLocale&) = delete;
    bool ok() const { return ok_; }

private:
    std::string before_;
    bool ok_ = false;
};

}  // namespace draftpen::test
