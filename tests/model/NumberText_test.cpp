#include "model/NumberText.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using test::forEachCase;

struct ToText {
    float value;
    const char* text;
};

TEST(NumberToText, PlainAndExponentForms) {
    const std::vector<ToText> cases = {
        {0.0f, " 0"},
        {0.5f, " .5"},
        {-0.5f, "-.5"},
        {1234.56f, " 1234.56"},
        {125.5f, " 125.5"},
        {-12.0f, "-12"},
        {100.0f, " 100"},
        {123456.78f, " 123456.8"},  // held as 123456.78125, 7 digits
        {9999999.0f, " 9999999"},
        {12345678.0f, " 1.234568E+07"},
        {10000000.0f, " 1E+07"},
        {0.1f, " .1"},
        {0.0000001f, " .0000001"},  // last digit 7 places after the point
        {0.00000001f, " 1E-08"},
        {0.00000012f, " 1.2E-07"},  // its last digit is 8 places after the point
        {1e38f, " 1E+38"},
        {-3.0e-30f, "-3E-30"},
        {9999999.5f, " 1E+07"},  // rounding carries into an eighth digit
        {10.6f, " 10.6"},
    };
    forEachCase(
        cases, [](const ToText& c) { return std::string(c.text); },
        [](const ToText& c) { EXPECT_EQ(numberToText(c.value), c.text); });
}

// The fast text against the one that writes out every binary place, over
// each class of finite float: normal, below 1e-36, subnormal and the
// largest; at the ends of each class, at a stride through it, and on
// either side of every power of ten, where the decimal exponent changes.
TEST(NumberToText, AgreesWithTheExactTextInEveryClassOfFloat) {
    struct Class {
        const char* name;
        std::uint32_t first, last;  // bit patterns
    };
    const std::vector<Class> classes{
        {"subnormal", 0x00000001u, 0x007FFFFFu},
        {"normal below 1e-36", 0x00800000u, std::bit_cast<std::uint32_t>(1e-36f)},
        {"normal", std::bit_cast<std::uint32_t>(1e-36f), 0x7E7FFFFFu},
        {"the largest", 0x7E800000u, 0x7F7FFFFFu},
    };
    auto agree = [](float x) {
        for (float y : {x, -x})
            if (numberToText(y) != numberToTextExact(y)) {
                ADD_FAILURE() << std::hexfloat << y << ": \"" << numberToText(y) << "\", exact \""
                              << numberToTextExact(y) << "\"";
                return false;
            }
        return true;
    };
    forEachCase(
        classes, [](const Class& c) { return std::string(c.name); },
        [&](const Class& c) {
            std::vector<std::uint32_t> bits;
            for (std::uint32_t k = 0; k < 2000; ++k) {
                bits.push_back(c.first + k);
                bits.push_back(c.last - k);
            }
            for (std::uint32_t b = c.first; b <= c.last && b >= c.first; b += (c.last - c.first) / 3000 + 1)
                bits.push_back(b);
            for (std::uint32_t b : bits)
                if (!agree(std::bit_cast<float>(b))) return;
        });
    for (int k = -45; k <= 38; ++k) {
        const float p = std::pow(10.0f, static_cast<float>(k));
        for (float x = std::nextafter(p, 0.0f), n = 0; n < 5; ++n, x = std::nextafter(x, INFINITY))
            if (!agree(x)) return;
    }
}

TEST(NumberToText, FileTextDropsOnlyTheSignBlank) {
    EXPECT_EQ(numberToFileText(0.0f), "0");
    EXPECT_EQ(numberToFileText(0.5f), ".5");
    EXPECT_EQ(numberToFileText(-12.0f), "-12");
    EXPECT_EQ(numberToFileText(123456.78f), "123456.8");
}

struct FromText {
    const char* text;
    float value;
};

TEST(TextToNumber, ReadsAsTheKeyboardWould) {
    const std::vector<FromText> cases = {
        {"", 0.0f},
        {"abc", 0.0f},
        {"1 2", 12.0f},
        {" 12.5", 12.5f},
        {"$5", 0.0f},
        {"1,234.56", 1.0f},
        {"-7.25", -7.25f},
        {"+3", 3.0f},
        {"1.5E2", 150.0f},
        {"1.5d2", 150.0f},
        {"2e-1", 0.2f},
        {"12%", 12.0f},
        {"12!5", 12.0f},
        {"1E2!5", 100.0f},
        {"&H1F", 31.0f},
        {"&O17", 15.0f},
        {"&17", 15.0f},
        {"1\t2\n3", 123.0f},
        {"123456.78", 123456.78125f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1.2.3", 1.2f},
        {"1E", 1.0f},
        {"1e00000000005", 100000.0f},  // leading zeros of an exponent do not crowd out its digits
        {"1E-0000000002", 0.01f},
        {"1E+000", 1.0f},
    };
    forEachCase(
        cases, [](const FromText& c) { return std::string(c.text); },
        [](const FromText& c) { EXPECT_EQ(textToNumber(c.text), c.value); });
}

TEST(TextToNumber, BeyondSinglePrecisionIsFlaggedNeverInfinite) {
    for (
        const char* t :
        {"1E39", "-1E39", "3.5E38",
         "&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}) {
        SCOPED_TRACE(t);
        NumberScan s = scanNumber(t);
        EXPECT_TRUE(s.overflow);
        EXPECT_EQ(s.value, 0.0f);
    }
    EXPECT_FALSE(scanNumber("1E38").overflow);
    EXPECT_FALSE(scanNumber("1E-60").overflow);
    EXPECT_EQ(scanNumber("1E-60").value, 0.0f);
}

// Just below a power of ten seven digits are finer than a float: the text
// of 1.00000006E+28 reads back one float lower, whose text then stays.
TEST(TextToNumber, NumberTextSettlesAfterOneRoundTrip) {
    const float x = 1.00000006e28f;
    EXPECT_EQ(numberToText(x), " 1E+28");
    const float back = textToNumber(numberToText(x));
    EXPECT_EQ(back, std::nextafter(x, 0.0f));
    EXPECT_EQ(numberToText(back), " 9.999999E+27");
    EXPECT_EQ(textToNumber(numberToText(back)), back);
    // Elsewhere the text keeps seven digits, coarser than the float.
    EXPECT_EQ(numberToText(207221024.0f), " 2.07221E+08");
    EXPECT_EQ(textToNumber(" 2.07221E+08"), 207220992.0f);
}

TEST(TextToNumber, ScanEndsWhereTheNumberEnds) {
    EXPECT_EQ(scanNumber("12 x").end, 2u);
    EXPECT_EQ(scanNumber("  -1.5e3,9").end, 8u);
    EXPECT_FALSE(scanNumber("-").digits);
    EXPECT_TRUE(scanNumber("0").digits);
}

TEST(FixedDecimal, RoundsTheExactValueHalvesAwayFromZero) {
    EXPECT_EQ(fixedDecimal(0.5, 2), "0.50");
    EXPECT_EQ(fixedDecimal(12.345, 2), "12.35");  // the double 12.345 lies just above .345
    EXPECT_EQ(fixedDecimal(static_cast<double>(12.345f), 2), "12.35");
    EXPECT_EQ(fixedDecimal(0.125, 2), "0.13");
    EXPECT_EQ(fixedDecimal(-0.125, 2), "0.13");
    EXPECT_EQ(fixedDecimal(99.995, 2), "100.00");
    EXPECT_EQ(fixedDecimal(static_cast<double>(123456.78f), 2), "123456.78");
    EXPECT_EQ(fixedDecimal(7.0, 0), "7");
    EXPECT_EQ(fixedDecimal(0.0, 2), "0.00");
}

// The command-line tools' texts, as printf writes them in the C locale:
// unlike fixedDecimal, an exact tie goes to the even digit, and the sign stays.
TEST(PrintfTexts, FixedAndShortAsTheCLocalePrintsThem) {
    EXPECT_EQ(printfFixed(0.125, 2), "0.12");
    EXPECT_EQ(printfFixed(0.375, 2), "0.38");
    EXPECT_EQ(printfFixed(2.675, 2), "2.67");  // the double lies just below
    EXPECT_EQ(printfFixed(98 / 17.0, 2), "5.76");
    EXPECT_EQ(printfFixed(-1.5, 0), "-2");
    EXPECT_EQ(printfFixed(8.5, 2), "8.50");
    EXPECT_EQ(printfFixed(0.0, 2), "0.00");
    EXPECT_EQ(printfShort(17), "17");
    EXPECT_EQ(printfShort(12.5), "12.5");
    EXPECT_EQ(printfShort(1.0 / 3), "0.333333");
    EXPECT_EQ(printfShort(1234567), "1.23457e+06");
    EXPECT_EQ(printfShort(0.0001), "0.0001");
    EXPECT_EQ(printfShort(0.00001), "1e-05");
}

TEST(RoundWhole, HalvesAwayAndHeldInRange) {
    EXPECT_EQ(roundWhole(4.5), 5);
    EXPECT_EQ(roundWhole(4.4), 4);
    EXPECT_EQ(roundWhole(-4.5), -5);
    EXPECT_EQ(roundWhole(1e30), 2147483647);
    EXPECT_EQ(roundWhole(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace draftpen
