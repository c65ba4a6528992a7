#include "platform/Cp437.hpp"

#include <gtest/gtest.h>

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
        {0, ' ', "byte 0, a blank"},      {1, '@', "face"},
        {7, '.', "bullet"},               {16, '>', "right pointer"},
        {24, '^', "up arrow"},            {31, 'v', "down pointer"},
        {32, ' ', "space"},               {48, '0', "digit"},
        {65, 'A', "letter"},              {126, '~', "tilde"},
        {127, '^', "house"},              {128, 'C', "C cedilla"},
        {130, 'e', "e acute"},            {155, 'c', "cent"},
        {156, 'L', "pound"},              {168, '?', "inverted question mark"},
        {174, '<', "left guillemet"},     {176, '#', "light shade"},
        {178, '#', "dark shade"},         {179, '|', "vertical line"},
        {180, '+', "right joint"},        {186, '|', "double vertical line"},
        {187, '+', "double upper right corner"}, {191, '+', "upper right corner"},
        {192, '+', "lower left corner"},  {196, '-', "horizontal line"},
        {197, '+', "cross"},              {205, '=', "double horizontal line"},
        {206, '+', "double cross"},       {217, '+', "lower right corner"},
        {218, '+', "upper left corner"},  {219, '#', "full block"},
        {223, '#', "upper half block"},   {224, 'a', "alpha"},
        {225, 'B', "sharp s"},            {227, 'p', "pi"},
        {230, 'u', "micro"},              {236, '8', "infinity"},
        {241, '+', "plus-minus"},         {248, 'o', "degree"},
        {250, '.', "middle dot"},         {253, '2', "superscript two"},
        {254, '#', "black square"},       {255, ' ', "no-break space"},
    };
    test::forEachCase(cases, [](const StandIn& c) { return std::to_string(c.byte) + " " + c.glyph; },
                      [](const StandIn& c) {
                          EXPECT_EQ(cp437::toAscii(static_cast<std::uint8_t>(c.byte)), c.ascii);
                      });
    // Every byte has a printable stand-in, and the printable ASCII bytes are themselves.
    for (int b = 0; b < 256; ++b) {
        const char a = cp437::toAscii(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(a >= 32 && a < 127) << "byte " << b;
        if (b >= 32 && b < 127) {
            EXPECT_EQ(a, static_cast<char>(b)) << "byte " << b;
        }
    }
}

}  // namespace
}  // namespace draftpen
