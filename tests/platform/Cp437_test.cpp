#include "platform/Cp437.hpp"

#include <iconv.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

struct StandIn {
    int byte;
    char ascii;
    const char* glyph;
};

// What a terminal without UTF-8 shows for a byte: lines as - | =, corners
// and joints as +, shading and blocks as #, the symbols by their look.
TEST(Cp437, AsciiStandInsForTerminalsWithoutUtf8) {
    const std::vector<StandIn> cases = {
        {0, ' ', "byte 0, a blank"},
        {1, '@', "face"},
        {7, '.', "bullet"},
        {16, '>', "right pointer"},
        {24, '^', "up arrow"},
        {31, 'v', "down pointer"},
        {32, ' ', "space"},
        {48, '0', "digit"},
        {65, 'A', "letter"},
        {126, '~', "tilde"},
        {127, '^', "house"},
        {128, 'C', "C cedilla"},
        {130, 'e', "e acute"},
        {155, 'c', "cent"},
        {156, 'L', "pound"},
        {168, '?', "inverted question mark"},
        {174, '<', "left guillemet"},
        {176, '#', "light shade"},
        {178, '#', "dark shade"},
        {179, '|', "vertical line"},
        {180, '+', "right joint"},
        {186, '|', "double vertical line"},
        {187, '+', "double upper right corner"},
        {191, '+', "upper right corner"},
        {192, '+', "lower left corner"},
        {196, '-', "horizontal line"},
        {197, '+', "cross"},
        {205, '=', "double horizontal line"},
        {206, '+', "double cross"},
        {217, '+', "lower right corner"},
        {218, '+', "upper left corner"},
        {219, '#', "full block"},
        {223, '#', "upper half block"},
        {224, 'a', "alpha"},
        {225, 'B', "sharp s"},
        {227, 'p', "pi"},
        {230, 'u', "micro"},
        {236, '8', "infinity"},
        {241, '+', "plus-minus"},
        {248, 'o', "degree"},
        {250, '.', "middle dot"},
        {253, '2', "superscript two"},
        {254, '#', "black square"},
        {255, ' ', "no-break space"},
    };
    test::forEachCase(
        cases, [](const StandIn& c) { return std::to_string(c.byte) + " " + c.glyph; },
        [](const StandIn& c) { EXPECT_EQ(cp437::toAscii(static_cast<std::uint8_t>(c.byte)), c.ascii); });
    // Every byte has a printable stand-in, and the printable ASCII bytes are themselves.
    for (int b = 0; b < 256; ++b) {
        const char a = cp437::toAscii(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(a >= 32 && a < 127) << "byte " << b;
        if (b >= 32 && b < 127) {
            EXPECT_EQ(a, static_cast<char>(b)) << "byte " << b;
        }
    }
}

// The byte as the C library's own code page 437 table gives it in UTF-8.
std::string libraryGlyph(iconv_t cd, unsigned char byte) {
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* inp = &in;
    char* outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    if (::iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) return "(no glyph)";
    return std::string(out, sizeof out - outLeft);
}

// The printer gets the byte, the screen and the page the glyph: a swapped
// pair in the table would show one letter and print another.
TEST(Cp437, TheUpperHalfIsTheLibrarysCodePage437) {
    const iconv_t cd = ::iconv_open("UTF-8", "CP437");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(std::intptr_t{-1})) << "the C library has no CP437 table";
    for (int b = 128; b <= 255; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        std::string ours;
        cp437::appendUtf8(ours, cp437::toUnicode(byte));
        EXPECT_EQ(test::visible(ours), test::visible(libraryGlyph(cd, byte))) << "byte " << b;
        EXPECT_EQ(cp437::fromUnicode(cp437::toUnicode(byte)), byte) << "byte " << b;  // typed, it is this byte again
    }
    ::iconv_close(cd);
}

}  // namespace
}  // namespace draftpen
