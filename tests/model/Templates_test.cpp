#include "model/Templates.hpp"

#include <gtest/gtest.h>

#include <limits>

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
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::vector<Field> cases = {
        {0.0, 8, 2, "    0.00"},
        {0.5, 8, 2, "    0.50"},
        {12.5, 8, 2, "   12.50"},
        {-7.5, 8, 2, "   -7.50"},
        {-0.5, 8, 2, "   -0.50"},
        {-0.001, 8, 2, "    0.00"},  // rounds to zero: no minus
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
        {static_cast<double>(1e20f), 8, 2, "%100000002004087734272.00"},  // the value held, every digit
        {static_cast<double>(0.1f) + static_cast<double>(0.2f), 8, 2, "    0.30"},
        {0.125, 8, 2, "    0.13"},  // an exact half goes away from zero
        {-0.125, 8, 2, "   -0.13"},
        // Past single range (two amounts of 3E38 added): never a zero.
        {inf, 8, 2, "    %INF"},
        {-inf, 8, 2, "   %-INF"},
        {inf - inf, 8, 2, "    %NAN"},
        {inf, 3, 0, "%INF"},
    };
    forEachCase(
        cases, [](const Field& c) { return std::string(c.text); },
        [](const Field& c) { EXPECT_EQ(formatNumberField(c.value, c.width, c.decimals), c.text); });
}

// The cents come from the single-precision value that is held, rounded on
// its exact binary value, never from the shortest text that reads back as it.
struct Held {
    float value;
    double exact;  // what the float holds
    const char* cents;
};

const std::vector<Held> heldCases = {
    {71106.20f - 72.90f, 71033.3046875, "71033.30"},  // a computed value: not 71033.31
    {2.675f, 2.6749999523162841796875, "2.67"},      {1.005f, 1.00499999523162841796875, "1.00"},
    {12.345f, 12.3450002670288085937500, "12.35"},   {123456.78f, 123456.78125, "123456.78"},
    {-2.675f, -2.6749999523162841796875, "-2.67"},   {0.005f, 0.004999999888241291046142578125, "0.00"},
};

TEST(Templates, CentsOfTheHeldValue) {
    forEachCase(
        heldCases, [](const Held& c) { return std::string(c.cents); },
        [](const Held& c) {
            ASSERT_EQ(static_cast<double>(c.value), c.exact);
            const std::string field = formatNumberField(c.value, 10, 2);
            EXPECT_EQ(field, std::string(10 - std::string(c.cents).size(), ' ') + c.cents);
            EXPECT_EQ(formatTemplate("#######.##", {static_cast<double>(c.value)}), field);
        });
}

TEST(Templates, TextFieldsAndLiterals) {
    EXPECT_EQ(formatTemplate("[\\  \\]", {std::string("ab")}), "[ab  ]");
    EXPECT_EQ(formatTemplate("[\\  \\]", {std::string("abcdefgh")}), "[abcd]");
    EXPECT_EQ(formatTemplate("<\\\\>", {std::string("abc")}), "<ab>");
    EXPECT_EQ(formatTemplate("Codes ### ##", {27.0, 6.0}), "Codes  27  6");
}

TEST(Templates, OverflowPushesTheRestRight) { EXPECT_EQ(formatTemplate("#####.## |", {100000.0}), "%100000.00 |"); }

}  // namespace
}  // namespace draftpen
