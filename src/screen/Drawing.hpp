#pragma once

#include <string>
#include <string_view>

#include "platform/TextScreen.hpp"

namespace draftpen {

// Normal colours: light grey on black; reverse: black on light grey.
inline void normalColors(TextScreen& s) { s.setColors(7, 0); }
inline void reverseColors(TextScreen& s) { s.setColors(0, 7); }

// The start of every full screen: normal colours, no cursor, all blank.
inline void clearScreen(TextScreen& s) {
    normalColors(s);
    s.showCursor(false);
    s.clear();
}

// Writes a text at a place; a text reaching column 80 wraps as any write.
inline void writeAt(TextScreen& s, int row, int col, std::string_view text) {
    s.locate(row, col);
    s.write(text);
}

// Blanks a row from a column to its end, and leaves the cursor at that column.
inline void blankRowFrom(TextScreen& s, int row, int col) {
    writeAt(s, row, col, std::string(static_cast<std::size_t>(TextScreen::cols - col + 1), ' '));
    s.locate(row, col);
}

// Writes a text at a place, never past column 80, so that a long text read
// from a file cannot break what is drawn around it.
inline void writeCutAt(TextScreen& s, int row, int col, std::string_view text) {
    writeAt(s, row, col, text.substr(0, static_cast<std::size_t>(TextScreen::cols - col + 1)));
}

}  // namespace draftpen
