/*
 * Compares the drawn register screen with the exact text and colours expected in its 25 rows of 80
 * columns. The session's program supplies the register and view; a test changes them and then
 * calls a drawing function itself, because setting a value does not repaint the screen. Full
 * draws, partial redraws and the highlight are checked separately, so that a partial redraw can be
 * shown to leave other rows alone and to clear its own leftovers.
 */
#include "screen/RegisterScreen.hpp"

#include <gtest/gtest.h>

#include "support/Session.hpp"

namespace draftpen {
namespace {

using test::cells;
using test::colored;

class RegisterScreenTest : public test::Session {};

// Longer text would be cut to 80 as well, so an expected row that is too wide loses its tail here
// without notice.
std::string pad80(std::string s) {
    s.resize(80, ' ');
    return s;
}

const std::string rule(int n) { return std::string(static_cast<std::size_t>(n), '\xC4'); }

TEST_F(RegisterScreenTest, EmptyRegisterScreenRowByRow) {
    EXPECT_EQ(row(1), pad80("R# Pay To                        For/Reference       $ Due    $ Paid   $ Bal"));
    // The rules and their gaps add up to 79 columns (2+29+19+8+8+8 and five blanks), which leaves
    // column 80 blank.
    EXPECT_EQ(row(2), pad80(rule(2) + " " + rule(29) + " " + rule(19) + " " + rule(8) + " " + rule(8) + " " + rule(8)));
    for (int n = 1; n <= 18; ++n) {
        char num[3];
        std::snprintf(num, sizeof num, "%2d", n);
        // Record n sits on row n + 2, so records 1 to 18 fill rows 3 to 20. The number and 51
        // blanks take 53 columns, and the amounts begin in column 54.
        EXPECT_EQ(row(n + 2), pad80(std::string(num) + std::string(51, ' ') + "    0.00     0.00     0.00")) << n;
    }
    EXPECT_EQ(row(21), pad80(rule(79)));
    EXPECT_EQ(row(22), pad80("Beg Bank Bal       0.00   End Bank Bal       0.00        0.00     0.00     0.00"));
    EXPECT_EQ(row(23), pad80(rule(79)));
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(row(25), pad80("E)dit  S)ave  R)etrieve  L)ist  C)hecks  B)eginBal  Z)eroOut  I)nstall  Q)uit"));
    EXPECT_FALSE(screen().cursorShown());
    EXPECT_EQ(screen().foreground(), 7);
    EXPECT_EQ(screen().background(), 0);
}

TEST_F(RegisterScreenTest, OnlyTheHighlightedNumberIsReversed) {
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            const bool highlight = r == 3 && c <= 2;
            EXPECT_EQ(screen().cell(r, c).bg, highlight ? 7 : 0) << r << "," << c;
        }
    }
}

TEST_F(RegisterScreenTest, RowFieldsAlignUnderTheHeader) {
    program.reg.setPayTo(1, "A PAYEE WHOSE NAME IS LONGER THAN THE COLUMN");
    program.reg.setForReference(1, "A REFERENCE TOO LONG TO FIT");
    program.reg.setDue(1, 12.5f);
    program.reg.setPaid(1, 20.0f);
    drawRegisterScreen(platform.screen(), program.reg, program.view);
    EXPECT_EQ(cells(screen(), 3, 1, 2), " 1");
    // The name column is 29 wide and the reference column 19. Longer text is cut there, which
    // keeps the blank before the next column.
    EXPECT_EQ(cells(screen(), 3, 4, 32), "A PAYEE WHOSE NAME IS LONGER ");
    EXPECT_EQ(cells(screen(), 3, 34, 52), "A REFERENCE TOO LON");
    EXPECT_EQ(cells(screen(), 3, 54, 79), "   12.50    20.00    -7.50");
}

TEST_F(RegisterScreenTest, AnOverflowingAmountIsMarkedAndTheRowIsCutAtColumn80) {
    program.reg.setDue(2, 100000.0f);
    program.reg.setPaid(2, 100000.0f);
    drawRegisterScreen(platform.screen(), program.reg, program.view);
    // An amount too wide for its eight columns gets a leading % and pushes the rest to the right.
    // Two fields of ten and their blanks use 22 columns, so the balance starts in column 76 and
    // only its first five characters, "    0", fit.
    EXPECT_EQ(cells(screen(), 4, 54, 80), "%100000.00 %100000.00     0");
    EXPECT_EQ(cells(screen(), 5, 1, 2), " 3");  // nothing spilled onto the next row
}

TEST_F(RegisterScreenTest, ColumnEightyIsBlankAgainOnceAnOverflowIsGone) {
    program.reg.setDue(1, 1e7f);
    redrawCurrentRow(program.screen(), program.reg, program.view);
    drawTotalsAndMenu(program.screen(), program.reg);
    // These two must hold or the test proves nothing: a normal row ends in column 79, so only an
    // overflow puts something in column 80 for the next redraw to blank.
    ASSERT_NE(screen().cell(3, 80).ch, ' ');  // the overflowing row reaches column 80
    ASSERT_NE(screen().cell(22, 80).ch, ' ');
    program.reg.setDue(1, 5);
    redrawCurrentRow(program.screen(), program.reg, program.view);
    drawTotalsAndMenu(program.screen(), program.reg);
    EXPECT_EQ(row(3), pad80(" 1" + std::string(51, ' ') + "    5.00     0.00     5.00"));
    EXPECT_EQ(row(22), pad80("Beg Bank Bal       0.00   End Bank Bal       0.00        5.00     0.00     5.00"));
}

TEST_F(RegisterScreenTest, TotalsLineShowsBothBalances) {
    program.reg.setBeginningBalance(5000.0f);
    program.reg.setDue(3, 100.0f);
    program.reg.setPaid(3, 1234.5f);
    drawTotalsAndMenu(platform.screen(), program.reg);
    // The ending balance takes off what was paid, not what is due: 5000.00 - 1234.50 = 3765.50.
    // The last column is due less paid, 100.00 - 1234.50 = -1134.50.
    EXPECT_EQ(row(22), pad80("Beg Bank Bal    5000.00   End Bank Bal    3765.50      100.00  1234.50 -1134.50"));
}

TEST_F(RegisterScreenTest, ClearPromptLineBlanksRow25) {
    clearPromptLine(platform.screen());
    EXPECT_EQ(row(25), std::string(80, ' '));
    EXPECT_EQ(screen().cursorRow(), 25);
    EXPECT_EQ(screen().cursorCol(), 1);
}

TEST_F(RegisterScreenTest, HighlightRedrawsOnlyItsNeighbours) {
    program.view.currentRecord = 1;
    // Marks that a wider redraw would wipe out.
    platform.screen().locate(2, 1);
    platform.screen().write("==");
    program.view.currentRecord = 1;
    drawHighlight(platform.screen(), program.view);
    EXPECT_EQ(cells(screen(), 2, 1, 2), "==");  // no neighbour above row 3
    program.view.currentRecord = 18;
    platform.screen().locate(21, 1);
    platform.screen().write("==");
    drawHighlight(platform.screen(), program.view);
    EXPECT_EQ(cells(screen(), 21, 1, 2), "==");  // none below row 20
    // The last two arguments are foreground and background: record 18 on row 20 is reversed, and
    // its neighbour on row 19 is put back to normal.
    EXPECT_TRUE(colored(screen(), 20, 1, 2, 0, 7));
    EXPECT_TRUE(colored(screen(), 19, 1, 2, 7, 0));
}

}  // namespace
}  // namespace draftpen
