#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace draftpen::cp437 {

// The glyph of a code page 437 byte as a Unicode code point.
char32_t toUnicode(std::uint8_t byte);
// A plain ASCII stand-in for terminals without UTF-8.
char toAscii(std::uint8_t byte);
// The byte whose glyph is this code point (typed characters); none for
// code points that code page 437 does not have.
std::optional<std::uint8_t> fromUnicode(char32_t cp);
// Adds a code point of the basic plane to a text in UTF-8.
void appendUtf8(std::string& out, char32_t cp);
// A text of the register's code page in UTF-8, each byte its glyph.
std::string toUtf8(std::string_view cp437Text);
// A text in UTF-8 in the code page, as it would be typed; nullopt when it
// is no UTF-8 or holds a character the code page lacks.
std::optional<std::string> fromUtf8(std::string_view utf8Text);

}  // namespace draftpen::cp437
