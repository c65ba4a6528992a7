#pragma once

#include <optional>

#include "platform/Key.hpp"

namespace draftpen {

// Turns one key as ncurses reports it (get_wch: a function-key code when
// isFunctionKey, a character otherwise) into the PC's key. Keys the PC
// keyboard has no equivalent for give nothing.
std::optional<Key> decodeKey(bool isFunctionKey, unsigned int value);

// The key that came right behind an ESC, which is how terminals send Alt
// with it: Alt and a letter or digit is the PC's extended key for it;
// anything else gives nothing.
std::optional<Key> decodeAltKey(bool isFunctionKey, unsigned int value);

// The key of an ESC O sequence (SS3) by its final byte: the numeric keypad
// with NumLock on (digits, ".", "+", "-", "*", "/", keypad Enter as 13), and
// cursor and function keys; nothing for any other byte.
std::optional<Key> decodeKeypadKey(bool isFunctionKey, unsigned int value);

}  // namespace draftpen
