#pragma once

#include <optional>

#include "platform/Key.hpp"

namespace draftpen {

// Turns one key as ncurses reports it (get_wch: a function-key code when
// isFunctionKey, a character otherwise) into the PC's key. Keys the PC
// keyboard has no equivalent for give nothing.
std::optional<Key> decodeKey(bool isFunctionKey, unsigned int value);

}  // namespace draftpen
