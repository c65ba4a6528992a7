#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/TextScreen.hpp"

namespace draftpen::terminal {

// What a command printed and how it ended.
struct CommandResult {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string output;
};

// Runs a program (looked up in PATH) with C.UTF-8 as its locale and waits
// for it; standard output and standard error are both collected.
CommandResult runCommand(const std::vector<std::string>& argv);

// The tmux program, or nothing when it is not installed.
std::optional<std::string> findTmux();

// One cell as the terminal shows it, colours in the PC's numbering.
struct ShownCell {
    char32_t ch = U' ';
    int fg = 7;
    int bg = 0;
};

// The pane's contents and cursor at one moment.
struct ShownScreen {
    int width = 0;
    int height = 0;
    std::vector<ShownCell> cells;  // row by row, width x height
    int cursorRow = 1;             // 1-based, as TextScreen counts
    int cursorCol = 1;
    bool cursorShown = false;
    bool alternateScreen = false;
    bool keypadCursorKeys = false;  // application cursor keys (DECCKM)

    const ShownCell& at(int row, int col) const {
        return cells[static_cast<std::size_t>((row - 1) * width + (col - 1))];
    }
    // A row in code page 437 bytes, padded to the width, as TextScreen::rowText
    // gives it; a glyph code page 437 lacks shows as '?'.
    std::string rowText(int row) const;
    // Every row as UTF-8 with row numbers, for failure messages.
    std::string picture() const;
    bool contains(std::string_view cp437Text) const;
};

// Where this screen and a TextScreen differ (text, colours, cursor), or
// nothing when the terminal shows exactly that screen. A terminal that
// cannot hide its cursor (vt100) shows it wherever it is while it is to be
// hidden; `cursorHides` false leaves it out then.
std::optional<std::string> differences(const ShownScreen& shown, const TextScreen& expected, bool cursorHides = true);

// Whether the terminfo entry of a type can hide the cursor (civis).
bool canHideCursor(const std::string& term);

// The built draftpen in its own tmux server, in an 80x25 pane of a scratch
// directory. The pane runs a small shell wrapper that notes the terminal
// modes before the program, and afterwards prints
// "[draftpen exited N, tty same]" (or "tty changed") and stays open. With
// jobControlShell the pane runs an interactive bash instead, which starts
// the program when startInShell() types its name, as a job it can stop and
// continue; reportExit() then types the command that prints that line.
class TmuxPane {
public:
    struct Options {
        std::string binary;     // the draftpen to run
        std::string directory;  // its working directory
        int width = 80;
        int height = 25;
        bool holdUntilRelease = false;         // wait for release() before starting the program
        std::vector<std::string> environment;  // extra NAME=value for the program
        std::string term;                      // TERM for the program; tmux's own when empty
        std::vector<std::string> unset;        // names taken out of its environment
        bool jobControlShell = false;          // an interactive bash runs the program
    };

    // The interactive shell's prompt.
    static constexpr std::string_view shellPrompt = "journey$ ";

    explicit TmuxPane(Options options);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Lets a held program start.
    void release();

    // tmux key names ("Down", "NPage", "Enter") or, with literal, plain text.
    void sendKeys(const std::vector<std::string>& keys);
    void sendText(const std::string& text);
    // These bytes exactly, as the terminal would send them for keys.
    void sendBytes(std::string_view bytes);
    void resize(int width, int height);

    // Writes into the pane's terminal from outside, as another program that
    // shares the terminal would.
    void writeToTerminal(std::string_view bytes) const;

    // With jobControlShell: types the program's name at the prompt; once
    // it has ended, the line that reports its status and the tty modes.
    void startInShell();
    void reportExit();

    ShownScreen capture() const;

    // Copies everything the program writes to the terminal, from now on,
    // to a file.
    void pipeOutputTo(const std::string& file);

    // The program's process, once it runs (nothing before or after).
    std::optional<pid_t> programPid() const;
    std::string exitLine(int status) const;  // the wrapper's line for an exit status

    // Polls until the predicate holds on a captured screen or the time is
    // up; returns the last screen captured and whether it held.
    std::pair<bool, ShownScreen> waitFor(const std::function<bool(const ShownScreen&)>& holds,
                                         std::chrono::milliseconds limit) const;

private:
    std::vector<std::string> tmux(std::vector<std::string> args) const;
    std::string run(std::vector<std::string> args) const;

    Options options_;
    std::string tmuxPath_;
    std::string socket_;
    std::string configDir_;
    pid_t panePid_ = 0;
};

// The tmux name of a key the in-memory tests script (Down -> "Down"), or
// nothing for an ordinary character, which goes as literal text.
std::optional<std::string> tmuxKeyName(int keyCode);

}  // namespace draftpen::terminal
