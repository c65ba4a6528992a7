#pragma once

#include <string>

namespace draftpen {

// The texts shared by the register screen, the listing and the check
// preview, in code page 437 bytes.
struct ScreenTexts {
    std::string blankLine;
    std::string ruleLine;
    std::string frameTop;
    std::string frameBottom;
    std::string columnHeader;
    std::string columnRule;
    std::string rowTemplate;
    std::string totalsTemplate;
    std::string menuLine;
};

const ScreenTexts& screenTexts();

// The byte of the horizontal line character.
inline constexpr char lineChar = '\xC4';

// A horizontal line of n line characters.
inline std::string lineOf(std::size_t n) { return std::string(n, lineChar); }

}  // namespace draftpen
