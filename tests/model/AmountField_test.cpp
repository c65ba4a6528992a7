/*
 * Tables of amounts and field widths pin how amountFieldText shortens a figure: by rounding off
 * decimals, then by an exponent, with a space or a minus sign in front.
 */
#include "model/AmountField.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using test::forEachCase;

struct FieldTextCase {
    float amount;
    int width;
    const char* text;
};

TEST(AmountFieldText, LongAmountsAreShortenedToFit) {
    // 99960000 rounds to 1.00E+08 at three digits, and the trailing zeros are dropped.
    const std::vector<FieldTextCase> cases = {
        {123456.78f, 9, " 123456.8"},    {-1234567.0f, 9, "-1234567"},   {12345678.0f, 9, " 1.23E+07"},
        {12345678.0f, 10, " 1.235E+07"}, {-12345678.0f, 9, "-1.23E+07"}, {99960000.0f, 9, " 1E+08"},
        {12000000.0f, 9, " 1.2E+07"},    {3.4028235e38f, 9, " 3.4E+38"}, {1.234567e-8f, 9, " 1.23E-08"},
    };
    forEachCase(
        cases, [](const FieldTextCase& c) { return c.text; },
        [](const FieldTextCase& c) { EXPECT_EQ(amountFieldText(c.amount, c.width), c.text); });
}

}  // namespace
}  // namespace draftpen
