#include "model/Templates.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using test::forEachCase;

struct Field {
    double value;
    int width;
    int decimals;
    const char* text;
};

TEST(Templates, NumericFields) {
    const std::vector<Field> cases = {
        {0.0, 8, 2, "    0.00"},
        {0.5, 8, 2, "    0.50"},
        {12.5, 8, 2, "   12.50"},
        {-7.5, 8, 2, "   -7.50"},
        {-0.5, 8, 2, "   -0.50"},
        {-0.001, 8, 2, "    0.00"},       // rounds to zero: no minus
        {99999.99, 8, 2, "99999.99"},
        {-9999.99, 8, 2, "-9999.99"},
        {100000.0, 8, 2, "%100000.00"},
        {-10000.0, 8, 2, "%-10000.00"},
        {99999.996, 8, 2, "%100000.00"},  // rounding makes it too wide
        {9999999.99, 10, 2, "9999999.99"},
        {static_cast<double>(123456.78f), 10, 2, " 123456.78"},
        {7.0, 2, 0, " 7"},
        {72.0, 2, 0, "72"},
        {10.6, 3, 0, " 11"},
        {2.5, 3, 0, "  3"},
        {0.5, 3, 2, ".50"},
        {static_cast<double>(1e20f), 8, 2, "%100000000000000000000.00"},  // as the number reads
        {static_cast<double>(2.675f), 8, 2, "    2.68"},  // held just below the half it was typed as
        {static_cast<double>(1.005f), 8, 2, "    1.01"},
        {static_cast<double>(-2.675f), 8, 2, "   -2.68"},
        {static_cast<double>(0.1f) + static_cast<double>(0.2f), 8, 2, "    0.30"},
    };
    forEachCase(cases, [](const Field& c) { return std::string(c.text); },
                [](const Field& c) { EXPECT_EQ(formatNumberField(c.value, c.width, c.decimals), c.text); });
}

TEST(Templates, TextFieldsAndLiterals) {
    EXPECT_EQ(formatTemplate("[\\  \\]", {std::string("ab")}), "[ab  ]");
    EXPECT_EQ(formatTemplate("[\\  \\]", {std::string("abcdefgh")}), "[abcd]");
    EXPECT_EQ(formatTemplate("<\\\\>", {std::string("abc")}), "<ab>");
    EXPECT_EQ(formatTemplate("Codes ### ##", {27.0, 6.0}), "Codes  27  6");
}

TEST(Templates, OverflowPushesTheRestRight) {
    EXPECT_EQ(formatTemplate("#####.## |", {100000.0}), "%100000.00 |");
}

}  // namespace
}  // namespace draftpen
