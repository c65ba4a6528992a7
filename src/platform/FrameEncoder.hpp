#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/TextScreen.hpp"

namespace draftpen {

// Turns each new TextScreen into the fewest bytes that make an ANSI terminal
// (ECMA-48 cursor moves and colours, UTF-8 or ASCII glyphs, the last column
// not wrapping until more is written) show it. It remembers what the
// terminal shows, the colours in force and where the cursor is, so a frame
// sends only the cells that changed, by the shortest moves and colour
// changes, and leaves a hidden cursor where the writing left it. Where the
// terminal erases in the colours in force (bce), runs of blanks go by ED,
// EL or ECH when that is shorter.
class FrameEncoder {
public:
    struct Options {
        bool utf8 = true;           // glyphs as UTF-8, else as ASCII stand-ins
        bool brightColours = true;  // colours 8-15 by SGR 90-97, else by bold
        // Colours by SGR; else none (NO_COLOR): the terminal's own colours,
        // reverse video for any background but black, bold for 8-15.
        bool colours = true;
        // ED and EL leave blanks in the background in force (bce); without
        // it they leave the terminal's own default colours, which need not
        // be any of the screen's, so nothing is erased.
        bool erase = false;
        bool eraseChars = false;  // ECH too, with erase
    };

    explicit FrameEncoder(Options options);

    // The terminal was just cleared to blanks in normal colours; where its
    // cursor is and which colours are in force are not known.
    void assumeCleared();
    // What the terminal shows is not known at all: every cell is written.
    void assumeUnknown();

    // The bytes that take the terminal from what it shows to this screen,
    // the cursor placed on it when it is shown. The visibility and the shape
    // of the cursor are not this encoder's.
    std::string frame(const TextScreen& screen);

    // The bytes that put normal colours (7 on 0) in force, for whoever
    // writes to the terminal next; empty when they already are.
    std::string normalColours();

private:
    // Where the cell at row r, column c (from 1) is kept in shown_.
    static std::size_t cellIndex(int r, int c) {
        return static_cast<std::size_t>(r - 1) * TextScreen::cols + static_cast<std::size_t>(c - 1);
    }
    struct Pen {
        int fg = 7;
        int bg = 0;
        bool operator==(const Pen&) const = default;
    };
    // What one cell of the terminal shows; `known` false until it is written.
    struct Shown {
        Cell cell;
        bool known = false;
    };

    // What an erase in a row changes, to try one and take it back.
    struct RowState {
        std::array<Shown, TextScreen::cols> cells;
        Pen pen;
        bool penKnown;
        int row, col;
        bool placeKnown;
    };

    bool shows(const TextScreen& screen, int r, int c) const {
        const Shown& s = shown_[cellIndex(r, c)];
        return s.known && s.cell == screen.cell(r, c);
    }
    void writeRow(std::string& out, const TextScreen& screen, int r, int from);
    bool eraseInRow(std::string& out, const TextScreen& screen, int r, int c);
    void erase(std::string& out, const TextScreen& screen, int r, int c, std::string_view sequence, int bg,
               std::size_t cells);
    RowState saveRow(int r) const;
    void restoreRow(const RowState& s, int r);
    void moveTo(std::string& out, const TextScreen& screen, int row, int col);
    void setPen(std::string& out, Pen pen);
    void setAttributes(std::string& out, Pen pen);
    void put(std::string& out, const Cell& cell);
    std::string glyph(std::uint8_t ch) const;

    Options options_;
    std::array<Shown, std::size_t{TextScreen::rows} * TextScreen::cols> shown_{};
    Pen pen_;
    bool penKnown_ = false;
    int row_ = 1;  // the terminal's cursor, when known
    int col_ = 1;
    bool placeKnown_ = false;  // false also after column 80 is written
};

}  // namespace draftpen
