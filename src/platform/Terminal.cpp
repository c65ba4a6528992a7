#include "platform/Terminal.hpp"

#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/Cp437.hpp"
#include "platform/ExitSignals.hpp"
#include "platform/JobControl.hpp"

namespace draftpen {
namespace {

volatile std::sig_atomic_t active = 0;  // curses is on and the terminal needs restoring
const char* shapeCap = nullptr;         // the terminal's Ss (DECSCUSR), if any
const char* shapeReset = nullptr;
const char* normalAttributes = nullptr;  // sgr0
// rmcup, where there is an alternate screen (smcup and rmcup): leaving it
// brings the shell's screen back on its own. Null where there is none.
const char* leaveAlternate = nullptr;
// Of rmcup, only mode 1049's end where it has one: what else it holds
// (xterm's title popped from the stack) undoes nothing the program did.
std::string_view leaveAlternateMode;
// A cursor shape has been sent since the terminal's own was last restored.
volatile std::sig_atomic_t shapeSent = 0;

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
// Without colours it writes reverse video and bold instead.
bool ansiTerminal(bool colours) {
    const bool pens =
        colours ? has_colors() && COLORS >= 8 && expandsTo("setaf", "\x1b[31m", 1) && expandsTo("setab", "\x1b[42m", 2)
                : expandsTo("rev", "\x1b[7m", 0) && expandsTo("bold", "\x1b[1m", 0);
    return pens && expandsTo("cup", "\x1b[3;4H", 2, 3) && (tigetflag("am") <= 0 || tigetflag("xenl") > 0);
}

// NO_COLOR set and not empty: the user wants the terminal's own colours.
bool coloursWanted() {
    const char* no = std::getenv("NO_COLOR");
    return !no || !*no;
}

void sendShape(int shape) {
    if (!shapeCap) return;
    writeRaw(tiparm(shapeCap, shape));
    shapeSent = shape != 0;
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
    if (!addressable)
        throw TerminalUnusable("the terminal type \"" + std::string(term) + "\" cannot place the cursor" + needed);
}

// How the locale's characters come in, and the shell's suspend character
// (raw mode passes it on as a byte).
KeyByteSettings keyByteSettings() {
    KeyByteSettings settings;
    settings.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (std::size_t i = 0; i < settings.upperHalf.size(); ++i) {
        const wint_t wc = std::btowc(static_cast<int>(0x80 + i));
        settings.upperHalf[i] = wc == WEOF ? 0 : static_cast<char32_t>(wc);
    }
    termios shell{};
    if (::tcgetattr(STDIN_FILENO, &shell) == 0 && (shell.c_lflag & ISIG) && shell.c_cc[VSUSP] != _POSIX_VDISABLE)
        settings.suspend = shell.c_cc[VSUSP];
    return settings;
}

}  // namespace

Terminal::Terminal(PagePrinter printPages) : printPages_(printPages) {
    utf8_ = MB_CUR_MAX > 1;
    checkTerminalType();
    keyBytes_ = keyByteSettings();
    if (!newterm(nullptr, stdout, stdin))
        throw TerminalUnusable(
            "cannot open the terminal; DRAFTPEN needs a terminal that can place the cursor, at least 80 x 25");
    active = 1;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    takeKeysRaw();
    colours_ = coloursWanted() && has_colors();
    if (colours_) {
        start_color();
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
    curs_set(0);
    const char* ss = tigetstr("Ss");
    if (hasString(ss)) shapeCap = ss;
    const char* se = tigetstr("Se");
    if (hasString(se)) shapeReset = se;
    const char* sgr0 = tigetstr("sgr0");
    if (hasString(sgr0)) normalAttributes = sgr0;
    if (ansiTerminal(colours_)) {
        FrameEncoder::Options options{utf8_, colours_ && COLORS >= 16 && expandsTo("setaf", "\x1b[91m", 9), colours_};
        options.erase = tigetflag("bce") > 0 && expandsTo("el", "\x1b[K", 0) && expandsTo("ed", "\x1b[J", 0);
        options.eraseChars = options.erase && expandsTo("ech", "\x1b[5X", 5);
        encoder_.emplace(options);
        clearsByErase_ = options.erase;
    }
    if (hasString(tigetstr("smcup")) && hasString(tigetstr("rmcup"))) {
        leaveAlternate = tigetstr("rmcup");
        constexpr std::string_view mode1049 = "\x1b[?1049l";
        leaveAlternateMode = std::string_view(leaveAlternate).find(mode1049) != std::string_view::npos
                                 ? mode1049
                                 : std::string_view(leaveAlternate);
    }
    installExitSignals(&Terminal::restore);
    jobControl::install();
    // A printer pipe whose reader went away is a printer failure, not an end.
    std::signal(SIGPIPE, SIG_IGN);
}

Terminal::~Terminal() { restore(); }

void Terminal::restore() { restoreTerminal(true); }

void Terminal::restoreTerminal(bool forGood) {
    if (!active) return;
    active = 0;
    // Leaving the alternate screen by mode 1049 brings back the pen saved on
    // entering it; otherwise the clear below, and the shell after, are in
    // normal colours whatever the frame encoder or another program left.
    const bool leavingRestoresPen = forGood && leaveAlternate && std::strstr(leaveAlternate, "\x1b[?1049l") != nullptr;
    if (normalAttributes && !leavingRestoresPen) writeRaw(normalAttributes);
    // Nothing of the register stays on a terminal without an alternate
    // screen; leaving the alternate screen takes it away by itself.
    if (!leaveAlternate) {
        wclear(stdscr);
        wrefresh(stdscr);
    }
    // Only what the program changed is put back: the cursor's shape if it
    // sent one, its visibility (curses sends cnorm only for a hidden cursor).
    if (shapeSent) {
        if (shapeReset)
            writeRaw(shapeReset);
        else
            sendShape(0);
        shapeSent = 0;
    }
    curs_set(1);
    if (forGood && leaveAlternate) {
        // The program ends: leaving the alternate screen brings the shell's
        // back, so curses' wrap-up, which first moves to the bottom line and
        // erases it, is left out; the tty modes and the keypad (curses sends
        // its rmkx here, if it had sent smkx) go back as the shell had them.
        writeRaw(leaveAlternateMode.data(), leaveAlternateMode.size());
        reset_shell_mode();
        return;
    }
    endwin();
}

int Terminal::attributesFor(int fg, int bg) {
    int attrs = 0;
    const int reverse = bg != 0 ? static_cast<int>(A_REVERSE) : 0;  // curses' attributes are unsigned
    if (!colours_) return reverse | ((fg & 8) != 0 ? static_cast<int>(A_BOLD) : 0);
    short f = cgaColor[static_cast<std::size_t>(fg & 7)];
    const short b = cgaColor[static_cast<std::size_t>(bg & 7)];
    if (fg & 8) {
        if (COLORS >= 16)
            f = static_cast<short>(f + 8);
        else
            attrs |= A_BOLD;
    }
    if (f == COLOR_WHITE && b == COLOR_BLACK) return attrs;  // pair 0
    auto key = std::pair{static_cast<int>(f), static_cast<int>(b)};
    auto it = pairs_.find(key);
    if (it == pairs_.end()) {
        const int next = static_cast<int>(pairs_.size()) + 1;
        if (next >= COLOR_PAIRS) return attrs | reverse;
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
        // Without bce it clears by writing every blank: where the window
        // is the screen's size the encoder writes every cell instead.
        const bool everyCell = !clearsByErase_ && LINES == TextScreen::rows && COLS == TextScreen::cols;
        erase();
        clearok(curscr, everyCell ? FALSE : TRUE);
        if (everyCell) {
            clearok(stdscr, FALSE);
            clearok(newscr, FALSE);
        }
        refresh();
        if (everyCell)
            encoder_->assumeUnknown();
        else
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
            wchar_t glyph[2] = {
                utf8_ ? static_cast<wchar_t>(cp437::toUnicode(cell.ch)) : static_cast<wchar_t>(cp437::toAscii(cell.ch)),
                L'\0'};
            const int attrs = attributesFor(cell.fg, cell.bg);
            cchar_t cc;
            setcchar(&cc, glyph, static_cast<attr_t>(attrs & ~A_COLOR), static_cast<short>(PAIR_NUMBER(attrs)),
                     nullptr);
            mvwadd_wch(stdscr, r - 1, c - 1, &cc);
        }
    }
    if (screen_.cursorShown())
        move(screen_.cursorRow() - 1, screen_.cursorCol() - 1);
    else
        curs_set(0);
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

// What the terminal shows may no longer be what was sent: another program
// wrote into it, or it was handed back while the program was stopped.
// Everything is sent again, over a screen cleared in normal colours.
void Terminal::redraw() {
    if (normalAttributes) writeRaw(normalAttributes);
    // Where the terminal lacks bce, curses clears by writing blanks, moving
    // from where it believes the cursor is: the cursor is put there.
    writeRaw(tiparm(tigetstr("cup"), getcury(curscr), getcurx(curscr)));
    encoderInSync_ = false;
    shownShape_ = -1;
    clearok(curscr, TRUE);
    present();
}

// Ctrl-Z, or SIGTSTP from outside: the terminal goes back as on exit, so
// the shell has its screen and modes, and is taken again when the program
// goes on.
void Terminal::suspend() {
    handOver();
    restoreTerminal(false);  // curses takes the terminal back on the next refresh
    jobControl::stopHere();
    takeBack();
}

void Terminal::takeBack() {
    active = 1;
    visibility_ = 1;     // restore() showed it
    jobControl::take();  // the SIGCONT that let it go on is answered here
    // The next refresh puts curses back in program mode; the keypad keys
    // as it had them.
    keypad(stdscr, TRUE);
    redraw();
}

void Terminal::actOn(bool stop, bool continued) {
    if (stop) {
        suspend();
    } else if (continued) {
        // Stopped by other means (SIGSTOP, or output while in the
        // background): the screen and the modes may be anybody's now, so
        // the terminal is given up and taken again as after Ctrl-Z.
        restoreTerminal(false);
        takeBack();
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
