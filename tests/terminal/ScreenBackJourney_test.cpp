// The real program when the terminal has been away from it: stopped by the
// shell's job control and continued with fg, or written over by another
// program and drawn again with Ctrl-L. After each, the pane shows the whole
// screen again, on the terminal types the frame encoder draws on and on one
// curses draws on.
#include <signal.h>

#include <gtest/gtest.h>

#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

// The shell waits for a command, its cursor after the prompt (the rest of
// the row may be what the program left there).
bool atShellPrompt(const ShownScreen& s) {
    const std::size_t end = TmuxPane::shellPrompt.size();
    return s.rowText(s.cursorRow).compare(0, end, TmuxPane::shellPrompt) == 0 &&
           s.cursorCol == static_cast<int>(end) + 1;
}

class StopJourney : public TerminalJourney, public ::testing::WithParamInterface<const char*> {
protected:
    StopJourney() {
        term = GetParam();
        jobControlShell = true;
    }

    // The shell has the terminal back as the program leaves it on exit.
    void expectStoppedAtThePrompt() {
        const ShownScreen s = waitUntil("the shell's prompt after the stop",
                                        [](const ShownScreen& s) { return s.contains("Stopped") && atShellPrompt(s); });
        EXPECT_FALSE(s.alternateScreen) << s.picture();
        EXPECT_TRUE(s.cursorShown) << s.picture();
        EXPECT_FALSE(s.keypadCursorKeys) << s.picture();
        EXPECT_FALSE(s.contains("R# Pay To")) << "the register is still on the screen:\n" << s.picture();
        EXPECT_TRUE(pane->programPid().has_value()) << "the program is gone";
    }
    // fg: the screen comes back whole, the cursor where it was.
    void continueInTheForeground() {
        pane->sendText("fg");
        pane->sendKeys({"Enter"});
        expectModelScreen();
    }
};

TEST_P(StopJourney, CtrlZThenFgShowsTheScreenWhole) {
    press(' ');
    press(down);
    press(down);
    pane->sendKeys({"C-z"});
    expectStoppedAtThePrompt();
    continueInTheForeground();
    press(down);
    press('e');
    type("ACME");
    pane->sendKeys({"C-z"});
    expectStoppedAtThePrompt();
    continueInTheForeground();  // the field, its cursor, the highlight
    type("S");
    press(enter);
    line("RENT");
    line("12.5");
    line("");
    pane->sendKeys({"C-z"});
    expectStoppedAtThePrompt();
    continueInTheForeground();
    quit();  // and the tty modes are the shell's, as before the program
}

TEST_P(StopJourney, ASuspendSignalFromOutsideStopsItTheSameWay) {
    press(' ');
    press(down);
    auto pid = pane->programPid();
    ASSERT_TRUE(pid.has_value());
    for (int round = 1; round <= 2; ++round) {  // and again once the terminal was taken back
        SCOPED_TRACE("stop " + std::to_string(round));
        ASSERT_EQ(::kill(*pid, SIGTSTP), 0);
        expectStoppedAtThePrompt();
        continueInTheForeground();
        press(down);
    }
    quit();
}

// SIGSTOP cannot be caught: the terminal stays as the program had it while
// the shell uses it, and is taken back when the program goes on.
TEST_P(StopJourney, AStopItCannotAnswerIsMadeGoodWhenItGoesOn) {
    press(' ');
    press('e');
    type("AB");
    auto pid = pane->programPid();
    ASSERT_TRUE(pid.has_value());
    ASSERT_EQ(::kill(*pid, SIGSTOP), 0);
    waitUntil("the shell's prompt after the stop",
              [](const ShownScreen& s) { return s.contains("Stopped") && atShellPrompt(s); });
    continueInTheForeground();
    type("C");
    press(enter);
    line("");
    line("");
    line("");
    quit();
}

// linux lists kspd=^Z: Ctrl-Z must still stop the program there.
INSTANTIATE_TEST_SUITE_P(Terms, StopJourney,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "vt100", "linux"), termName);

class RedrawJourney : public TerminalJourney, public ::testing::WithParamInterface<const char*> {
protected:
    RedrawJourney() { term = GetParam(); }

    // Another program's output lands wherever the cursor is, in its own
    // colours; Ctrl-L draws the screen again, and only the pane sees it.
    void writtenOverThenRedrawn(std::string_view bytes, std::string_view shows) {
        pane->writeToTerminal(bytes);
        waitUntil("the other program's text shows", [&](const ShownScreen& s) { return s.contains(shows); });
        pane->sendKeys({"C-l"});
        expectModelScreen();
    }
};

// A spooler's messages, a line feed on the last row that scrolls, and a
// program that moves the cursor, sets colours and erases.
const std::string spooler = "lp: Error - scheduler not responding\r\n\x1b[25;1Hrequest id is LPT1-17 (1 file(s))\r\n";
const std::string painter = "\x1b[12;40H\x1b[1;33;44mPAINTED OVER\x1b[2K\x1b[3;5H\x1b[7mALSO HERE\x1b[J\x1b[19;1H";

TEST_P(RedrawJourney, CtrlLDrawsTheScreenAgainOverWhatAnotherProgramWrote) {
    expectModelScreen();
    writtenOverThenRedrawn(spooler, "request id is LPT1-17");  // the title stays: Ctrl-L is no key
    press(' ');
    press(down);
    writtenOverThenRedrawn(spooler, "request id is LPT1-17");
    writtenOverThenRedrawn(painter, "ALSO HERE");
    press(down);
    press('e');
    type("ACME");
    writtenOverThenRedrawn(painter, "ALSO HERE");  // the field and its cursor
    type("S");
    press(enter);
    line("");
    line("");
    line("");
    press('s');
    type("AB");
    writtenOverThenRedrawn(spooler, "request id is LPT1-17");  // a typed answer
    line("C");
    EXPECT_TRUE(dir.read("ABC").has_value());
    quit();
}

INSTANTIATE_TEST_SUITE_P(Terms, RedrawJourney, ::testing::Values("xterm-256color", "tmux-256color", "screen", "vt100"),
                         termName);

}  // namespace
}  // namespace draftpen::terminal
