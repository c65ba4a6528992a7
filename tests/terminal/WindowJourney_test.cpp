// The real program when its window shrinks and grows again, and when a
// signal ends it.
#include <signal.h>

#include <gtest/gtest.h>

#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

class ResizeJourney : public TerminalJourney {};

TEST_F(ResizeJourney, TooSmallShowsTheNoticeAndIgnoresKeysUntil80x25Again) {
    press(' ');
    press(down);
    struct Size {
        int width, height;
    };
    for (Size size : {Size{79, 25}, Size{80, 24}, Size{40, 10}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        pane->resize(size.width, size.height);
        waitUntil("the notice shows", [&](const ShownScreen& s) {
            return s.width == size.width && s.height == size.height && s.contains("DRAFTPEN needs a window") &&
                   !s.contains("R# Pay To");
        });
        // Keys while the screen cannot be seen do nothing.
        pane->sendKeys({"Down"});
        pane->sendKeys({"q"});
        const ShownScreen small =
            waitUntil("the notice stays", [&](const ShownScreen& s) { return s.contains("DRAFTPEN needs a window"); });
        EXPECT_FALSE(small.cursorShown);
        pane->resize(80, 25);
        expectModelScreen();
    }
    press(down);
    press('q');
}

TEST_F(ResizeJourney, AWiderWindowKeepsTheScreenInItsTopLeftCorner) {
    press(' ');
    pane->resize(100, 30);
    const TextScreen want = model().screen;
    // The repaint goes out row by row: wait for all of it, not its first row.
    const auto repainted = [&](const ShownScreen& s) {
        if (s.width != 100 || s.height != 30) return false;
        for (int r = 1; r <= 25; ++r)
            if (s.rowText(r).substr(0, 80) != want.rowText(r)) return false;
        return true;
    };
    const ShownScreen wide = waitUntil("the screen is repainted at 100x30", repainted);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(wide.rowText(r).substr(0, 80), want.rowText(r)) << r;
    pane->resize(80, 25);
    expectModelScreen();
}

// The screens the frame encoder draws by its shortest moves and colour
// changes, on each terminal type it is used with: highlight moves, a field
// typed into and left, whole pages, a notice and the repaint after it.
class TermJourney : public TerminalJourney, public ::testing::WithParamInterface<const char*> {
protected:
    TermJourney() {
        startOnSetUp = false;
        term = GetParam();
    }
};

TEST_P(TermJourney, EveryFrameShowsTheModelScreen) {
    start();
    press(' ');
    press(down);
    press(down);
    press(up);
    press('e');
    type("AB");
    press(backspace);
    press(left);
    press(enter);
    line("REF");
    line("1.5");
    line("");
    press(pgDn);
    press(down);
    press(pgUp);
    pane->resize(79, 25);
    waitUntil("the notice shows", [](const ShownScreen& s) { return s.contains("DRAFTPEN needs a window"); });
    pane->resize(80, 25);
    expectModelScreen();
    press(down);
    quit();
}

INSTANTIATE_TEST_SUITE_P(Terms, TermJourney, ::testing::Values("xterm-256color", "tmux-256color"),
                         [](const auto& info) { return std::string(info.param[0] == 'x' ? "xterm" : "tmux"); });

struct SignalCase {
    int signal;
    const char* name;
    friend std::ostream& operator<<(std::ostream& out, const SignalCase& c) { return out << "SIG" << c.name; }
};

class SignalJourney : public TerminalJourney, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalJourney, LeavesTheTerminalRestored) {
    press(' ');
    press(down);
    auto pid = pane->programPid();
    ASSERT_TRUE(pid.has_value());
    ASSERT_EQ(::kill(*pid, GetParam().signal), 0);
    // The shell reports a death by signal N as 128 + N.
    expectExitedRestored(128 + GetParam().signal);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalJourney,
                         ::testing::Values(SignalCase{SIGTERM, "TERM"}, SignalCase{SIGHUP, "HUP"},
                                           SignalCase{SIGINT, "INT"}, SignalCase{SIGQUIT, "QUIT"},
                                           // a crash: restored first, then the default action
                                           SignalCase{SIGSEGV, "SEGV"}, SignalCase{SIGABRT, "ABRT"},
                                           SignalCase{SIGBUS, "BUS"}, SignalCase{SIGFPE, "FPE"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace draftpen::terminal
