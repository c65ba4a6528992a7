#include "platform/FrameEncoder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Cp437.hpp"
#include "support/Cases.hpp"

namespace draftpen {
namespace {

// An ANSI terminal as far as the encoder may rely on one: the moves and
// colours it uses, UTF-8 or single-byte glyphs, and a cursor that stays on
// column 80 once it is written. Writing past it is reported, since a real
// terminal would wrap or scroll there.
class AnsiTerminal {
public:
    struct Shown {
        char32_t ch = U' ';
        int fg = 7;
        int bg = 0;
        bool bold = false;
        bool reverse = false;
    };
    // Where relative moves start while the cursor waits on column 80 after
    // writing it: from column 80 (xterm), or from a column 81 the terminal
    // keeps to itself. Terminals differ here, so the encoder may count on
    // neither.
    enum class PendingWrap { fromColumn80, fromColumn81 };

    // How an erase (ED, EL, ECH) blanks cells: in the background in force
    // (bce), or in the terminal's own default colours, which are none of
    // the screen's (shown as -1).
    enum class Erase { none, inDefaultColours, inBackgroundInForce };
    static constexpr int defaultColour = -1;

    explicit AnsiTerminal(bool utf8, PendingWrap wrap = PendingWrap::fromColumn80, Erase erase = Erase::none,
                          bool eraseChars = false)
            : utf8_(utf8), wrap_(wrap), erase_(erase), eraseChars_(eraseChars) {}

    // Anything at all on the screen, in any colours.
    void fillWithGarbage(std::mt19937& rng) {
        std::uniform_int_distribution<int> glyph(0x21, 0x7e), colour(0, 7);
        for (Shown& s : cells_) s = Shown{static_cast<char32_t>(glyph(rng)), colour(rng), colour(rng)};
        row_ = 9;
        col_ = 61;
        fg_ = 3;
        bg_ = 6;
        pending_ = false;
    }

    // Cleared to normal blanks, the cursor and the colours somewhere else.
    void clearWithStrayCursor() {
        cells_.fill(Shown{});
        row_ = 17;
        col_ = 33;
        fg_ = 2;
        bg_ = 5;
        bold_ = true;
        reverse_ = true;
        pending_ = false;
    }

    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[') << "at byte " << i;
                std::size_t j = i + 2;
                while (j < bytes.size() && !(bytes[j] >= '@' && bytes[j] <= '~')) ++j;
                ASSERT_LT(j, bytes.size()) << "an unfinished sequence";
                control(bytes.substr(i + 2, j - i - 2), bytes[j]);
                i = j + 1;
            } else if (b == '\r') {
                move(row_, 1);
                ++i;
            } else if (b == '\n') {
                ASSERT_LT(row_, 25) << "a line feed on row 25 scrolls";
                move(row_ + 1, col_);
                ++i;
            } else if (b == '\b') {
                const int from = col_ + (pendingFrom81() ? 1 : 0);
                move(row_, from > 1 ? from - 1 : 1);
                ++i;
            } else {
                ASSERT_GE(b, 0x20) << "control byte " << int(b);
                print(utf8_ ? decodeUtf8(bytes, i) : static_cast<char32_t>(bytes[i++]));
            }
        }
    }

    const Shown& at(int row, int col) const { return cells_[static_cast<std::size_t>((row - 1) * 80 + (col - 1))]; }
    int row() const { return row_; }
    int col() const { return col_; }
    // Whether the next glyph would go to the next row, not where the cursor shows.
    bool wrapPending() const { return pending_; }
    // How many SGR parameters set a colour.
    int coloursSet() const { return coloursSet_; }

private:
    static char32_t decodeUtf8(const std::string& s, std::size_t& i) {
        const auto b = static_cast<unsigned char>(s[i++]);
        if (b < 0x80) return b;
        const int more = b >= 0xE0 ? 2 : 1;
        char32_t cp = b & (more == 2 ? 0x0F : 0x1F);
        for (int k = 0; k < more && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
        return cp;
    }

    bool pendingFrom81() const { return pending_ && wrap_ == PendingWrap::fromColumn81; }

    void move(int row, int col) {
        row_ = std::clamp(row, 1, 25);
        col_ = std::clamp(col, 1, 80);
        pending_ = false;
    }

    void control(const std::string& params, char final) {
        std::vector<int> p;
        std::stringstream in(params);
        std::string item;
        while (std::getline(in, item, ';')) p.push_back(item.empty() ? 0 : std::stoi(item));
        const int n = p.empty() || p[0] == 0 ? 1 : p[0];
        switch (final) {
        case 'H': move(n, p.size() > 1 && p[1] > 0 ? p[1] : 1); break;
        case 'd': move(n, col_); break;
        case 'G': move(row_, n); break;
        case 'A': move(row_ - n, col_); break;
        case 'B': move(row_ + n, col_); break;
        case 'C': move(row_, col_ + n); break;
        case 'D': move(row_, col_ + (pendingFrom81() ? 1 : 0) - n); break;
        case 'K':
            ASSERT_TRUE(p.empty() || p[0] == 0) << "EL " << params;
            blank(col_, 81 - col_);
            break;
        case 'J':
            ASSERT_TRUE(p.empty() || p[0] == 0) << "ED " << params;
            blank(col_, 81 - col_);
            for (int r = row_ + 1; r <= 25; ++r)
                for (int c = 1; c <= 80; ++c) cells_[static_cast<std::size_t>((r - 1) * 80 + (c - 1))] = erased();
            break;
        case 'X':
            ASSERT_TRUE(eraseChars_) << "ECH on a terminal without it";
            blank(col_, std::min(n, 81 - col_));
            break;
        case 'm':
            if (p.empty()) p.push_back(0);
            for (int v : p) sgr(v);
            break;
        default: ADD_FAILURE() << "unexpected sequence ESC [ " << params << final;
        }
    }

    // A cell blanked by an erase; its foreground is the terminal's and
    // reads as the normal one.
    Shown erased() const { return Shown{U' ', 7, erase_ == Erase::inBackgroundInForce ? bg_ : defaultColour}; }

    void blank(int from, int count) {
        ASSERT_NE(erase_, Erase::none) << "an erase on a terminal without one";
        ASSERT_FALSE(pending_) << "an erase while the cursor waits past column 80";
        for (int c = from; c < from + count; ++c)
            cells_[static_cast<std::size_t>((row_ - 1) * 80 + (c - 1))] = erased();
    }

    void sgr(int v) {
        static constexpr std::array<int, 8> pc{0, 4, 2, 6, 1, 5, 3, 7};
        if ((v >= 30 && v <= 47) || (v >= 90 && v <= 107)) ++coloursSet_;
        if (v == 0) {  // the terminal's own colours, which are none of the screen's
            fg_ = defaultColour;
            bg_ = defaultColour;
            bold_ = false;
            reverse_ = false;
        } else if (v == 1) {
            bold_ = true;
        } else if (v == 22) {
            bold_ = false;
        } else if (v == 7) {
            reverse_ = true;
        } else if (v == 27) {
            reverse_ = false;
        } else if (v >= 30 && v <= 37) {
            fg_ = pc[static_cast<std::size_t>(v - 30)];
        } else if (v >= 90 && v <= 97) {
            fg_ = pc[static_cast<std::size_t>(v - 90)] + 8;
        } else if (v >= 40 && v <= 47) {
            bg_ = pc[static_cast<std::size_t>(v - 40)];
        } else {
            ADD_FAILURE() << "unexpected SGR " << v;
        }
    }

    void print(char32_t ch) {
        ASSERT_FALSE(pending_) << "a glyph written past column 80 of row " << row_;
        cells_[static_cast<std::size_t>((row_ - 1) * 80 + (col_ - 1))] =
            Shown{ch, bold_ && fg_ >= 0 && fg_ < 8 ? fg_ + 8 : fg_, bg_, bold_, reverse_};
        if (col_ == 80)
            pending_ = true;
        else
            ++col_;
    }

    bool utf8_;
    PendingWrap wrap_;
    Erase erase_;
    bool eraseChars_;
    std::array<Shown, 80 * 25> cells_{};
    int row_ = 1;
    int col_ = 1;
    bool pending_ = false;
    int fg_ = 7;
    int bg_ = 0;
    bool bold_ = false;
    bool reverse_ = false;
    int coloursSet_ = 0;
};

void expectShows(const AnsiTerminal& term, const TextScreen& screen, bool utf8) {
    int wrong = 0;
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80 && wrong < 5; ++c) {
            const Cell& want = screen.cell(r, c);
            const char32_t glyph =
                utf8 ? cp437::toUnicode(want.ch) : static_cast<unsigned char>(cp437::toAscii(want.ch));
            const AnsiTerminal::Shown& got = term.at(r, c);
            if (got.ch != glyph || got.fg != (want.fg & 15) || got.bg != (want.bg & 7)) {
                ADD_FAILURE() << "row " << r << " column " << c << ": want U+" << std::hex << uint32_t(glyph)
                              << std::dec << " " << int(want.fg) << " on " << int(want.bg) << ", got U+" << std::hex
                              << uint32_t(got.ch) << std::dec << " " << got.fg << " on " << got.bg;
                ++wrong;
            }
        }
    }
    if (screen.cursorShown()) {
        EXPECT_EQ(term.row(), screen.cursorRow());
        EXPECT_EQ(term.col(), std::min(screen.cursorCol(), 80));
    }
}

// Random changes of the kinds the program makes: runs of text in one
// colour pair anywhere, the last column and row included, and the cursor
// shown or hidden somewhere.
void scribble(TextScreen& screen, std::mt19937& rng) {
    std::uniform_int_distribution<int> runs(0, 12), row(1, 25), col(1, 80), len(1, 30), byte(0, 255), colour(0, 15);
    const int n = runs(rng);
    for (int i = 0; i < n; ++i) {
        const int fg = colour(rng);
        const int bg = colour(rng) % 3 == 0 ? 7 : 0;
        screen.setColors(fg, bg);
        screen.locate(row(rng), col(rng));
        std::string text;
        for (int k = len(rng); k > 0; --k) text.push_back(static_cast<char>(byte(rng)));
        screen.write(text);
    }
    screen.setColors(7, 0);
    screen.locate(row(rng), col(rng));
    screen.showCursor(rng() % 2 == 0);
}

// Blanks of the kinds the program makes: a run in one row, a row's end, or
// everything from a row on, in normal or reverse colours, or in another
// foreground; with some text scribbled over them.
void blankOut(TextScreen& screen, std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 3), row(1, 25), col(1, 80), len(1, 60), pick(0, 5);
    constexpr std::array<std::pair<int, int>, 6> colours{{{7, 0}, {7, 0}, {7, 7}, {7, 1}, {0, 7}, {14, 0}}};
    const auto [fg, bg] = colours[static_cast<std::size_t>(pick(rng))];
    screen.setColors(fg, bg);
    const int r = row(rng), c = col(rng);
    const int k = kind(rng);
    const int count = k == 0 ? std::min(len(rng), 81 - c) : k == 1 ? 81 - c : (26 - r) * 80 - (c - 1);
    screen.locate(r, c);
    screen.write(std::string(static_cast<std::size_t>(count), ' '));
    if (k == 3) scribble(screen, rng);
}

struct Mode {
    bool utf8;
    bool bright;
};

TEST(FrameEncoder, EveryFrameLeavesTheTerminalShowingTheScreen) {
    test::forEachCase<Mode>(
        {{true, true}, {false, true}, {true, false}},
        [](const Mode& m) {
            return std::string(m.utf8 ? "UTF-8" : "ASCII") + (m.bright ? ", bright colours" : ", bold");
        },
        [](const Mode& m) {
            FrameEncoder encoder({m.utf8, m.bright});
            AnsiTerminal term(m.utf8);
            term.clearWithStrayCursor();
            encoder.assumeCleared();
            std::mt19937 rng(14);
            TextScreen screen;
            for (int frame = 1; frame <= 200 && !::testing::Test::HasFailure(); ++frame) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                scribble(screen, rng);
                const std::string bytes = encoder.frame(screen);
                term.feed(bytes);
                if (::testing::Test::HasFailure()) ADD_FAILURE() << test::visible(bytes);
                expectShows(term, screen, m.utf8);
            }
        });
}

// Whether the bytes hold an ED, EL or ECH.
bool sendsErase(const std::string& bytes) {
    for (std::size_t i = bytes.find("\x1b["); i != std::string::npos; i = bytes.find("\x1b[", i + 1)) {
        std::size_t j = i + 2;
        while (j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';')) ++j;
        if (j < bytes.size() && (bytes[j] == 'J' || bytes[j] == 'K' || bytes[j] == 'X')) return true;
    }
    return false;
}

struct EraseCase {
    const char* name;
    AnsiTerminal::Erase terminal;
    bool eraseChars;
    FrameEncoder::Options options;
};

const std::vector<EraseCase> eraseCases{
    {"bce with ECH", AnsiTerminal::Erase::inBackgroundInForce, true, {true, true, true, true, true}},
    {"bce without ECH", AnsiTerminal::Erase::inBackgroundInForce, false, {true, true, true, true, false}},
    {"no bce", AnsiTerminal::Erase::inDefaultColours, false, {true, true, true, false, false}},
};

// Erases leave the cells as the screen wants them, colours included: on a
// terminal whose erase leaves its own default colours, nothing is erased.
TEST(FrameEncoder, ErasedFramesLeaveTheTerminalShowingTheScreen) {
    test::forEachCase(
        eraseCases, [](const EraseCase& e) { return std::string(e.name); },
        [](const EraseCase& e) {
            FrameEncoder encoder(e.options);
            AnsiTerminal term(true, AnsiTerminal::PendingWrap::fromColumn80, e.terminal, e.eraseChars);
            term.clearWithStrayCursor();
            encoder.assumeCleared();
            std::mt19937 rng(22);
            TextScreen screen;
            for (int frame = 1; frame <= 400 && !::testing::Test::HasFailure(); ++frame) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                if (frame % 2 == 0)
                    blankOut(screen, rng);
                else
                    scribble(screen, rng);
                const std::string bytes = encoder.frame(screen);
                term.feed(bytes);
                if (::testing::Test::HasFailure()) ADD_FAILURE() << test::visible(bytes);
                expectShows(term, screen, true);
            }
        });
}

// Where the terminal erases in the background in force, a blanked row end,
// a blanked run and a blanked rest of the screen go by EL, ECH and ED.
TEST(FrameEncoder, BlanksGoByEraseWhereTheTerminalErasesInTheBackgroundInForce) {
    struct Blanking {
        const char* name;
        int row, col, count;
        int bg;
        const char* sequence;  // sent for it on a bce terminal with ECH
    };
    const std::vector<Blanking> blankings{
        {"a row's end", 6, 20, 61, 0, "\x1b[K"},
        {"a run in a row", 6, 20, 40, 0, "\x1b[40X"},
        {"a run in blue", 6, 20, 40, 1, "\x1b[40X"},
        {"the rest of the screen", 6, 20, 61 + 19 * 80, 0, "\x1b[J"},
    };
    for (const EraseCase& e : eraseCases) {
        for (const Blanking& b : blankings) {
            SCOPED_TRACE(std::string(e.name) + ", " + b.name);
            FrameEncoder encoder(e.options);
            AnsiTerminal term(true, AnsiTerminal::PendingWrap::fromColumn80, e.terminal, e.eraseChars);
            term.clearWithStrayCursor();
            encoder.assumeCleared();
            TextScreen screen;
            screen.setColors(14, 1);
            for (int r = 1; r <= 25; ++r) {
                screen.locate(r, 1);
                screen.write(std::string(80, 'A' + static_cast<char>(r)));
            }
            term.feed(encoder.frame(screen));
            screen.setColors(7, b.bg);
            screen.locate(b.row, b.col);
            screen.write(std::string(static_cast<std::size_t>(b.count), ' '));
            const std::string bytes = encoder.frame(screen);
            term.feed(bytes);
            expectShows(term, screen, true);
            if (!e.options.erase) {
                EXPECT_FALSE(sendsErase(bytes)) << test::visible(bytes);
            } else if (e.eraseChars || b.sequence[2] != '4') {
                EXPECT_NE(bytes.find(b.sequence), std::string::npos) << test::visible(bytes);
            }
        }
    }
}

// Whatever the terminal showed, a screen after assumeUnknown is all written.
TEST(FrameEncoder, AfterAssumeUnknownEveryCellIsWritten) {
    for (const EraseCase& e : eraseCases) {
        SCOPED_TRACE(e.name);
        FrameEncoder encoder(e.options);
        AnsiTerminal term(true, AnsiTerminal::PendingWrap::fromColumn80, e.terminal, e.eraseChars);
        std::mt19937 rng(3);
        term.fillWithGarbage(rng);
        encoder.assumeUnknown();
        TextScreen screen;
        screen.locate(12, 30);
        screen.write("DRAFTPEN");
        term.feed(encoder.frame(screen));
        expectShows(term, screen, true);
    }
}

// The bytes with every SGR sequence taken out: the moves and the glyphs.
std::string withoutSgr(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t j = i + 2;
            while (j < bytes.size() && !(bytes[j] >= '@' && bytes[j] <= '~')) ++j;
            if (j < bytes.size() && bytes[j] == 'm') {
                i = j;
                continue;
            }
        }
        out.push_back(bytes[i]);
    }
    return out;
}

TEST(FrameEncoder, WithoutColoursTheSameCellsShowInReverseAndBold) {
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
        FrameEncoder plain({utf8, true, false});
        FrameEncoder coloured({utf8, true, true});
        // Erasing where the terminal erases in the background in force: never a reverse blank.
        FrameEncoder erasing({utf8, true, false, true, true});
        AnsiTerminal term(utf8);
        AnsiTerminal bce(utf8, AnsiTerminal::PendingWrap::fromColumn80, AnsiTerminal::Erase::inBackgroundInForce, true);
        term.clearWithStrayCursor();
        bce.clearWithStrayCursor();
        plain.assumeCleared();
        coloured.assumeCleared();
        erasing.assumeCleared();
        std::mt19937 rng(23);
        TextScreen screen;
        auto expectShown = [&](const AnsiTerminal& shown) {
            int wrong = 0;
            for (int r = 1; r <= 25; ++r) {
                for (int c = 1; c <= 80 && wrong < 5; ++c) {
                    const Cell& want = screen.cell(r, c);
                    const AnsiTerminal::Shown& got = shown.at(r, c);
                    const char32_t glyph =
                        utf8 ? cp437::toUnicode(want.ch) : static_cast<unsigned char>(cp437::toAscii(want.ch));
                    if (got.ch != glyph || got.reverse != (want.bg != 0) || got.bold != ((want.fg & 8) != 0)) {
                        ADD_FAILURE() << "row " << r << " column " << c << ": " << int(want.fg) << " on "
                                      << int(want.bg) << " shows reverse " << got.reverse << ", bold " << got.bold;
                        ++wrong;
                    }
                }
            }
        };
        for (int frame = 1; frame <= 200 && !::testing::Test::HasFailure(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            scribble(screen, rng);
            const std::string bytes = plain.frame(screen);
            term.feed(bytes);
            // Every move and glyph as with colours; only the pens differ.
            ASSERT_EQ(test::visible(withoutSgr(bytes)), test::visible(withoutSgr(coloured.frame(screen))));
            expectShown(term);
            bce.feed(erasing.frame(screen));
            expectShown(bce);
        }
        EXPECT_EQ(bce.coloursSet(), 0);
        // A whole row of blanks on a colour shows as a reverse bar, not erased away.
        TextScreen bar;
        bar.locate(3, 1);
        bar.setColors(7, 1);
        bar.write(std::string(80, ' '));
        bar.locate(5, 1);
        bar.setColors(7, 0);
        bar.write(std::string(80, ' '));
        FrameEncoder fresh({utf8, true, false, true, true});
        AnsiTerminal shown(utf8, AnsiTerminal::PendingWrap::fromColumn80, AnsiTerminal::Erase::inBackgroundInForce,
                           true);
        shown.fillWithGarbage(rng);
        shown.feed(fresh.frame(bar));
        for (int c = 1; c <= 80; ++c) {
            EXPECT_TRUE(shown.at(3, c).reverse) << "column " << c;
            EXPECT_FALSE(shown.at(5, c).reverse) << "column " << c;
            EXPECT_EQ(shown.at(5, c).ch, U' ');
        }
        EXPECT_EQ(term.coloursSet(), 0);
        term.feed(plain.normalColours() + "x");
        EXPECT_FALSE(term.at(term.row(), term.col() - 1).reverse);
        EXPECT_FALSE(term.at(term.row(), term.col() - 1).bold);
    }
}

TEST(FrameEncoder, WithoutColoursTheHighlightIsReverseVideoAndNothingElse) {
    // The register's first row: the highlighted record number, then its
    // blank fields in normal colours.
    TextScreen screen;
    screen.locate(3, 1);
    screen.setColors(0, 7);
    screen.write(" 1");
    screen.setColors(7, 0);
    screen.write("  x");
    FrameEncoder encoder({true, true, false});
    encoder.assumeCleared();
    EXPECT_EQ(test::visible(encoder.frame(screen)), test::visible("\x1b[3H\x1b[0;7m 1\x1b[5G\x1b[27mx"));
    screen.locate(3, 1);
    screen.write(" 1");
    EXPECT_EQ(test::visible(encoder.frame(screen)), test::visible("\r 1"));
}

TEST(FrameEncoder, AnUnchangedScreenSendsNothingAndAHiddenCursorStaysPut) {
    FrameEncoder encoder({true, true});
    encoder.assumeCleared();
    TextScreen screen;
    screen.setColors(0, 7);
    screen.locate(25, 79);
    screen.write("XY");
    encoder.frame(screen);
    EXPECT_EQ(test::visible(encoder.frame(screen)), "");
    screen.locate(3, 4);
    screen.showCursor(true);
    EXPECT_NE(encoder.frame(screen), "");
    EXPECT_EQ(test::visible(encoder.frame(screen)), "");
}

// Once column 80 is written the terminal's cursor waits there, and where a
// relative move or the next glyph takes it is the terminal's own: the edit
// cursor on that row is placed so that typing lands under it.
TEST(FrameEncoder, AfterColumn80IsWrittenTheCursorIsPlacedAnew) {
    struct Place {
        int col;
        bool sameFrame;  // column 80 written in the frame that shows the cursor, or the one before
        AnsiTerminal::PendingWrap wrap;
    };
    using W = AnsiTerminal::PendingWrap;
    std::vector<Place> cases;
    for (W wrap : {W::fromColumn80, W::fromColumn81})
        for (bool sameFrame : {true, false})
            for (int col : {80, 79, 78, 77, 70, 1}) cases.push_back({col, sameFrame, wrap});
    test::forEachCase(
        cases,
        [](const Place& p) {
            return "column " + std::to_string(p.col) + (p.sameFrame ? ", same frame" : ", next frame") +
                   (p.wrap == W::fromColumn80 ? ", moves from 80" : ", moves from 81");
        },
        [](const Place& p) {
            FrameEncoder encoder({true, true});
            AnsiTerminal term(true, p.wrap);
            term.clearWithStrayCursor();
            encoder.assumeCleared();
            TextScreen screen;
            screen.locate(5, 76);
            screen.write("ABCDE");  // columns 76 to 80
            screen.locate(5, p.col);
            screen.showCursor(p.sameFrame);
            std::string bytes = encoder.frame(screen);
            if (!p.sameFrame) {
                term.feed(bytes);
                screen.showCursor(true);
                bytes = encoder.frame(screen);
            }
            term.feed(bytes);
            SCOPED_TRACE(test::visible(bytes));
            EXPECT_EQ(term.row(), 5);
            EXPECT_EQ(term.col(), p.col);
            EXPECT_FALSE(term.wrapPending()) << "typing would land on the next row";
            expectShows(term, screen, true);
        });
}

// After a clear the encoder knows the cells, but not where the cursor is:
// a cursor to be shown where it was before the clear is moved there.
TEST(FrameEncoder, AfterAClearTheCursorIsPlacedEvenWhereItWasBefore) {
    FrameEncoder encoder({true, true});
    AnsiTerminal term(true);
    term.clearWithStrayCursor();
    encoder.assumeCleared();
    TextScreen screen;
    screen.locate(5, 10);
    screen.showCursor(true);
    term.feed(encoder.frame(screen));
    ASSERT_EQ(term.row(), 5);
    ASSERT_EQ(term.col(), 10);
    term.clearWithStrayCursor();
    encoder.assumeCleared();
    const std::string bytes = encoder.frame(screen);  // no cell to write: only the cursor
    term.feed(bytes);
    EXPECT_EQ(term.row(), 5) << test::visible(bytes);
    EXPECT_EQ(term.col(), 10) << test::visible(bytes);
}

TEST(FrameEncoder, HandsOverWithNormalColoursOnce) {
    FrameEncoder encoder({true, true});
    encoder.assumeCleared();
    AnsiTerminal term(true);
    term.clearWithStrayCursor();
    const std::string first = encoder.normalColours();
    term.feed(first + "x");
    EXPECT_EQ(term.at(17, 33).fg, 7);
    EXPECT_EQ(term.at(17, 33).bg, 0);
    EXPECT_EQ(encoder.normalColours(), "");
    TextScreen screen;
    screen.setColors(14, 7);
    screen.write("A");
    term.feed(encoder.frame(screen));
    term.feed(encoder.normalColours() + "y");
    EXPECT_EQ(term.at(1, 2).fg, 7);
    EXPECT_EQ(term.at(1, 2).bg, 0);
}

}  // namespace
}  // namespace draftpen
