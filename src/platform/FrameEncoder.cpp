#include "platform/FrameEncoder.hpp"

#include <string_view>

#include "platform/Cp437.hpp"

namespace draftpen {
namespace {

// The CGA colours 0-7 as ANSI colour numbers: the two orders differ in red
// and blue.
constexpr std::array<int, 8> ansiColour{0, 4, 2, 6, 1, 5, 3, 7};

std::string csi(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    s.push_back(final);
    return s;
}

// Sequences are built by appending: GCC 12 at -O3 warns falsely on
// "literal" + std::string.
std::string joined(std::string_view a, std::string_view b, std::string_view c = {}, std::string_view d = {},
                   std::string_view e = {}) {
    std::string s;
    s.reserve(a.size() + b.size() + c.size() + d.size() + e.size());
    s.append(a).append(b).append(c).append(d).append(e);
    return s;
}

void keepShorter(std::string& best, std::string candidate, bool& found) {
    if (!found || candidate.size() < best.size()) {
        best = std::move(candidate);
        found = true;
    }
}

}  // namespace

FrameEncoder::FrameEncoder(Options options) : options_(options) {}

void FrameEncoder::assumeCleared() {
    for (Shown& s : shown_) s = Shown{Cell{}, true};
    penKnown_ = false;
    placeKnown_ = false;
}

std::string FrameEncoder::glyph(std::uint8_t ch) const {
    std::string g;
    if (options_.utf8)
        cp437::appendUtf8(g, cp437::toUnicode(ch));
    else
        g.push_back(cp437::toAscii(ch));
    return g;
}

void FrameEncoder::setPen(std::string& out, Pen pen) {
    if (penKnown_ && pen == pen_) return;
    if (!options_.colours) {
        setAttributes(out, pen);
        return;
    }
    std::string params;
    auto add = [&params](int p) {
        if (!params.empty()) params.push_back(';');
        params += std::to_string(p);
    };
    const bool bright = (pen.fg & 8) != 0;
    if (!penKnown_) add(0);
    if (!penKnown_ || pen.fg != pen_.fg) {
        const int base = ansiColour[static_cast<std::size_t>(pen.fg & 7)];
        if (options_.brightColours) {
            add((bright ? 90 : 30) + base);
        } else {
            const bool wasBright = penKnown_ && (pen_.fg & 8) != 0;
            if (bright && !wasBright) add(1);
            if (!bright && wasBright) add(22);
            if (!penKnown_ || (pen.fg & 7) != (pen_.fg & 7)) add(30 + base);
        }
    }
    if (!penKnown_ || pen.bg != pen_.bg) add(40 + ansiColour[static_cast<std::size_t>(pen.bg)]);
    out += joined("\x1b[", params, "m");
    pen_ = pen;
    penKnown_ = true;
}

// Without colours a pen is two attributes; pens that differ only in colour
// look the same and send nothing.
void FrameEncoder::setAttributes(std::string& out, Pen pen) {
    const bool bold = (pen.fg & 8) != 0;
    const bool reverse = pen.bg != 0;
    const bool wasBold = (pen_.fg & 8) != 0;
    const bool wasReverse = pen_.bg != 0;
    std::string params;
    if (!penKnown_) {
        params = "0";
        if (bold) params += ";1";
        if (reverse) params += ";7";
    } else {
        if (bold != wasBold) params = bold ? "1" : "22";
        if (reverse != wasReverse) params.append(params.empty() ? "" : ";").append(reverse ? "7" : "27");
    }
    if (!params.empty()) out += joined("\x1b[", params, "m");
    pen_ = pen;
    penKnown_ = true;
}

void FrameEncoder::moveTo(std::string& out, const TextScreen& screen, int row, int col) {
    if (placeKnown_ && row == row_ && col == col_) return;
    // Moving right over cells that already show what they should, in the
    // colours in force, can be done by writing them again.
    auto forward = [&](int r, int from, int to) {
        std::string rewrite;
        bool canRewrite = penKnown_;
        for (int c = from; c < to && canRewrite; ++c) {
            const Shown& s = shown_[cellIndex(r, c)];
            const Cell& want = screen.cell(r, c);
            canRewrite = s.known && s.cell == want && Pen{want.fg & 15, want.bg & 7} == pen_;
            if (canRewrite) rewrite += glyph(want.ch);
        }
        std::string jump = csi(to - from, 'C');
        return canRewrite && rewrite.size() <= jump.size() ? rewrite : jump;
    };
    std::string best = row == 1 && col == 1 ? "\x1b[H"
                       : col == 1           ? joined("\x1b[", std::to_string(row), "H")
                                            : joined("\x1b[", std::to_string(row), ";", std::to_string(col), "H");
    bool found = true;
    if (placeKnown_) {
        if (row == row_) {
            keepShorter(best, joined("\x1b[", std::to_string(col), "G"), found);
            if (col > col_) keepShorter(best, forward(row, col_, col), found);
            if (col < col_) {
                if (col_ - col <= 3) keepShorter(best, std::string(static_cast<std::size_t>(col_ - col), '\b'), found);
                keepShorter(best, csi(col_ - col, 'D'), found);
                keepShorter(best, joined("\r", col > 1 ? forward(row, 1, col) : std::string()), found);
            }
        } else if (col == col_) {
            keepShorter(best, joined("\x1b[", std::to_string(row), "d"), found);
        }
        // CR LF lands on column 1 of the next row whether or not the line
        // discipline adds a CR of its own.
        if (row == row_ + 1) keepShorter(best, joined("\r\n", col > 1 ? forward(row, 1, col) : std::string()), found);
    }
    out += best;
    row_ = row;
    col_ = col;
    placeKnown_ = true;
}

void FrameEncoder::put(std::string& out, const Cell& cell) {
    setPen(out, Pen{cell.fg & 15, cell.bg & 7});
    out += glyph(cell.ch);
    shown_[cellIndex(row_, col_)] = Shown{cell, true};
    // After the last column the terminal holds the cursor there until more
    // is written; where it then goes is not relied on.
    if (++col_ > TextScreen::cols) placeKnown_ = false;
}

std::string FrameEncoder::frame(const TextScreen& screen) {
    std::string out;
    for (int r = 1; r <= TextScreen::rows; ++r) {
        for (int c = 1; c <= TextScreen::cols; ++c) {
            const Cell& want = screen.cell(r, c);
            const Shown& s = shown_[cellIndex(r, c)];
            if (s.known && s.cell == want) continue;
            moveTo(out, screen, r, c);
            put(out, want);
        }
    }
    if (screen.cursorShown()) {
        const int col = screen.cursorCol() < 1                  ? 1
                        : screen.cursorCol() > TextScreen::cols ? TextScreen::cols
                                                                : screen.cursorCol();
        moveTo(out, screen, screen.cursorRow(), col);
    }
    return out;
}

std::string FrameEncoder::normalColours() {
    std::string out;
    setPen(out, Pen{});
    return out;
}

}  // namespace draftpen
