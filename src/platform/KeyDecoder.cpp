#include "platform/KeyDecoder.hpp"

#include <curses.h>

#include <array>

#include "platform/Cp437.hpp"

namespace draftpen {
namespace {

struct FunctionKey {
    int curses;               // ncurses' code of the key
    int scanCode;             // 0: an ordinary character, given in `character`
    unsigned char character;  // the character a key with no scan code gives
};

constexpr std::array functionKeys{
    FunctionKey{KEY_UP, scan::Up, 0},       FunctionKey{KEY_DOWN, scan::Down, 0},
    FunctionKey{KEY_LEFT, scan::Left, 0},   FunctionKey{KEY_RIGHT, scan::Right, 0},
    FunctionKey{KEY_PPAGE, scan::PgUp, 0},  FunctionKey{KEY_NPAGE, scan::PgDn, 0},
    FunctionKey{KEY_HOME, scan::Home, 0},   FunctionKey{KEY_END, scan::End, 0},
    FunctionKey{KEY_IC, scan::Ins, 0},      FunctionKey{KEY_DC, scan::Del, 0},
    // The keypad's corners as some terminals report them.
    FunctionKey{KEY_A1, scan::Home, 0},     FunctionKey{KEY_A3, scan::PgUp, 0},
    FunctionKey{KEY_C1, scan::End, 0},      FunctionKey{KEY_C3, scan::PgDn, 0},
    FunctionKey{KEY_FIND, scan::Home, 0},   FunctionKey{KEY_SELECT, scan::End, 0},
    FunctionKey{KEY_BACKSPACE, 0, keycode::Backspace},
    FunctionKey{KEY_ENTER, 0, keycode::Enter},
    FunctionKey{KEY_F(1), scan::F1, 0},     FunctionKey{KEY_F(2), scan::F1 + 1, 0},
    FunctionKey{KEY_F(3), scan::F1 + 2, 0}, FunctionKey{KEY_F(4), scan::F1 + 3, 0},
    FunctionKey{KEY_F(5), scan::F1 + 4, 0}, FunctionKey{KEY_F(6), scan::F1 + 5, 0},
    FunctionKey{KEY_F(7), scan::F1 + 6, 0}, FunctionKey{KEY_F(8), scan::F1 + 7, 0},
    FunctionKey{KEY_F(9), scan::F1 + 8, 0}, FunctionKey{KEY_F(10), scan::F10, 0},
    // Keys the program does nothing with, but which are keys all the same.
    FunctionKey{KEY_F(11), 133, 0},         FunctionKey{KEY_F(12), 134, 0},
    FunctionKey{KEY_BTAB, 15, 0},
};

// The PC's scan codes of the letter keys, A to Z, as Alt reports them.
constexpr std::array<int, 26> altLetters{30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

std::optional<Key> decodeKey(bool isFunctionKey, unsigned int value) {
    if (isFunctionKey) {
        for (const FunctionKey& k : functionKeys) {
            if (k.curses != static_cast<int>(value)) continue;
            if (k.scanCode == 0) return Key::character(k.character);
            return Key::extended(k.scanCode);
        }
        return std::nullopt;
    }
    // Terminals send DEL (127) for Backspace, some send 8.
    if (value == 127) return Key::character(keycode::Backspace);
    if (value < 128) return Key::character(static_cast<unsigned char>(value));
    if (auto byte = cp437::fromUnicode(static_cast<char32_t>(value))) return Key::character(*byte);
    return std::nullopt;
}

std::optional<Key> decodeAltKey(bool isFunctionKey, unsigned int value) {
    if (isFunctionKey) return std::nullopt;
    if (value >= 'a' && value <= 'z') return Key::extended(altLetters[value - 'a']);
    if (value >= 'A' && value <= 'Z') return Key::extended(altLetters[value - 'A']);
    if (value >= '1' && value <= '9') return Key::extended(static_cast<int>(120 + value - '1'));
    if (value == '0') return Key::extended(129);
    return std::nullopt;
}

}  // namespace draftpen
