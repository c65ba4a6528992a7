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
    FunctionKey{KEY_UP, scan::Up, 0},
    FunctionKey{KEY_DOWN, scan::Down, 0},
    FunctionKey{KEY_LEFT, scan::Left, 0},
    FunctionKey{KEY_RIGHT, scan::Right, 0},
    FunctionKey{KEY_PPAGE, scan::PgUp, 0},
    FunctionKey{KEY_NPAGE, scan::PgDn, 0},
    FunctionKey{KEY_HOME, scan::Home, 0},
    FunctionKey{KEY_END, scan::End, 0},
    FunctionKey{KEY_IC, scan::Ins, 0},
    FunctionKey{KEY_DC, scan::Del, 0},
    // The keypad as terminfo names it, read as the PC reads it with NumLock
    // on: its corners and centre are digits.
    FunctionKey{KEY_A1, 0, '7'},
    FunctionKey{KEY_A3, 0, '9'},
    FunctionKey{KEY_B2, 0, '5'},
    FunctionKey{KEY_C1, 0, '1'},
    FunctionKey{KEY_C3, 0, '3'},
    FunctionKey{KEY_FIND, scan::Home, 0},
    FunctionKey{KEY_SELECT, scan::End, 0},
    FunctionKey{KEY_BACKSPACE, 0, keycode::Backspace},
    FunctionKey{KEY_ENTER, 0, keycode::Enter},
    FunctionKey{KEY_F(1), scan::F1, 0},
    FunctionKey{KEY_F(2), scan::F1 + 1, 0},
    FunctionKey{KEY_F(3), scan::F1 + 2, 0},
    FunctionKey{KEY_F(4), scan::F1 + 3, 0},
    FunctionKey{KEY_F(5), scan::F1 + 4, 0},
    FunctionKey{KEY_F(6), scan::F1 + 5, 0},
    FunctionKey{KEY_F(7), scan::F1 + 6, 0},
    FunctionKey{KEY_F(8), scan::F1 + 7, 0},
    FunctionKey{KEY_F(9), scan::F1 + 8, 0},
    FunctionKey{KEY_F(10), scan::F10, 0},
    // Keys the program does nothing with, but which are keys all the same.
    FunctionKey{KEY_F(11), 133, 0},
    FunctionKey{KEY_F(12), 134, 0},
    FunctionKey{KEY_BTAB, 15, 0},
};

// The final byte of ESC O sequences (SS3): the keypad in application mode,
// as tmux, screen and xterm send it, read with NumLock on; then the cursor
// and function keys some terminals send that way.
struct Ss3Key {
    char final;
    int scanCode;  // 0: the character
    unsigned char character;
};

constexpr std::array ss3Keys{
    Ss3Key{'p', 0, '0'},          Ss3Key{'q', 0, '1'},          Ss3Key{'r', 0, '2'},
    Ss3Key{'s', 0, '3'},          Ss3Key{'t', 0, '4'},          Ss3Key{'u', 0, '5'},
    Ss3Key{'v', 0, '6'},          Ss3Key{'w', 0, '7'},          Ss3Key{'x', 0, '8'},
    Ss3Key{'y', 0, '9'},          Ss3Key{'n', 0, '.'},          Ss3Key{'l', 0, ','},
    Ss3Key{'k', 0, '+'},          Ss3Key{'m', 0, '-'},          Ss3Key{'j', 0, '*'},
    Ss3Key{'o', 0, '/'},          Ss3Key{'X', 0, '='},          Ss3Key{'M', 0, keycode::Enter},
    Ss3Key{'A', scan::Up, 0},     Ss3Key{'B', scan::Down, 0},   Ss3Key{'C', scan::Right, 0},
    Ss3Key{'D', scan::Left, 0},   Ss3Key{'H', scan::Home, 0},   Ss3Key{'F', scan::End, 0},
    Ss3Key{'P', scan::F1, 0},     Ss3Key{'Q', scan::F1 + 1, 0}, Ss3Key{'R', scan::F1 + 2, 0},
    Ss3Key{'S', scan::F1 + 3, 0},
};

// The PC's scan codes of the letter keys, A to Z, as Alt reports them.
constexpr std::array<int, 26> altLetters{30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

std::optional<Key> decodeKeypadKey(bool isFunctionKey, unsigned int value) {
    if (isFunctionKey) return std::nullopt;
    for (const Ss3Key& k : ss3Keys) {
        if (static_cast<unsigned char>(k.final) != value) continue;
        if (k.scanCode == 0) return Key::character(k.character);
        return Key::extended(k.scanCode);
    }
    return std::nullopt;
}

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
