#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/FilePrinterPort.hpp"
#include "platform/FrameEncoder.hpp"
#include "platform/KeyBytes.hpp"
#include "platform/Platform.hpp"
#include "platform/PosixDisk.hpp"

namespace draftpen {

// A terminal the screen cannot be drawn on; the text says what is needed.
class TerminalUnusable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform in a real terminal, on ncursesw. Only one exists at a time.
class Terminal : public Platform {
public:
    // How a document reaches a printer that takes pages: the program's own
    // way, through its paper module.
    using PagePrinter = Result<PagesAccepted> (*)(const std::string& destination, const PageJob& job);
    explicit Terminal(PagePrinter printPages);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    TextScreen& screen() override { return screen_; }
    Key waitForKey() override;
    std::optional<Key> pollKey() override;
    void showScreen() override;
    void beep() override;
    std::chrono::milliseconds now() override;
    LocalTime localTime() override { return systemLocalTime(); }
    PrinterPort& printer() override { return printer_; }
    Result<PagesAccepted> printPages(const std::string& destination, const PageJob& job) override {
        return printPages_(destination, job);
    }
    Disk& disk() override { return disk_; }

    // Puts the terminal back as it was; safe to call more than once.
    static void restore();
    // As restore(); not for good (a stop as a job): curses' own way out, so
    // that it takes the terminal back on the next refresh.
    static void restoreTerminal(bool forGood);

private:
    void present();
    void presentWithCurses();
    void showCursor();
    void paintNotice();
    void handOver();
    int attributesFor(int fg, int bg);

    // When the terminal may show something else than was sent.
    void redraw();
    void suspend();
    void takeBack();
    void actOn(bool stop, bool continued);

    // The keyboard (TerminalKeys.cpp).
    void takeKeysRaw();
    std::optional<Key> readKey(bool wait);
    KeyBytes decodePending();
    int readInput(int milliseconds);
    int waitForInput();

    TextScreen screen_;                         // what the program shows; the terminal copies it
    FilePrinterPort printer_;                   // LPT1 in the current directory
    PosixDisk disk_;                            // the current directory
    PagePrinter printPages_;                    // CUPS, the program's way
    bool utf8_ = false;                         // box characters go out as Unicode, else ASCII stand-ins
    bool colours_ = false;                      // colours are sent, else reverse video and bold (NO_COLOR)
    bool tooSmall_ = false;                     // the window is below 80x25: the notice shows
    std::map<std::pair<int, int>, int> pairs_;  // (fg, bg) -> colour pair
    int shownShape_ = -1;                       // the cursor shape last sent
    int visibility_ = 0;                        // the curs_set state last asked for
    // Frames go out through the encoder on ANSI terminals, else through curses.
    std::optional<FrameEncoder> encoder_;
    bool encoderInSync_ = false;  // false while curses has drawn since the encoder last did
    bool clearsByErase_ = false;  // the terminal erases in the colours in force (bce)
    KeyByteSettings keyBytes_;    // how the terminal's bytes read as keys
    std::deque<int> pending_;     // bytes and curses key codes read and not yet taken as keys
};

}  // namespace draftpen
