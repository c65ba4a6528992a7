/*
 * Checks how option and setting texts become numbers within a stated range, and what a refusal
 * says. A rule holds the range and whether fractions are taken; readNumber applies it to text,
 * admits to a number already at hand, and numberRefusal words the complaint from the same rule.
 * The three rules below are shared by the tests.
 */
#include "model/NumberRule.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using test::forEachCase;

// The rules live at namespace scope so that the cases can point at them.
constexpr NumberRule pitch = decimalNumber(1, 100);
constexpr NumberRule count = wholeNumber(1, 100000);
constexpr NumberRule signedInches = decimalNumber(-5, 5);

// An empty read means that the text must be refused.
struct Case {
    std::string text;
    const NumberRule* rule;
    std::optional<double> read;
};

// One reading for every option and setting: plain decimal digits, a point
// only where fractions are taken, a minus only where numbers below 0 are.
TEST(NumberRule, ReadsPlainDecimalsAndNothingElse) {
    // The 400 nines are beyond the largest double, so they must be refused and not read as
    // infinity. Values are compared exactly: "16.67" has to give the same double as the literal.
    const std::vector<Case> cases = {
        {"17", &pitch, 17},
        {"16.67", &pitch, 16.67},
        {"017", &pitch, 17},
        {"1", &pitch, 1},  // both ends are in range
        {"100", &pitch, 100},
        {"100.5", &pitch, std::nullopt},
        {"0.99", &pitch, std::nullopt},
        {"1.", &pitch, 1},
        {"", &pitch, std::nullopt},
        {".", &pitch, std::nullopt},
        {"+17", &pitch, std::nullopt},
        {" 17", &pitch, std::nullopt},
        {"17 ", &pitch, std::nullopt},
        {"1e1", &pitch, std::nullopt},
        {"0x10", &pitch, std::nullopt},
        {"inf", &pitch, std::nullopt},
        {"nan", &pitch, std::nullopt},
        {"1.2.3", &pitch, std::nullopt},
        {"17,5", &pitch, std::nullopt},  // never the locale's decimal comma
        {"-17", &pitch, std::nullopt},
        {"-2.5", &signedInches, -2.5},
        {"--2", &signedInches, std::nullopt},
        {"2", &count, 2},
        {"100000", &count, 100000},
        {"100001", &count, std::nullopt},
        {"0", &count, std::nullopt},
        {"2.0", &count, std::nullopt},  // a whole number is digits alone
        {"2.", &count, std::nullopt},
        {std::string(400, '9'), &count, std::nullopt},
    };
    forEachCase(
        // Built by appending: GCC's -O3 warns falsely on "x" + string here.
        cases, [](const Case& c) { return std::string("'").append(c.text, 0, 12).append("'"); },
        [](const Case& c) { EXPECT_EQ(readNumber(c.text, *c.rule), c.read); });
}

TEST(NumberRule, AdmitsItsRangeAndWholeNumbersWhereItMust) {
    EXPECT_TRUE(pitch.admits(16.5));
    EXPECT_FALSE(pitch.admits(std::numeric_limits<double>::infinity()));
    // Every ordering comparison with a NaN is false, so a range check that merely looked for
    // values outside the ends would let it in.
    EXPECT_FALSE(pitch.admits(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(count.admits(1.5));
    EXPECT_TRUE(count.admits(3));
}

TEST(NumberRule, ARefusalSaysTheRangeAndWhatWasGiven) {
    // A number out of range and a text that is no number get the same wording.
    EXPECT_EQ(numberRefusal(pitch, "0"), "needs a number from 1 to 100, not '0'");
    EXPECT_EQ(numberRefusal(count, "x"), "needs a whole number from 1 to 100000, not 'x'");
    // The third argument replaces "a whole number". "1e6" would lie in range, but exponents are
    // not read. The upper end is written in full, while 1e20 below is shown with an exponent.
    EXPECT_EQ(numberRefusal(wholeNumber(1, 4294967296.0, "whole bytes"), "1e6"),
              "needs whole bytes from 1 to 4294967296, not '1e6'");
    EXPECT_EQ(numberShown(0.25), "0.25");
    EXPECT_EQ(numberShown(-1), "-1");
    EXPECT_EQ(numberShown(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(numberShown(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(numberShown(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(numberShown(1e20), "1e+20");
}

}  // namespace
}  // namespace draftpen
