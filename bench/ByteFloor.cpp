#include "ByteFloor.hpp"

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/Cp437.hpp"

namespace draftpen::bench {
namespace {

// One past the largest real pen, 15 * 8 + 7 = 127, so it packs into a key like the others.
constexpr int unknownPen = 128;
// exact: the cursor stands at the place's column. pending: column 80 was just written and the wrap
// has not happened yet. uncertain: the row ended with an ECH, and later moves may not count on the
// column.
enum Flag { exact = 0, pending = 1, uncertain = 2, wrapped = 3 };  // wrapped: only a glyph may come next

struct State {
    int pen;   // a pen state: penState()
    int rowE;  // this row blank from here on in background rowE - 1, or 0
    int scrE;  // every row below blank in background scrE - 1, or 0
    int flag;
    int key() const { return ((pen * 9 + rowE) * 9 + scrE) * 4 + flag; }
    static State of(int key) { return {key / 324, key / 36 % 9, key / 4 % 9, key % 4}; }
};

int digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }
int penOf(const Cell& c) { return (c.fg & 15) * 8 + (c.bg & 7); }
bool same(const Cell& x, const Cell& y) {
    return x.ch == y.ch && (x.fg & 15) == (y.fg & 15) && (x.bg & 7) == (y.bg & 7);
}
// Foreground 7 matters: same() compares foregrounds even for spaces, so an erase only finishes
// cells that want a space in foreground 7.
Cell blank(int bg) { return Cell{' ', 7, static_cast<std::uint8_t>(bg)}; }

// UTF-8 length: an ASCII letter takes one byte, an accented letter two, a box-drawing line three.
int glyphBytes(std::uint8_t ch) {
    const char32_t u = cp437::toUnicode(ch);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

// A pen state: the colours set (foreground * 8 + background, or unknownPen)
// and whether reverse video is on, which shows them swapped.
constexpr int penStates = 129;
int penState(int under, bool reverse) { return under + (reverse ? penStates : 0); }
int underOf(int state) { return state % penStates; }
bool reverseOf(int state) { return state >= penStates; }
constexpr long long impossible = LLONG_MAX / 4;

// The bytes of one SGR sequence that takes pen state `from` to show the
// colours `to` (foreground * 8 + background) with reverse video as asked,
// and the state it leaves: ESC [ params m, params 3f or 9f, 4b, 7 or 27.
// Reverse video can show only a normal foreground (the background's colours).
std::pair<long long, int> sgrTo(int from, int to, bool reverse) {
    int under = to;
    if (reverse) {
        if (to / 8 > 7) return {impossible, 0};
        under = to % 8 * 8 + to / 8;
    }
    const int was = underOf(from);
    const bool known = was != unknownPen;
    const bool fg = !known || was / 8 != under / 8, bg = !known || was % 8 != under % 8;
    const int toggle = reverseOf(from) == reverse ? 0 : reverse ? 1 : 2;
    const int params = (fg ? 1 : 0) + (bg ? 1 : 0) + (toggle ? 1 : 0);
    const long long cost = params == 0 ? 0 : 3 + (fg ? 2 : 0) + (bg ? 2 : 0) + toggle + (params - 1);
    return {cost, penState(under, reverse)};
}

// Parameters equal to 1 are left out where the sequence allows it: home is 3 bytes, row 12 column
// 1 is 5, row 12 column 40 is 8.
int cup(int r, int c) { return r == 1 && c == 1 ? 3 : c == 1 ? 3 + digits(r) : 4 + digits(r) + digits(c); }
int count(int n) { return n == 1 ? 3 : 3 + digits(n); }                               // ESC [ n C, and the like
int forward(int from, int to) { return std::min(count(to - from), 3 + digits(to)); }  // CUF or CHA

// Two ways to the same state differ only in cost from here on, so the dearer one can be dropped.
void keep(std::unordered_map<int, long long>& at, int key, long long cost) {
    auto [it, fresh] = at.emplace(key, cost);
    if (!fresh && cost < it->second) it->second = cost;
}

struct Floor {
    const TextScreen& a;
    const TextScreen& b;
    const FloorTerminal& t;

    // An erase overrides what screen a held, and the row's own erase comes before the one carried
    // down from above.
    Cell shown(int r, int c, const State& s) const {
        if (s.rowE) return blank(s.rowE - 1);
        if (s.scrE) return blank(s.scrE - 1);
        if (t.screenUnknown) return Cell{0, 255, 255};  // like no cell the screen holds
        return a.cell(r, c);
    }
    // The first column from `from` that still has to change, or 81.
    int nextToDo(int r, int from, const State& s) const {
        for (int c = from; c <= TextScreen::cols; ++c)
            if (!same(shown(r, c, s), b.cell(r, c))) return c;
        return TextScreen::cols + 1;
    }

    // The row's states by column, from its entry states; its end states.
    std::vector<std::pair<int, std::pair<int, long long>>> row(int r, const std::unordered_map<int, long long>* entry) {
        std::vector<std::unordered_map<int, long long>> at(TextScreen::cols + 2);
        for (int x = 1; x <= TextScreen::cols + 1; ++x)
            for (const auto& [k, v] : entry[x]) keep(at[static_cast<std::size_t>(x)], k, v);
        std::vector<std::pair<int, std::pair<int, long long>>> ends;  // (x, (key, cost))
        for (int x = 1; x <= TextScreen::cols + 1; ++x) {
            auto& here = at[static_cast<std::size_t>(x)];
            if (x <= TextScreen::cols && t.bce) {
                const std::vector<std::pair<int, long long>> now(here.begin(), here.end());
                for (const auto& [k, v] : now) {
                    const State s = State::of(k);
                    if (s.flag != exact || s.rowE) continue;
                    // Erased only with reverse video off: which colours a
                    // reversed erase blanks in differs between terminals.
                    const int under = underOf(s.pen);
                    for (int bg = 0; bg < 8; ++bg) {
                        const auto [set, pen] = sgrTo(s.pen, (under == unknownPen ? 7 : under / 8) * 8 + bg, false);
                        const long long c = v + set + 3;
                        keep(here, State{pen, bg + 1, s.scrE, exact}.key(), c);  // EL
                        keep(here, State{pen, bg + 1, bg + 1, exact}.key(), c);  // ED
                        const Cell want = blank(bg);
                        int end = x;
                        while (end <= TextScreen::cols && same(b.cell(r, end), want)) ++end;
                        if (!t.ech || end == x) continue;
                        const long long e = v + set + count(end - x);
                        const State after{pen, 0, s.scrE, exact};
                        if (end <= TextScreen::cols && nextToDo(r, end, after) <= TextScreen::cols)
                            keep(at[static_cast<std::size_t>(end)], after.key(), e + forward(x, end));
                        else if (nextToDo(r, end, after) > TextScreen::cols)
                            ends.push_back({x, {State{pen, 0, s.scrE, uncertain}.key(), e}});
                    }
                }
            }
            for (const auto& [k, v] : here) {
                const State s = State::of(k);
                if (x > TextScreen::cols) {
                    ends.push_back({x, {k, v}});
                    continue;
                }
                const Cell& want = b.cell(r, x);
                for (const bool reverse : {false, true}) {
                    const auto [set, pen] = sgrTo(s.pen, penOf(want), reverse);
                    if (set >= impossible) continue;
                    const State written{pen, s.rowE, s.scrE, x == TextScreen::cols ? pending : exact};
                    keep(at[static_cast<std::size_t>(x + 1)], written.key(), v + set + glyphBytes(want.ch));
                }
                if (s.flag == wrapped || !same(shown(r, x, s), want)) continue;
                const int next = nextToDo(r, x, s);
                if (next > TextScreen::cols)
                    ends.push_back({x, {k, v}});
                else
                    keep(at[static_cast<std::size_t>(next)], k, v + forward(x, next));
            }
        }
        return ends;
    }
};

}  // namespace

long long byteFloor(const TextScreen& a, const TextScreen& b, const FloorTerminal& terminal) {
    Floor f{a, b, terminal};
    const int startPen = terminal.pen ? (terminal.pen->first & 15) * 8 + (terminal.pen->second & 7) : unknownPen;
    // Where the cursor is between rows: (row, column) -> state -> cost.
    struct Place {
        int row, col;  // row 0: anywhere, the first move free
        int key;
        long long cost;
    };
    std::vector<Place> places;
    // A hidden cursor is still somewhere: where the terminal had it, when known.
    if (a.cursorShown() || terminal.cursorKnown)
        places.push_back({a.cursorRow(), a.cursorCol(), State{startPen, 0, 0, exact}.key(), 0});
    else
        places.push_back({0, 0, State{startPen, 0, 0, exact}.key(), 0});
    for (int r = 1; r <= TextScreen::rows; ++r) {
        std::vector<std::unordered_map<int, long long>> entry(TextScreen::cols + 2);
        std::vector<Place> carried;
        for (const Place& p : places) {
            State s = State::of(p.key);
            s.rowE = s.scrE;
            const int first = f.nextToDo(r, 1, s);
            if (first > TextScreen::cols) {
                carried.push_back(p);
                continue;
            }
            auto enter = [&](int col, int flag, long long cost) {
                if (col > first) return;  // the row is written from left to right
                State in = s;
                in.flag = flag;
                keep(entry[static_cast<std::size_t>(col)], in.key(), p.cost + cost);
            };
            if (p.row == 0) {
                enter(first, exact, 0);
                continue;
            }
            if (p.row == r) {  // the cursor shown before, on this row
                enter(p.col, exact, 0);
                if (first < p.col)
                    enter(first, exact,
                          std::min({3 + digits(first), count(p.col - first), p.col - first <= 3 ? p.col - first : 99,
                                    first == 1 ? 1 : 1 + forward(1, first)}));
                continue;
            }
            enter(first, exact, cup(r, first));
            enter(1, exact, cup(r, 1));
            const int n = r - p.row;
            if (n == 1) enter(1, exact, 2);  // CR LF
            if (n == 1 && State::of(p.key).flag == pending) enter(1, wrapped, 0);
            if (State::of(p.key).flag == exact && p.col <= TextScreen::cols)
                enter(p.col, exact, std::min({3 + digits(r), count(n), n == 1 ? 1 : 99}));  // VPA, CUD, LF
        }
        std::vector<Place> next = carried;
        const auto ends = f.row(r, entry.data());
        std::map<std::pair<int, int>, long long> best;
        for (const auto& [x, kv] : ends) {
            auto [it, fresh] = best.emplace(std::pair{x, kv.first}, kv.second);
            if (!fresh && kv.second < it->second) it->second = kv.second;
        }
        for (const auto& [xk, cost] : best) {
            State s = State::of(xk.second);
            s.rowE = 0;
            next.push_back({r, xk.first, s.key(), cost});
        }
        places = std::move(next);
    }
    long long least = LLONG_MAX;
    for (const Place& p : places) {
        long long cost = p.cost;
        if (b.cursorShown() && p.row != 0) {
            const int tr = b.cursorRow(), tc = std::clamp(b.cursorCol(), 1, TextScreen::cols);
            const int flag = State::of(p.key).flag;
            int move = cup(tr, tc);
            if (flag == exact && p.row == tr && p.col == tc) move = 0;
            if (flag == exact && p.row == tr) {
                move = std::min(move, 3 + digits(tc));
                if (tc > p.col) move = std::min(move, count(tc - p.col));
                if (tc < p.col) move = std::min({move, count(p.col - tc), p.col - tc <= 3 ? p.col - tc : 99});
            }
            if (flag != uncertain && p.row == tr && tc == 1) move = std::min(move, 1);  // CR
            if (flag == exact && p.col == tc && tr != p.row) move = std::min(move, 3 + digits(tr));
            if (flag != uncertain && tr == p.row + 1 && tc == 1) move = std::min(move, 2);
            cost += move;
        }
        least = std::min(least, cost);
    }
    if (a.cursorShown() != b.cursorShown()) least += 6;  // ESC [ ? 25 h
    // A hidden cursor keeps its shape where the terminal's is known.
    const bool shapeKnown = a.cursorShown() || terminal.cursorKnown;
    if (b.cursorShown() && (!shapeKnown || a.cursorTall() != b.cursorTall())) least += 5;  // ESC [ 4 SP q
    return least;
}

std::optional<std::pair<int, int>> penInForce(std::string_view bytes) {
    static constexpr int pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI to the PC's colour numbers
    int fg = -1, bg = -1;                                   // -1: not known
    for (std::size_t i = bytes.find("\x1b["); i != std::string_view::npos; i = bytes.find("\x1b[", i + 1)) {
        std::size_t j = i + 2;
        while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
        // Other sequences, such as cursor moves, leave the colours alone.
        if (j >= bytes.size() || bytes[j] != 'm') continue;
        std::string_view params = bytes.substr(i + 2, j - i - 2);
        if (params.empty()) params = "0";
        std::size_t from = 0;
        // Runs once more at the very end so that an empty last parameter counts as 0: "31;" sets
        // red and then resets.
        while (from <= params.size()) {
            const std::size_t end = std::min(params.find(';', from), params.size());
            int v = 0;
            for (std::size_t k = from; k < end; ++k) v = v * 10 + (params[k] - '0');
            // 0 forgets both colours, 39 only the foreground, 49 only the background. "0;31;44"
            // thus ends as foreground 4, background 1.
            if (v == 0 || v == 39 || v == 49) {
                if (v != 49) fg = -1;
                if (v != 39) bg = -1;
            } else if (v >= 30 && v <= 37) {
                fg = pc[v - 30];
            } else if (v >= 90 && v <= 97) {
                fg = pc[v - 90] + 8;
            } else if (v >= 40 && v <= 47) {
                bg = pc[v - 40];
            }
            from = end + 1;
        }
    }
    if (fg >= 0 && bg >= 0) return std::pair{fg, bg};
    return std::nullopt;
}

}  // namespace draftpen::bench
