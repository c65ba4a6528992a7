/*
 * Pins the two texts made from one single-precision amount: the figures from amountText and the
 * words from writtenAmount, which is also handed an AmountWords on which load() has run. The
 * tables put the same amount through both functions, so figures and words must agree on the
 * rounded cents. Other tests cover amounts that have figures but no words, where writtenAmount
 * returns nullopt, and repeated calls on one loaded object.
 */
#include "model/AmountWords.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using test::forEachCase;

// Runs load() before handing the object out, and returns it by value, so each test works on words
// of its own.
AmountWords loaded() {
    AmountWords w;
    w.load();
    return w;
}

// One amount with both of its expected texts. The figures double as the label of the case.
struct Spelled {
    float amount;
    const char* amountText;
    const char* written;
};

// The spaces are part of the expected text. A round ten from TWENTY up, or an exact hundred of
// thousands, leaves a second space before what follows: 20 gives "TWENTY  and 00/100" and 100001
// gives "ONE HUNDRED  THOUSAND ONE". TEN and the teens leave one. Below a dollar the text starts
// at "and".
TEST(AmountWords, SpellsEachPlaceByItsRule) {
    const std::vector<Spelled> cases = {
        {1234.5f, "1234.50", "ONE THOUSAND TWO HUNDRED THIRTY FOUR and 50/100"},
        {21.07f, "21.07", "TWENTY ONE and 07/100"},
        {305.25f, "305.25", "THREE HUNDRED FIVE and 25/100"},
        {15.0f, "15.00", "FIFTEEN and 00/100"},
        {101.0f, "101.00", "ONE HUNDRED ONE and 00/100"},
        {1005.0f, "1005.00", "ONE THOUSAND FIVE and 00/100"},
        {1010.0f, "1010.00", "ONE THOUSAND TEN and 00/100"},
        {12000.0f, "12000.00", "TWELVE THOUSAND and 00/100"},
        {110000.0f, "110000.00", "ONE HUNDRED TEN THOUSAND and 00/100"},
        {20.0f, "20.00", "TWENTY  and 00/100"},
        {120.0f, "120.00", "ONE HUNDRED TWENTY  and 00/100"},
        {20000.0f, "20000.00", "TWENTY  THOUSAND and 00/100"},
        {100000.0f, "100000.00", "ONE HUNDRED  THOUSAND and 00/100"},
        {100001.0f, "100001.00", "ONE HUNDRED  THOUSAND ONE and 00/100"},
        {250000.0f, "250000.00", "TWO HUNDRED FIFTY  THOUSAND and 00/100"},
        {0.5f, ".50", "and 50/100"},
        {0.05f, ".05", "and 05/100"},
        {373373.0f, "373373.00", "THREE HUNDRED SEVENTY THREE THOUSAND THREE HUNDRED SEVENTY THREE and 00/100"},
        // Places the table above does not reach.
        {7.0f, "7.00", "SEVEN and 00/100"},
        {19.99f, "19.99", "NINETEEN and 99/100"},
        {90.0f, "90.00", "NINETY  and 00/100"},
        {1000.0f, "1000.00", "ONE THOUSAND and 00/100"},
        {10000.0f, "10000.00", "TEN THOUSAND and 00/100"},
        {5000.01f, "5000.01", "FIVE THOUSAND and 01/100"},
        {99999.99f, "99999.99", "NINETY NINE THOUSAND NINE HUNDRED NINETY NINE and 99/100"},
        {200017.0f, "200017.00", "TWO HUNDRED  THOUSAND SEVENTEEN and 00/100"},
        // Every word of the tables once.
        {811.14f, "811.14", "EIGHT HUNDRED ELEVEN and 14/100"},
        {13.0f, "13.00", "THIRTEEN and 00/100"},
        {64016.0f, "64016.00", "SIXTY FOUR THOUSAND SIXTEEN and 00/100"},
        {48018.0f, "48018.00", "FORTY EIGHT THOUSAND EIGHTEEN and 00/100"},
        {80014.0f, "80014.00", "EIGHTY  THOUSAND FOURTEEN and 00/100"},
        {999999.0f, "999999.00", "NINE HUNDRED NINETY NINE THOUSAND NINE HUNDRED NINETY NINE and 00/100"},
    };
    const AmountWords words = loaded();
    forEachCase(
        cases, [](const Spelled& c) { return std::string(c.amountText); },
        [&](const Spelled& c) {
            EXPECT_EQ(amountText(c.amount), c.amountText);
            // Wrapping the expected text in an optional makes a nullopt result fail the comparison
            // like a wrong text would.
            EXPECT_EQ(writtenAmount(words, c.amount), std::optional<std::string>(c.written));
        });
}

TEST(AmountWords, LengthsOfTheLongestTexts) {
    const AmountWords words = loaded();
    // The length counts the cents too: for 373373, 64 characters of words and 11 for " and 00/100"
    // make 75.
    EXPECT_EQ(writtenAmount(words, 1234.5f)->size(), 47u);
    EXPECT_EQ(writtenAmount(words, 373373.0f)->size(), 75u);
}

TEST(AmountWords, ZeroHasFiguresButNoWords) {
    EXPECT_EQ(amountText(0.0f), "0.00");
    EXPECT_EQ(writtenAmount(loaded(), 0.0f), std::nullopt);
}

// Rounding works on the value the float holds, not on the decimal typed, so 2.675 goes down while
// 0.125, held exactly, goes up. The row of 999999.9375 is the largest float below a million, and
// thus the top of the range that has words.
TEST(AmountWords, CentsAreTheAmountRoundedToTheCent) {
    const std::vector<Spelled> cases = {
        {12.345f, "12.35", "TWELVE and 35/100"},  // held as 12.3450003
        {0.125f, ".13", "and 13/100"},            // an exact half goes up
        {2.675f, "2.67", "TWO and 67/100"},       // held as 2.67499995: below the half
        {1.005f, "1.00", "ONE and 00/100"},       // held as 1.00499999
        {0.015f, ".01", "and 01/100"},            // held as 0.0149999997
        {0.025f, ".03", "and 03/100"},            // held as 0.0250000004
        {71106.20f - 72.90f, "71033.30", "SEVENTY ONE THOUSAND THIRTY THREE and 30/100"},  // 71033.3046875
        {0.994f, ".99", "and 99/100"},
        {0.996f, "1.00", "ONE and 00/100"},  // the cents carry into the dollars
        {123456.78f, "123456.78", "ONE HUNDRED TWENTY THREE THOUSAND FOUR HUNDRED FIFTY SIX and 78/100"},
        {100000.5f, "100000.50", "ONE HUNDRED  THOUSAND and 50/100"},
        {999999.9375f, "999999.94", "NINE HUNDRED NINETY NINE THOUSAND NINE HUNDRED NINETY NINE and 94/100"},
    };
    const AmountWords words = loaded();
    forEachCase(
        cases, [](const Spelled& c) { return std::string(c.amountText); },
        [&](const Spelled& c) {
            EXPECT_EQ(amountText(c.amount), c.amountText);
            EXPECT_EQ(writtenAmount(words, c.amount), std::optional<std::string>(c.written));
        });
}

TEST(AmountWords, SameNumberSameTexts) {
    const AmountWords words = loaded();
    EXPECT_EQ(amountText(1234.50f), amountText(1234.5f));
    EXPECT_EQ(writtenAmount(words, 1234.50f), writtenAmount(words, 1234.5f));
}

struct Unwritable {
    float amount;
    const char* amountText;
};

// Words exist from one cent up to below 1000000, judged after rounding: 0.004 has no cent left and
// 999999.99 is already a million as a float. Negative amounts have none either. The figures are
// still written in full for all of these.
TEST(AmountWords, AmountsNoCheckCanCarry) {
    const std::vector<Unwritable> cases = {
        {-12.5f, "-12.50"},
        {-0.5f, "-.50"},
        {0.004f, "0.00"},  // less than a cent
        {1000000.0f, "1000000.00"},
        {999999.99f, "1000000.00"},  // held as 1000000 in single precision
        {12345678.0f, "12345678.00"},
        {0.005f, "0.00"},                     // held as 0.00499999989: no cent
        {1e20f, "100000002004087734272.00"},  // every digit of the value held
    };
    const AmountWords words = loaded();
    forEachCase(
        cases, [](const Unwritable& c) { return std::string(c.amountText); },
        [&](const Unwritable& c) {
            EXPECT_EQ(amountText(c.amount), c.amountText);
            EXPECT_EQ(writtenAmount(words, c.amount), std::nullopt);
        });
}

// The longest text comes first, so anything a call left behind in the shared object would show up
// in the shorter texts after it.
TEST(AmountWords, CallsAreIndependent) {
    const AmountWords words = loaded();
    (void)writtenAmount(words, 373373.0f);
    EXPECT_EQ(writtenAmount(words, 0.05f), "and 05/100");
    EXPECT_EQ(writtenAmount(words, 21.07f), "TWENTY ONE and 07/100");
}

}  // namespace
}  // namespace draftpen
