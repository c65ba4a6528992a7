#include "platform/Terminal.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Cp437.hpp"
#include "platform/ExitSignals.hpp"
#include "platform/KeyDecoder.hpp"

namespace draftpen {
namespace {

volatile std::sig_atomic_t active = 0;  // curses is on and the terminal needs restoring
const char* shapeCap = nullptr;  // the terminal's Ss (DECSCUSR), if any
const char* shapeReset = nullptr;

// The CGA colours 0-7 in curses' numbering.
constexpr std::array<short, 8> cgaColor{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void writeRaw(const char* s, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(STDOUT_FILENO, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

void writeRaw(const char* s) {
    if (s) writeRaw(s, std::strlen(s));
}

// Whether a capability expands to exactly these bytes.
bool expandsTo(const char* name, std::string_view want, int a, int b = 0) {
    const char* cap = tigetstr(name);
    if (!cap || cap == reinterpret_cast<const char*>(-1)) return false;
    const char* out = tiparm(cap, a, b);
    return out && want == out;
}

// The encoder writes ECMA-48 moves and colours and writes the last column
// without caring where the cursor goes next: only where terminfo says all
// of that holds.
bool ansiTerminal() {
    return has_colors() && COLORS >= 8 && expandsTo("cup", "\x1b[3;4H", 2, 3) &&
           expandsTo("setaf", "\x1b[31m", 1) && expandsTo("setab", "\x1b[42m", 2) &&
           (tigetflag("am") <= 0 || tigetflag("xenl") > 0);
}

void sendShape(int shape) {
    if (shapeCap) writeRaw(tiparm(shapeCap, shape));
}

std::string noticeText() { return "DRAFTPEN needs a window of at least 80 x 25"; }

bool hasString(const char* cap) { return cap && cap != reinterpret_cast<const char*>(-1); }

// Refuses a terminal the screen cannot be drawn on, before curses would
// print its own message or draw everything on one line.
void checkTerminalType() {
    const std::string needed = "; DRAFTPEN needs a terminal that can place the cursor, at least 80 x 25";
    const char* term = std::getenv("TERM");
    if (!term || !*term) throw TerminalUnusable("TERM is not set" + needed);
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != OK)
        throw TerminalUnusable("no description of the terminal type \"" + std::string(term) + "\"" + needed);
    const bool addressable = hasString(tigetstr("cup"));
    del_curterm(cur_term);
    if (!addressable) throw TerminalUnusable("the terminal type \"" + std::string(term) + "\" cannot place the cursor" + needed);
}

}  // namespace

Terminal::Terminal() {
    utf8_ = MB_CUR_MAX > 1;
    checkTerminalType();
    if (!newterm(nullptr, stdout, stdin))
        throw TerminalUnusable("cannot open the terminal; DRAFTPEN needs a terminal that can place the cursor, at least 80 x 25");
    active = 1;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    // Keypad keys the entry lists as ESC O sequences come through raw, so
    // the one keypad table reads them in every terminal.
    for (const char* name : keypadCapabilities) {
        const char* seq = tigetstr(name);
        if (!seq || seq == reinterpret_cast<const char*>(-1) || std::strlen(seq) != 3 || seq[0] != '\x1b' ||
            seq[1] != 'O' || !decodeKeypadKey(false, static_cast<unsigned char>(seq[2])))
            continue;
        if (const int code = key_defined(seq); code > 0) keyok(code, FALSE);
    }
    if (has_colors()) {
        start_color();
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
    curs_set(0);
    const char* ss = tigetstr("Ss");
    if (hasString(ss)) shapeCap = ss;
    const char* se = tigetstr("Se");
    if (hasString(se)) shapeReset = se;
    if (ansiTerminal()) {
        encoder_.emplace(FrameEncoder::Options{utf8_, COLORS >= 16 && expandsTo("setaf", "\x1b[91m", 9)});
    }
    installExitSignals(&Terminal::restore);
    // A printer pipe whose reader went away is a printer failure, not an end.
    std::signal(SIGPIPE, SIG_IGN);
}

Terminal::~Terminal() { restore(); }

void Terminal::restore() {
    if (!active) return;
    active = 0;
    // Nothing of the register stays on a terminal without an alternate screen.
    wclear(stdscr);
    wrefresh(stdscr);
    if (shapeReset) writeRaw(shapeReset);
    else sendShape(0);
    curs_set(1);
    endwin();
}

int Terminal::attributesFor(int fg, int bg) {
    int attrs = 0;
    if (!has_colors()) return bg != 0 ? A_REVERSE : 0;
    short f = cgaColor[static_cast<std::size_t>(fg & 7)];
    const short b = cgaColor[static_cast<std::size_t>(bg & 7)];
    if (fg & 8) {
        if (COLORS >= 16) f = static_cast<short>(f + 8);
        else attrs |= A_BOLD;
    }
    if (f == COLOR_WHITE && b == COLOR_BLACK) return attrs;  // pair 0
    auto key = std::pair{static_cast<int>(f), static_cast<int>(b)};
    auto it = pairs_.find(key);
    if (it == pairs_.end()) {
        const int next = static_cast<int>(pairs_.size()) + 1;
        if (next >= COLOR_PAIRS) return attrs | (bg != 0 ? A_REVERSE : 0);
        init_pair(static_cast<short>(next), f, b);
        it = pairs_.emplace(key, next).first;
    }
    return attrs | static_cast<int>(COLOR_PAIR(it->second));
}

// Before curses draws again: it believes normal colours are in force and
// the cursor home, where its last refresh left it; the encoder has since
// left whatever its last cell needed.
void Terminal::handOver() {
    if (!encoder_ || !encoderInSync_) return;
    const std::string bytes = encoder_->normalColours() + "\x1b[H";
    writeRaw(bytes.data(), bytes.size());
    encoderInSync_ = false;
}

void Terminal::paintNotice() {
    handOver();
    erase();
    const std::string text = noticeText();
    const int col = COLS > static_cast<int>(text.size()) ? (COLS - static_cast<int>(text.size())) / 2 : 0;
    mvaddnstr(LINES / 2, col, text.c_str(), COLS);
    curs_set(0);
    visibility_ = 0;
    refresh();
}

void Terminal::present() {
    tooSmall_ = LINES < TextScreen::rows || COLS < TextScreen::cols;
    if (tooSmall_) {
        paintNotice();
        return;
    }
    if (!encoder_) {
        presentWithCurses();
        return;
    }
    if (!encoderInSync_) {
        // Curses clears the screen to normal blanks and is left with
        // nothing to draw, so it never writes over the encoder's cells.
        erase();
        clearok(curscr, TRUE);
        refresh();
        encoder_->assumeCleared();
        encoderInSync_ = true;
    }
    if (!screen_.cursorShown()) curs_set(0);
    const std::string bytes = encoder_->frame(screen_);
    writeRaw(bytes.data(), bytes.size());
    showCursor();
}

void Terminal::presentWithCurses() {
    // curses keeps what the terminal shows and sends only the changed cells.
    for (int r = 1; r <= TextScreen::rows; ++r) {
        for (int c = 1; c <= TextScreen::cols; ++c) {
            const Cell& cell = screen_.cell(r, c);
            wchar_t glyph[2] = {utf8_ ? static_cast<wchar_t>(cp437::toUnicode(cell.ch))
                                      : static_cast<wchar_t>(cp437::toAscii(cell.ch)),
                                L'\0'};
            const int attrs = attributesFor(cell.fg, cell.bg);
            cchar_t cc;
            setcchar(&cc, glyph, static_cast<attr_t>(attrs & ~A_COLOR), static_cast<short>(PAIR_NUMBER(attrs)), nullptr);
            mvwadd_wch(stdscr, r - 1, c - 1, &cc);
        }
    }
    if (screen_.cursorShown()) move(screen_.cursorRow() - 1, screen_.cursorCol() - 1);
    else curs_set(0);
    refresh();
    showCursor();
}

void Terminal::showCursor() {
    if (!screen_.cursorShown()) {
        visibility_ = 0;
        return;
    }
    // The shape goes by DECSCUSR where there is one, else by "very visible".
    const int want = screen_.cursorTall() && !shapeCap ? 2 : 1;
    // Shown first: on some terminals "very visible" alone does not show a
    // hidden cursor.
    if (visibility_ == 0 && want == 2) curs_set(1);
    curs_set(want);
    visibility_ = want;
    const int shape = screen_.cursorTall() ? 2 : 4;
    if (screen_.cursorShown() && shape != shownShape_) {
        sendShape(shape);
        shownShape_ = shape;
    }
}

std::optional<Key> Terminal::readKey(bool wait) {
    wtimeout(stdscr, wait ? -1 : 0);
    for (;;) {
        wint_t ch = 0;
        const int rc = wget_wch(stdscr, &ch);
        if (rc == ERR) {
            if (!wait) return std::nullopt;
            continue;  // interrupted
        }
        const bool function = rc == KEY_CODE_YES;
        if (function && ch == KEY_RESIZE) {
            handOver();
            clearok(curscr, TRUE);
            present();
            if (!wait) return std::nullopt;
            continue;
        }
        if (tooSmall_) continue;  // nothing can be seen to act on
        std::optional<Key> key = decodeKey(function, static_cast<unsigned int>(ch));
        if (key && key->code == keycode::Esc) {
            // A key already there behind the ESC was typed with Alt, unless
            // it is ESC O and a keypad key's final byte.
            wtimeout(stdscr, 0);
            wint_t next = 0;
            const int nrc = wget_wch(stdscr, &next);
            if (nrc == OK && next == 'O') {
                wint_t final = 0;
                const int frc = wget_wch(stdscr, &final);
                if (frc == ERR) key = decodeAltKey(false, 'O');
                else key = decodeKeypadKey(frc == KEY_CODE_YES, static_cast<unsigned int>(final));
            } else if (nrc != ERR) {
                key = decodeAltKey(nrc == KEY_CODE_YES, static_cast<unsigned int>(next));
            }
            wtimeout(stdscr, wait ? -1 : 0);
        }
        if (key) return key;
        if (!wait) return std::nullopt;
    }
}

Key Terminal::waitForKey() {
    present();
    return *readKey(true);
}

std::optional<Key> Terminal::pollKey() {
    present();
    return readKey(false);
}

void Terminal::showScreen() { present(); }

void Terminal::beep() { ::beep(); }

std::chrono::milliseconds Terminal::now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace draftpen
