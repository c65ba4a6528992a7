#pragma once

#include <string>

namespace draftpen {

// One key press as the PC keyboard reports it: an ordinary key is one
// character, an extended key is a zero character followed by its scan code.
struct Key {
    std::string text;  // the key as text: its character, or a zero byte and the scan code
    int code = 0;      // the key as a number: the character code, or minus the scan code

    static Key character(unsigned char c) { return Key{std::string(1, static_cast<char>(c)), c}; }
    static Key extended(int scanCode) {
        std::string t(1, '\0');
        t.push_back(static_cast<char>(scanCode));
        return Key{t, -scanCode};
    }
    bool isExtended() const { return text.size() == 2; }
    bool operator==(const Key&) const = default;
};

namespace scan {
inline constexpr int F1 = 59;  // F1..F10 are 59..68
inline constexpr int F10 = 68;
inline constexpr int Home = 71;
inline constexpr int Up = 72;
inline constexpr int PgUp = 73;
inline constexpr int Left = 75;
inline constexpr int Right = 77;
inline constexpr int End = 79;
inline constexpr int Down = 80;
inline constexpr int PgDn = 81;
inline constexpr int Ins = 82;
inline constexpr int Del = 83;
}  // namespace scan

namespace keycode {
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
inline constexpr int Up = -scan::Up;
inline constexpr int Down = -scan::Down;
inline constexpr int PgUp = -scan::PgUp;
inline constexpr int PgDn = -scan::PgDn;
inline constexpr int Left = -scan::Left;
inline constexpr int Right = -scan::Right;
inline constexpr int Ins = -scan::Ins;
inline constexpr int Del = -scan::Del;
}  // namespace keycode

}  // namespace draftpen
