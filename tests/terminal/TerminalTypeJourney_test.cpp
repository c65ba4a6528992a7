// The real program on terminals other than the usual one: without an
// alternate screen, and without a way to place the cursor at all.
#include <gtest/gtest.h>

#include "support/Cases.hpp"
#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

// Each value is a TERM under which the program must run and still tidy up on exit. The start is
// put off until the environment holds that value, since a running program would not see a later
// change.
class PlainTerminalJourney : public TerminalJourney, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        startOnSetUp = false;
        TerminalJourney::SetUp();
        // A skip in the base SetUp() only returns from that function, so without this test start()
        // would still run.
        if (IsSkipped()) return;
        environment = {std::string("TERM=") + GetParam()};
        start();
    }
};

TEST_P(PlainTerminalJourney, QuitLeavesACleanedScreen) {
    waitUntil("the title screen", [](const ShownScreen& s) { return s.contains("Strike any key to continue."); });
    EXPECT_FALSE(pane->capture().alternateScreen);  // the register is drawn on the shell's own screen
    send(Key::character(' '));
    waitUntil("the register screen", [](const ShownScreen& s) { return s.rowText(25).substr(0, 7) == "E)dit  "; });
    for (char c : std::string_view("qy")) send(Key::character(static_cast<unsigned char>(c)));
    send(enter);
    expectExitedRestored(0);
    const ShownScreen after = pane->capture();
    // One text each from the menu, the balance row and the quit question. With no alternate screen
    // to switch back from, they go away only if the program erases them.
    for (const char* text : {"Q)uit", "Beg Bank Bal", "Remember to SAVE"})
        EXPECT_FALSE(after.contains(text)) << text << " is still on the screen:\n" << after.picture();
}

INSTANTIATE_TEST_SUITE_P(Types, PlainTerminalJourney, ::testing::Values("vt100", "linux"));

// An erased cell takes the colours in force only where terminfo says so
// (bce): elsewhere the runs of blanks are written out.
struct EraseCase {
    const char* term;
    bool erases;
};

// Whether the bytes hold an erase in a line, of the screen or of cells.
bool holdsAnErase(const std::string& bytes) {
    for (std::size_t at = 0; (at = bytes.find("\x1b[", at)) != std::string::npos;) {
        at += 2;
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') ++at;
        if (at < bytes.size() && (bytes[at] == 'K' || bytes[at] == 'J' || bytes[at] == 'X')) return true;
    }
    return false;
}

class EraseJourney : public TerminalJourney, public ::testing::WithParamInterface<EraseCase> {
protected:
    EraseJourney() { term = GetParam().term; }
};

TEST_P(EraseJourney, ErasesGoOnlyToATerminalThatErasesInTheColoursInForce) {
    waitUntil("the title screen", [](const ShownScreen& s) { return s.contains("Strike any key to continue."); });
    recordOutput();
    press(' ');  // the register over the title: runs of blanks in its rows
    const std::string bytes = written("Beg Bank Bal");
    EXPECT_EQ(holdsAnErase(bytes), GetParam().erases) << visible(bytes);
    quit();
}

INSTANTIATE_TEST_SUITE_P(Types, EraseJourney,
                         ::testing::Values(EraseCase{"xterm-256color", true}, EraseCase{"tmux-256color", false},
                                           EraseCase{"screen", false}),
                         [](const auto& info) {
                             return termName({info.param.term, info.index});
                         });

// After Y at Q)uit, only what undoes the program's own changes: the cursor
// shape it set at the question, the alternate screen by mode 1049 alone
// (not xterm's title popped, which the program never changed), and the
// keypad mode curses set. The cursor is already shown, so nothing shows it.
class QuitBytesJourney : public TerminalJourney, public ::testing::WithParamInterface<const char*> {
protected:
    QuitBytesJourney() { term = GetParam(); }
};

TEST_P(QuitBytesJourney, LeavingSendsOnlyTheResetsOfWhatTheProgramSet) {
    press(' ');
    press('q');
    waitUntil("the question", [](const ShownScreen& s) { return s.contains("Are you ready to QUIT?"); });
    recordOutput();
    type("y");
    send(enter);
    expectExitedRestored(0);
    std::string bytes = written("[draftpen exited");
    bytes.resize(bytes.find("[draftpen exited"));
    EXPECT_EQ(visible(bytes), visible("y\x1b[2 q\x1b[?1049l\x1b[?1l\x1b>"));
}

INSTANTIATE_TEST_SUITE_P(Types, QuitBytesJourney, ::testing::Values("xterm-256color", "tmux-256color"), termName);

// One way to have no usable terminal: variables to set, variables to remove, and the middle part
// of the message expected for it. The name becomes part of the test's name, so it must keep to
// letters, digits and underscores.
struct UnusableCase {
    const char* name;
    std::vector<std::string> environment;
    std::vector<std::string> unset;
    const char* reason;
};

class UnusableTerminalJourney : public TerminalJourney, public ::testing::WithParamInterface<UnusableCase> {
protected:
    void SetUp() override {
        startOnSetUp = false;
        TerminalJourney::SetUp();
        if (IsSkipped()) return;
        environment = GetParam().environment;
        unset = GetParam().unset;
        start();
    }
};

TEST_P(UnusableTerminalJourney, OneLineSaysWhatIsNeededAndTheProgramEnds) {
    // The exit line is printed by the shell after the program has ended, so once it shows, the
    // message above it is complete.
    const ShownScreen s =
        waitUntil("the program ends", [](const ShownScreen& s) { return s.contains("[draftpen exited"); });
    // The line wraps in the 80-column pane: read the rows as one text.
    std::string shown;
    int lines = 0;
    // Each row comes back at full width, blanks included, so joining the rows undoes the wrap
    // without losing a space at the edge.
    for (int r = 1; r <= s.height; ++r) {
        std::string row = s.rowText(r);
        if (row.rfind("[draftpen exited", 0) == 0) break;
        shown += row;
        ++lines;
    }
    const std::string expected = std::string("draftpen: ") + GetParam().reason +
                                 "; DRAFTPEN needs a terminal that can place the cursor, at least 80 x 25";
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), expected) << s.picture();
    // Rounds up to whole rows of 80: with TERM unset the message has 96 characters, and (96 + 79)
    // / 80 gives 2. A blank or extra line would raise the count.
    EXPECT_EQ(lines, static_cast<int>(expected.size() + 79) / 80);  // that one line and nothing else
    EXPECT_TRUE(s.contains(pane->exitLine(1))) << s.picture();
}

INSTANTIATE_TEST_SUITE_P(
    Types, UnusableTerminalJourney,
    ::testing::Values(UnusableCase{"unset", {}, {"TERM"}, "TERM is not set"},
                      UnusableCase{"dumb", {"TERM=dumb"}, {}, "the terminal type \"dumb\" cannot place the cursor"},
                      UnusableCase{"unknown",
                                   {"TERM=no-such-terminal"},
                                   {},
                                   "no description of the terminal type \"no-such-terminal\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace draftpen::terminal
