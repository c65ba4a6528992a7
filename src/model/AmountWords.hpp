#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace draftpen {

// The program's constant words for amounts, from which start-up loads the
// tables; an empty entry is a place no word belongs.
namespace amountWordList {
inline constexpr std::array<std::string_view, 10> ones{"",     "ONE", "TWO",   "THREE", "FOUR",
                                                       "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
inline constexpr std::array<std::string_view, 10> teens{"TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                                                        "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
inline constexpr std::array<std::string_view, 10> tens{"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                                       "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
inline constexpr std::array<std::string_view, 3> scale{"", "HUNDRED", "THOUSAND"};
}  // namespace amountWordList

// The four word tables that spell out the dollars of a check. Empty until
// start-up loads them; constant from then on.
struct AmountWords {
    std::array<std::string, 10> onesWords;   // [0] is the empty text, then ONE..NINE
    std::array<std::string, 10> teensWords;  // by units digit: TEN..NINETEEN
    std::array<std::string, 10> tensWords;   // by tens digit 2..9: TWENTY..NINETY
    std::array<std::string, 3> scaleWords;   // [1] HUNDRED, [2] THOUSAND

    // Fills the tables from the program's constant data: units, teens, tens,
    // then the two scale words.
    void load();
};

// The amount in digits as the check shows it: rounded to the cent (halves
// away from zero), exactly two decimals, no blank and no "$"; "1234.50",
// ".05" below one dollar, "0.00" for nothing, "-" before a negative amount.
std::string amountText(float amount);

// The dollars in upper-case words, then "and ", the cents and "/100":
// "TWENTY ONE and 07/100". The words keep the blanks the rules produce, so
// some amounts hold two blanks in a row ("TWENTY  and 00/100").
// nullopt when no check can carry the amount: it is zero or negative once
// rounded to the cent, or it reaches 1,000,000.00.
std::optional<std::string> writtenAmount(const AmountWords& words, float amount);

}  // namespace draftpen
