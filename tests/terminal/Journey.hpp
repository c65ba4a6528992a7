#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/Key.hpp"
#include "platform/TextScreen.hpp"
#include "support/Locale.hpp"
#include "support/MemoryPlatform.hpp"
#include "terminal/TmuxPane.hpp"

namespace draftpen::terminal {

// What the program does in memory with the keys a journey has sent so far.
struct ModelRun {
    TextScreen screen;
    std::string printerBytes;
    bool ended = false;  // Q)uit was confirmed
};

// Replays keys on a fresh memory platform from start-up on, with the
// journey's seeded files in its directory.
// A nothing in the keys marks where the journey saw the program settled.
ModelRun replay(const std::vector<std::optional<Key>>& keys,
                const std::vector<std::pair<std::string, std::string>>& files);

// The real program in an 80x25 tmux pane, driven key by key beside the same
// program on the memory platform: after each key the pane must show what
// the in-memory screen shows, cell by cell with colours and cursor. A
// journey for a new command is a list of press()/type()/line() calls.
class TerminalJourney : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends a key to both programs, then waits for the pane to match.
    void press(const Key& k);
    void press(char c) { press(Key::character(static_cast<unsigned char>(c))); }
    // Each byte a key; the screens are compared once the text is in.
    void type(std::string_view text);
    void line(std::string_view text);

    // Sends a key to both programs without comparing.
    void send(const Key& k);
    // Sends a tmux key (such as "KP1") to the pane and the PC key it must
    // read as to the in-memory program, without comparing.
    void sendAs(const std::string& tmuxKey, const Key& k);
    // Sends bytes to the pane as a terminal sends them for a key, and to
    // the in-memory program the PC key they must read as, or none for
    // bytes that must read as nothing; without comparing.
    void sendBytesAs(std::string_view bytes, std::optional<Key> k);
    // Waits until the pane shows the in-memory screen; fails with both.
    void expectModelScreen();
    // Waits until a predicate holds on the pane; fails with the screen.
    ShownScreen waitUntil(const std::string& what, const std::function<bool(const ShownScreen&)>& holds);
    // Waits for the program to end with this status and checks that the
    // terminal is the shell's again: normal screen, cursor shown, cursor
    // keys in normal mode, the tty modes as before (under a job-control
    // shell, as when the shell started).
    void expectExitedRestored(int status);
    // E)dit of the highlighted record, each field typed and ended by Enter.
    void editRecord(std::string_view payTo, std::string_view ref, std::string_view due, std::string_view paid) {
        press('e');
        line(payTo);
        line(ref);
        line(due);
        line(paid);
    }
    // C)hecks over the whole register, dated 03/15/90 from check 1001, with
    // stubs and running balances: the first check is then on offer.
    void startCheckRun() {
        press('c');
        line("");
        line("");
        line("03/15/90");
        line("1001");
        line("Y");
        line("Y");
    }
    // Q)uit, answered Y: the program ends and the terminal is restored.
    void quit() {
        press('q');
        type("y");
        send(test::enter);
        expectExitedRestored(0);
    }

    // A file in the program's directory before it starts, also given to
    // every replay.
    void seedFile(const std::string& name, const std::string& bytes);
    // Starts the program; SetUp does it unless a test seeds files first.
    void start();
    // After the program has ended: starts it again in the same directory,
    // with the model replaying from a fresh start on the files now there.
    void restart();

    // Copies what the program writes to the terminal from now on to a file
    // beside the scratch directory.
    void recordOutput();
    // What it wrote since recordOutput(), once that holds `last`: tmux hands
    // the bytes on through a pipe of its own.
    std::string written(const std::string& last);

    ModelRun model() const { return replay(script_, files_); }

    static constexpr std::chrono::milliseconds deadline{10000};
    // The pane's locale, so that file names on the model's disk are spelled
    // as the real program spells them.
    test::CharacterLocale locale{"C.UTF-8"};
    bool startOnSetUp = true;
    std::vector<std::string> environment;  // extra NAME=value for the program, set before start()
    std::string term;                      // TERM in the pane; tmux's own when empty
    std::vector<std::string> unset;        // names taken out of its environment
    bool jobControlShell = false;          // the program runs as a job of an interactive shell
    test::ScratchDir dir;
    std::unique_ptr<TmuxPane> pane;

private:
    bool cursorHides_ = true;                 // the pane's terminal type can hide the cursor
    std::vector<std::optional<Key>> script_;  // keys, and nothing where the program had settled
    std::vector<std::pair<std::string, std::string>> files_;
    std::string outputLog_;  // where recordOutput() copies the program's output
};

// A test's name for the TERM it runs under: xterm-256color as xterm_256color.
inline std::string termName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

}  // namespace draftpen::terminal
