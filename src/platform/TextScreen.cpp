/*
 * Fills the cell grid at the cursor in the colours last set. A wrap owed after column 80 is
 * remembered, not made at once, so locate, clear and lineEnd can each drop it before it moves the
 * cursor.
 */
#include "platform/TextScreen.hpp"

#include <algorithm>

namespace draftpen {

void TextScreen::setColors(int fg, int bg) {
    fg_ = static_cast<std::uint8_t>(fg & 15);
    bg_ = static_cast<std::uint8_t>(bg & 15);
}

void TextScreen::clear() {
    cells_.fill(Cell{' ', fg_, bg_});
    row_ = 1;
    col_ = 1;
    wrapPending_ = false;
}

void TextScreen::locate(int row, int col) {
    row_ = std::clamp(row, 1, rows);
    col_ = std::clamp(col, 1, cols);
    wrapPending_ = false;
}

void TextScreen::write(std::string_view bytes) {
    for (char c : bytes) {
        if (wrapPending_) {
            wrapPending_ = false;
            ++row_;
            col_ = 1;
        }
        cells_[index(row_, col_)] = Cell{static_cast<std::uint8_t>(c), fg_, bg_};
        if (col_ < cols) {
            ++col_;
        } else if (row_ < rows) {
            // Set only above row 25, so the ++row_ before the next byte stays on the screen.
            wrapPending_ = true;
        }
    }
}

void TextScreen::lineEnd() {
    wrapPending_ = false;
    col_ = 1;
    if (row_ < rows) {
        ++row_;
    } else {
        scrollUp();
    }
}

void TextScreen::scrollUp() {
    // The target begins before the source, so this overlapping copy reads each cell before
    // overwriting it.
    std::copy(cells_.begin() + cols, cells_.end(), cells_.begin());
    std::fill(cells_.end() - cols, cells_.end(), Cell{' ', fg_, bg_});
}

std::string TextScreen::rowText(int row) const {
    std::string text(cols, ' ');
    for (int c = 1; c <= cols; ++c) text[static_cast<std::size_t>(c - 1)] = static_cast<char>(cell(row, c).ch);
    return text;
}

}  // namespace draftpen
