/*
 * Reads a typed number under a NumberRule and words the refusal when it does not fit. readNumber
 * checks the characters, converts the text and then tests the range. numberRefusal gets its limits
 * from numberShown, which also writes infinities and nan as words.
 */
#include "model/NumberRule.hpp"

#include <charconv>
#include <cmath>

namespace draftpen {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, then a point and digits when `fraction`; at least one digit.
bool isDecimalText(std::string_view text, bool fraction) {
    bool digit = false, point = false;
    for (const char c : text) {
        if (isDigit(c)) {
            digit = true;
        } else if (c == '.' && fraction && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace

bool NumberRule::admits(double value) const {
    // NaN fails both comparisons, so it is refused whatever the limits.
    return value >= least && value <= most && (!whole || value == std::floor(value));
}

std::optional<double> readNumber(std::string_view text, const NumberRule& rule) {
    // The minus is dropped for the character check alone; from_chars below reads the whole text
    // with its sign. Under a rule starting at 0 it stays on, so "-0" is refused.
    const std::string_view digits = rule.least < 0 && text.starts_with('-') ? text.substr(1) : text;
    // from_chars would take "1e6" or "inf" by itself, so the characters are checked before it.
    if (!isDecimalText(digits, !rule.whole)) return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !rule.admits(value)) return std::nullopt;
    return value;
}

std::string numberRefusal(const NumberRule& rule, std::string_view given) {
    std::string t = "needs ";
    t.append(rule.what).append(" from ").append(numberShown(rule.least)).append(" to ");
    t.append(numberShown(rule.most)).append(", not '").append(given).append("'");
    return t;
}

std::string numberShown(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Plain figures as typed ("100000", not "1e+05"), but not hundreds of them.
    char text[64];
    const auto format = std::fabs(value) < 1e15 ? std::chars_format::fixed : std::chars_format::general;
    const auto r = std::to_chars(text, text + sizeof text, value, format);
    return std::string(text, r.ptr);
}

}  // namespace draftpen
