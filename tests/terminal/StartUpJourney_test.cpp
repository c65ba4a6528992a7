// The real program in a real terminal: start-up, paging and Q)uit.
#include <gtest/gtest.h>

#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

// Pads to the 80 columns that rowText() gives for a full row, so the comparison also proves the
// cells right of the text blank. A longer string would be cut to 80.
std::string pad80(std::string s) {
    s.resize(80, ' ');
    return s;
}

class StartUpJourney : public TerminalJourney {};

TEST_F(StartUpJourney, TitleScreenThenRegisterScreen) {
    expectModelScreen();
    ShownScreen title = pane->capture();
    // rowText() gives CP437 bytes, so the rule is 23 times 0xC4. After 28 blanks it fills columns
    // 29 to 51, which makes cell (8, 29) below its first glyph.
    EXPECT_EQ(title.rowText(8), pad80(std::string(28, ' ') + std::string(23, '\xC4')));
    EXPECT_EQ(title.rowText(9), pad80(std::string(35, ' ') + "DRAFTPEN"));
    EXPECT_EQ(title.rowText(21), pad80(std::string(26, ' ') + "Strike any key to continue."));
    EXPECT_TRUE(title.alternateScreen);
    EXPECT_FALSE(title.cursorShown);
    // The box-drawing character goes out as its Unicode glyph.
    EXPECT_EQ(title.at(8, 29).ch, U'\u2500');

    press(' ');
    const ShownScreen reg = pane->capture();
    EXPECT_EQ(reg.rowText(1), pad80("R# Pay To                        For/Reference       $ Due    $ Paid   $ Bal"));
    EXPECT_EQ(reg.rowText(3), pad80(" 1" + std::string(51, ' ') + "    0.00     0.00     0.00"));
    EXPECT_EQ(reg.rowText(22),
              pad80("Beg Bank Bal       0.00   End Bank Bal       0.00        0.00     0.00     0.00"));
    EXPECT_EQ(reg.rowText(25), pad80("E)dit  S)ave  R)etrieve  L)ist  C)hecks  B)eginBal  Z)eroOut  I)nstall  Q)uit"));
    // Only the highlighted record number is in reverse video.
    EXPECT_EQ(reg.at(3, 1).fg, 0);
    EXPECT_EQ(reg.at(3, 1).bg, 7);
    // Column 3 is just past the two-column number and row 4 is the next record: a highlight too
    // wide or left on two rows fails here.
    EXPECT_EQ(reg.at(3, 3).bg, 0);
    EXPECT_EQ(reg.at(4, 1).bg, 0);
}

TEST_F(StartUpJourney, UpDownAndPagingMatchTheInMemoryScreen) {
    press(' ');
    press(down);
    press(down);
    press(up);
    // Two downs and one up leave the highlight on row 4; 17 more would reach row 21, one past the
    // page's last row, 20.
    for (int i = 0; i < 17; ++i) send(down);  // past the last row, which never scrolls
    expectModelScreen();
    press(pgDn);
    press(pgDn);
    press(pgDn);
    // Rows 3 to 20 hold 18 records, so the fourth page runs from 55 to 72.
    EXPECT_EQ(pane->capture().rowText(20).substr(0, 2), "72");
    press(pgDn);  // the last page stays
    press(down);
    press(pgUp);
    // One page back from 55 is 37. Had the fourth PgDn moved on to 73, this row would show 55.
    EXPECT_EQ(pane->capture().rowText(3).substr(0, 2), "37");
    press(pgUp);
    press(pgUp);
    press(pgUp);  // the first page stays
    press(up);
}

TEST_F(StartUpJourney, OtherKeysChangeNothing) {
    press(' ');
    for (const Key& k : {f1, home, end, left, right, ins, del, tab, backspace, esc, Key::character('x')}) send(k);
    press('1');
}

TEST_F(StartUpJourney, QuitAnsweredNThenY) {
    press(' ');
    press(down);
    press('q');
    EXPECT_EQ(pane->capture().rowText(25), pad80("Remember to SAVE your work. Are you ready to QUIT? (Y/N): "));
    line("N");
    EXPECT_EQ(pane->capture().rowText(25).substr(0, 7), "E)dit  ");
    press('Q');
    type("y");
    send(enter);
    // The Enter above ends the program, so the exit is checked here, with status 0, and no longer
    // a screen.
    expectExitedRestored(0);
}

}  // namespace
}  // namespace draftpen::terminal
