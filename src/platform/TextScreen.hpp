#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace draftpen {

// One character cell: a code page 437 byte and its colours (0-15).
struct Cell {
    std::uint8_t ch = ' ';  // the code page 437 byte
    std::uint8_t fg = 7;    // foreground colour
    std::uint8_t bg = 0;    // background colour
    bool operator==(const Cell&) const = default;
};

// The 80x25 text screen of the PC, with its write semantics. Rows and
// columns count from 1. Both the terminal and the tests show this buffer.
class TextScreen {
public:
    static constexpr int rows = 25;
    static constexpr int cols = 80;

    TextScreen() { clear(); }

    void setColors(int fg, int bg);
    int foreground() const { return fg_; }
    int background() const { return bg_; }

    // Blanks every cell in the current colours and homes the cursor.
    void clear();
    void locate(int row, int col);
    // Writes bytes at the cursor. Text that fills column 80 wraps to the next
    // row when more follows; on row 25 it never scrolls and column 80 is
    // overwritten instead.
    void write(std::string_view bytes);
    // Moves to column 1 of the next row; on row 25 the screen scrolls up.
    void lineEnd();
    void writeLine(std::string_view bytes) {
        write(bytes);
        lineEnd();
    }

    void showCursor(bool shown) { cursorShown_ = shown; }
    void setCursorTall(bool tall) { cursorTall_ = tall; }
    bool cursorShown() const { return cursorShown_; }
    bool cursorTall() const { return cursorTall_; }
    int cursorRow() const { return row_; }
    // The column the next character lands in (80 while a wrap is pending).
    int cursorCol() const { return col_; }
    // Column 80 was just written: the next character goes to the next row.
    bool wrapPending() const { return wrapPending_; }

    const Cell& cell(int row, int col) const { return cells_[index(row, col)]; }
    // The 80 bytes of a row, for tests and for the terminal.
    std::string rowText(int row) const;

private:
    static std::size_t index(int row, int col) {
        return static_cast<std::size_t>(row - 1) * cols + static_cast<std::size_t>(col - 1);
    }
    void scrollUp();

    std::array<Cell, std::size_t{rows} * cols> cells_{};  // row by row from the top left
    int row_ = 1;                                         // the cursor's row
    int col_ = 1;                                         // the cursor's column
    bool wrapPending_ = false;                            // column 80 was just written on rows 1-24
    std::uint8_t fg_ = 7;                                 // the colours the next write uses
    std::uint8_t bg_ = 0;
    bool cursorShown_ = false;  // the cursor is visible
    bool cursorTall_ = false;   // a tall block (insert), else a low line
};

}  // namespace draftpen
