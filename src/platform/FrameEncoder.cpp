#include "platform/FrameEncoder.hpp"

#include <algorithm>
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

// A blank an erase can leave as the screen wants it: an erased cell takes
// the background in force and the terminal's own foreground, which reads
// as the normal one. Without colours only a plain blank: an erase leaves no
// reverse video behind.
bool erasable(const Cell& c, bool colours) { return c.ch == ' ' && c.fg == 7 && (colours ? c.bg < 8 : c.bg == 0); }

}  // namespace

FrameEncoder::FrameEncoder(Options options) : options_(options) {}

void FrameEncoder::assumeCleared() {
    for (Shown& s : shown_) s = Shown{Cell{}, true};
    penKnown_ = false;
    placeKnown_ = false;
}

void FrameEncoder::assumeUnknown() {
    shown_.fill(Shown{});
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

FrameEncoder::RowState FrameEncoder::saveRow(int r) const {
    RowState s{{}, pen_, penKnown_, row_, col_, placeKnown_};
    std::copy_n(shown_.begin() + static_cast<std::ptrdiff_t>(cellIndex(r, 1)), TextScreen::cols, s.cells.begin());
    return s;
}

void FrameEncoder::restoreRow(const RowState& s, int r) {
    std::copy(s.cells.begin(), s.cells.end(), shown_.begin() + static_cast<std::ptrdiff_t>(cellIndex(r, 1)));
    pen_ = s.pen;
    penKnown_ = s.penKnown;
    row_ = s.row;
    col_ = s.col;
    placeKnown_ = s.placeKnown;
}

// An erase put at (r, c) in this background; it blanks `cells` cells from
// there on, row after row. The cursor stays where it is put.
void FrameEncoder::erase(std::string& out, const TextScreen& screen, int r, int c, std::string_view sequence, int bg,
                         std::size_t cells) {
    moveTo(out, screen, r, c);
    if (!penKnown_ || pen_.bg != bg) setPen(out, Pen{penKnown_ ? pen_.fg : 7, bg});
    out += sequence;
    const Cell blank{' ', 7, static_cast<std::uint8_t>(bg)};
    std::fill_n(shown_.begin() + static_cast<std::ptrdiff_t>(cellIndex(r, c)), cells, Shown{blank, true});
}

void FrameEncoder::writeRow(std::string& out, const TextScreen& screen, int r, int from) {
    for (int c = from; c <= TextScreen::cols; ++c) {
        if (shows(screen, r, c)) continue;
        moveTo(out, screen, r, c);
        put(out, screen.cell(r, c));
    }
}

// At a blank that must change: erasing to the end of the row (EL) or the
// run of blanks (ECH) is put when it and the rest of the row cost fewer
// bytes than the rest of the row written out; true when it was.
bool FrameEncoder::eraseInRow(std::string& out, const TextScreen& screen, int r, int c) {
    const int bg = screen.cell(r, c).bg;
    int end = c;  // just past the run of blanks
    while (end <= TextScreen::cols && screen.cell(r, end) == screen.cell(r, c)) ++end;
    const RowState before = saveRow(r);
    std::string written;
    writeRow(written, screen, r, c);
    restoreRow(before, r);
    const std::size_t toEnd = std::size_t{TextScreen::cols} + 1 - static_cast<std::size_t>(c);
    std::string line;
    erase(line, screen, r, c, "\x1b[K", bg, toEnd);
    writeRow(line, screen, r, c);
    restoreRow(before, r);
    std::string run;
    if (options_.eraseChars && end <= TextScreen::cols) {
        erase(run, screen, r, c, csi(end - c, 'X'), bg, static_cast<std::size_t>(end - c));
        writeRow(run, screen, r, end);
        restoreRow(before, r);
    }
    const bool byRun = !run.empty() && run.size() < line.size();
    if (std::min(line.size(), byRun ? run.size() : line.size()) >= written.size()) return false;
    if (byRun)
        erase(out, screen, r, c, csi(end - c, 'X'), bg, static_cast<std::size_t>(end - c));
    else
        erase(out, screen, r, c, "\x1b[K", bg, toEnd);
    return true;
}

std::string FrameEncoder::frame(const TextScreen& screen) {
    std::string out;
    // From `tail` on the screen is one blank to its end, and the last row
    // with a cell to change: an erase to the end of the screen (ED) there
    // does every row at once.
    std::size_t tail = shown_.size();
    int lastRow = 0;
    if (options_.erase) {
        const Cell& last = screen.cell(TextScreen::rows, TextScreen::cols);
        for (int r = TextScreen::rows; r >= 1 && tail == cellIndex(r, TextScreen::cols) + 1; --r)
            for (int c = TextScreen::cols; c >= 1 && erasable(last, options_.colours) && screen.cell(r, c) == last; --c)
                tail = cellIndex(r, c);
        for (int r = 1; r <= TextScreen::rows; ++r)
            for (int c = 1; c <= TextScreen::cols; ++c)
                if (!shows(screen, r, c)) lastRow = r;
    }
    for (int r = 1; r <= TextScreen::rows; ++r) {
        int plainUntil = 0;  // the run of blanks that is cheaper written out
        for (int c = 1; c <= TextScreen::cols; ++c) {
            if (shows(screen, r, c)) continue;
            const Cell& want = screen.cell(r, c);
            if (options_.erase && erasable(want, options_.colours) && c > plainUntil) {
                if (cellIndex(r, c) >= tail && lastRow > r) {
                    erase(out, screen, r, c, "\x1b[J", want.bg, shown_.size() - cellIndex(r, c));
                    continue;
                }
                if (eraseInRow(out, screen, r, c)) continue;
                plainUntil = c;
                while (plainUntil < TextScreen::cols && screen.cell(r, plainUntil + 1) == want) ++plainUntil;
            }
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
