#pragma once

#include <optional>
#include <string_view>

#include "platform/TextScreen.hpp"

namespace draftpen::bench {

// What a terminal offers and what is in force on it before the bytes.
struct FloorTerminal {
    bool bce = false;  // ED, EL and ECH blank in the background in force
    bool ech = false;  // ECH is there
    // The colours in force (foreground 0-15, background 0-7), if known.
    std::optional<std::pair<int, int>> pen;
    bool screenUnknown = false;  // what it shows before is not known: every cell is to be written
    // The cursor's place and shape before are known even while it is
    // hidden (an emulator's): its first move is paid for like any other.
    bool cursorKnown = false;
};

// The fewest bytes, over every way of writing the cells in order with
// the moves an ECMA-48 terminal offers (CUP, CHA, VPA, CUF, CUD, BS, CUB,
// CR, CR LF, the wrap after column 80, writing cells again) and its
// erases (EL, ED, ECH where they keep the background), with reverse video
// as a pen where it is the cheaper, that take it from showing `a` to
// showing `b` in UTF-8, every colour exact, and then place, show or hide and
// shape the cursor. A hidden cursor whose place is not known may be
// anywhere: its first move is free. Computed apart from the program's own
// encoder, by dynamic programming over each row.
long long byteFloor(const TextScreen& a, const TextScreen& b, const FloorTerminal& terminal);

// The colours the last SGR sequences in these bytes put in force, if
// every one of them named both (after a reset, nothing is known).
std::optional<std::pair<int, int>> penInForce(std::string_view bytes);

}  // namespace draftpen::bench
