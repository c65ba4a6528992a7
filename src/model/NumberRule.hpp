#pragma once

// The numbers a person gives the program in an argument or a setting: what
// each may be, one reading of their text, one wording of a refusal, so that
// every option and every line of draftpen.toml takes numbers alike.

#include <optional>
#include <string>
#include <string_view>

namespace draftpen {

struct NumberRule {
    double least = 0;                    // the smallest it may be
    double most = 0;                     // the largest it may be
    bool whole = false;                  // no fraction: digits only
    std::string_view what = "a number";  // the value as a refusal names it: "whole seconds"

    // From least to most, and whole where it must be.
    bool admits(double value) const;
};

// A number with a fraction or without one, from `least` to `most`.
constexpr NumberRule decimalNumber(double least, double most) { return {least, most, false}; }
// A whole number from `least` to `most`, called `what` where it is refused.
constexpr NumberRule wholeNumber(double least, double most, std::string_view what = "a whole number") {
    return {least, most, true, what};
}

// What `text` reads as under `rule`, or none: decimal digits, with a point
// and digits after it where the rule takes fractions, a minus first only
// where it takes numbers below 0. No plus, blank, exponent or other base,
// so that "+5", " 5", "1e6" and "0x10" are refused wherever they are given.
std::optional<double> readNumber(std::string_view text, const NumberRule& rule);

// The refusal of `given`, to follow the option's or setting's name:
// "needs a number from 1 to 100, not '0'".
std::string numberRefusal(const NumberRule& rule, std::string_view given);

// A number as a refusal quotes it when it came as a number, not as text (a
// line of draftpen.toml): "17", "0.25", "inf", "nan".
std::string numberShown(double value);

}  // namespace draftpen
