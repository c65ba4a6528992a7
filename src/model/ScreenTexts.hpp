#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/CheckRegister.hpp"

namespace draftpen {

// A command of the register screen's menu: the letter that starts it and
// its label on the menu line.
struct MenuEntry {
    char letter;             // upper case; the lower-case letter does the same
    std::string_view label;  // as the menu line shows it
};

// The register screen's commands, in the menu line's order.
inline constexpr std::array<MenuEntry, 9> menuEntries{{
    {'E', "E)dit"},
    {'S', "S)ave"},
    {'R', "R)etrieve"},
    {'L', "L)ist"},
    {'C', "C)hecks"},
    {'B', "B)eginBal"},
    {'Z', "Z)eroOut"},
    {'I', "I)nstall"},
    {'Q', "Q)uit"},
}};

// The texts shared by the register screen, the listing and the check
// preview, in code page 437 bytes.
struct ScreenTexts {
    std::string blankLine;       // 79 blanks: clears the prompt line
    std::string ruleLine;        // 79 line characters, above and below the totals
    std::string frameTop;        // the check preview's double frame, top
    std::string frameBottom;     // and bottom
    std::string columnHeader;    // the names of the register's columns
    std::string columnRule;      // a line under each column name
    std::string rowTemplate;     // one record's row
    std::string totalsTemplate;  // the balances and the totals
    std::string menuLine;        // the menu's labels, two blanks apart, on the prompt line
};

const ScreenTexts& screenTexts();

// Record n's row, on the register screen and in the printed listing.
std::string registerRowText(const CheckRegister& reg, int n);
// The balances and totals row, on the screen and on paper.
std::string totalsText(const CheckRegister& reg);

// The printed listing's lines before the records and after them.
std::array<std::string, 2> listingHeadLines();
std::array<std::string, 3> listingTotalsLines(const CheckRegister& reg);

// The byte of the horizontal line character.
inline constexpr char lineChar = '\xC4';

// A horizontal line of n line characters.
inline std::string lineOf(std::size_t n) { return std::string(n, lineChar); }

}  // namespace draftpen
