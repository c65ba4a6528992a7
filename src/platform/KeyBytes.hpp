#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/Key.hpp"

namespace draftpen {

// How the terminal's bytes are read: the locale's characters and the
// terminal's own suspend character.
struct KeyByteSettings {
    bool utf8 = true;  // characters as UTF-8, else one byte each
    // Without UTF-8, the character each of the bytes 0x80-0xFF stands for in
    // the locale; 0 where it stands for none.
    std::array<char32_t, 128> upperHalf{};
    int suspend = -1;  // the byte that stops the program as a job (Ctrl-Z), or -1
};

// What the first bytes of the terminal's input are.
struct KeyBytes {
    enum class Kind {
        key,         // one key press
        dropped,     // no key: a sequence the PC has no key for, a byte the locale has no character for
        foreign,     // a character code page 437 lacks: it cannot be typed, and beeps
        redraw,      // Ctrl-L: the screen is to be drawn again whole
        suspend,     // the suspend character: stop as a job
        unfinished,  // the start of a sequence or character: more bytes are needed
    };
    Kind kind = Kind::unfinished;
    std::size_t length = 0;  // the bytes it takes from the front
    Key key;                 // for Kind::key
};

// Reads the first key, or what stands in its place, from the bytes a
// terminal sent. Escape sequences read as the keys every PC-style terminal
// sends them for, whatever its terminfo entry lists: ESC [ 1 ~ to ESC [ 8 ~,
// ESC [ A to D, H and F, ESC O and a keypad, cursor or function key, the
// function keys ESC [ n ~, and all of them with Shift, Ctrl or Alt
// (ESC [ 1 ; 5 D) as the PC reports those. Any other whole sequence (CSI:
// ESC [, parameters 0x30-0x3F, intermediates 0x20-0x2F, a final 0x40-0x7E;
// SS3: ESC O and one byte) is dropped whole, so none of its bytes is ever
// typed; so are the terminal's replies: OSC, DCS, APC and PM strings (ESC ],
// ESC P, ESC _, ESC ^, up to BEL or ST), X10 mouse reports (ESC [ M and
// three bytes) and sequences begun by the C1 CSI (0x9B, or C2 9B in UTF-8),
// which read as those begun by ESC [. `complete`: no more bytes follow soon, so what is unfinished is all
// there is: a lone ESC is the ESC key, the start of a sequence or of a
// character is dropped. Without `complete` that is `unfinished` instead.
KeyBytes decodeKeyBytes(std::string_view bytes, bool complete, const KeyByteSettings& settings);

// Whether a key string of a terminfo entry is one control byte, or a CSI or SS3 sequence that
// decodeKeyBytes reads to its end (a key, dropped, or the start of a longer
// one such as a mouse report): the backend then reads it here rather than
// through the entry, so every terminal reads the same, and an ESC alone is
// not held back by the entry's sequences.
bool readsWhole(std::string_view sequence, const KeyByteSettings& settings);

}  // namespace draftpen
