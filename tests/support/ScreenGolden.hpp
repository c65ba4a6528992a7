#pragma once

// A whole screen compared with its golden picture: 25 rows of 80 cells in
// code page 437, each row given as it should read (blanks after it are
// implied), rows not given blank. A mismatch names each row that differs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextScreen.hpp"

namespace draftpen::test {

inline ::testing::AssertionResult screenIs(const TextScreen& screen, const std::vector<std::string>& golden) {
    if (golden.size() > static_cast<std::size_t>(TextScreen::rows))
        return ::testing::AssertionFailure() << "a golden screen of " << golden.size() << " rows";
    std::string differences;
    for (int r = 1; r <= TextScreen::rows; ++r) {
        std::string want = static_cast<std::size_t>(r) <= golden.size() ? golden[static_cast<std::size_t>(r - 1)] : "";
        if (want.size() > static_cast<std::size_t>(TextScreen::cols))
            return ::testing::AssertionFailure() << "row " << r << " is over 80 cells";
        want.resize(TextScreen::cols, ' ');
        const std::string got = screen.rowText(r);
        if (got != want) differences += "row " + std::to_string(r) + ":\n  got  [" + got + "]\n  want [" + want + "]\n";
    }
    if (differences.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences;
}

}  // namespace draftpen::test
