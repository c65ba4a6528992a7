/*
 * Drives the interactive loop with scripted keys and reads back the text screen, covering the
 * title screen, the row highlight, paging, the menu table and the quit question. Keys and answers
 * are queued before the call that consumes them, and a call that wants more input than was queued
 * throws ScriptExhausted. The tests use that exception to stop the program mid-question and
 * inspect what it shows. The register pages hold eighteen records on rows 3 to 20, so a record's
 * row is 3 plus its distance from the top record.
 */
#include "app/CommandLoop.hpp"

#include <gtest/gtest.h>

#include "model/ScreenTexts.hpp"
#include "screen/RegisterScreen.hpp"
#include "support/Session.hpp"

namespace draftpen {
namespace {

using namespace test;

class CommandLoopTest : public Session {
protected:
    // The highlight covers just the two record-number columns, drawn with colour 0 on 7, the
    // reverse of normal text.
    bool highlighted(int row) { return colored(screen(), row, 1, 2, 0, 7); }
    // Each true adds 1, so a result of 1 proves the old highlight was erased when a new one was
    // drawn.
    int reversedRows() {
        int n = 0;
        for (int r = 3; r <= 20; ++r) n += highlighted(r);
        return n;
    }
};

TEST(StartUp, TitleScreenWaitsForAKey) {
    MemoryPlatform platform;
    Program program(platform);
    EXPECT_THROW(startUp(program), ScriptExhausted);  // it waited, on the title screen
    const TextScreen& s = platform.screen();
    EXPECT_EQ(cells(s, 8, 29, 51), std::string(23, '\xC4'));
    EXPECT_EQ(cells(s, 9, 36, 43), "DRAFTPEN");
    EXPECT_EQ(cells(s, 10, 29, 51), std::string(23, '\xC4'));
    EXPECT_EQ(cells(s, 11, 29, 50), "Automatic Check Writer");
    EXPECT_EQ(s.rowText(14).substr(29, 21).size(), 21u);
    // substr counts from 0 while screen columns count from 1, so offset 29 with length 21 is
    // columns 30 to 50.
    EXPECT_NE(s.rowText(14).substr(29, 21), std::string(21, ' '));
    EXPECT_NE(s.rowText(15).substr(29, 21), std::string(21, ' '));
    EXPECT_EQ(s.rowText(14).substr(50), std::string(30, ' '));
    EXPECT_EQ(cells(s, 21, 27, 53), "Strike any key to continue.");
    EXPECT_FALSE(s.cursorShown());
}

TEST(StartUp, AnyKeyShowsTheRegisterWithoutTouchingIt) {
    MemoryPlatform platform;
    Program program(platform);
    // Queued first because startUp blocks on the title screen until a key arrives; that key is
    // used up there and must not act as a command.
    platform.key(f1);
    startUp(program);
    EXPECT_EQ(cells(platform.screen(), 1, 1, 9), "R# Pay To");
    EXPECT_EQ(program.reg.topRecord, 1);
    EXPECT_EQ(program.reg.currentRecord, 1);
    EXPECT_EQ(program.quit, false);
    EXPECT_EQ(platform.beeps, 0);
}

TEST_F(CommandLoopTest, DownMovesTheHighlightWithinThePage) {
    press(down);
    EXPECT_EQ(program.reg.currentRecord, 2);
    EXPECT_FALSE(highlighted(3));
    EXPECT_TRUE(highlighted(4));
    // Already on record 2, sixteen more presses land on 18, the last of the page, at row 20.
    for (int i = 0; i < 16; ++i) press(down);
    EXPECT_EQ(program.reg.currentRecord, 18);
    press(down);  // the last row never scrolls
    EXPECT_EQ(program.reg.currentRecord, 18);
    EXPECT_EQ(program.reg.topRecord, 1);
    EXPECT_TRUE(highlighted(20));
    EXPECT_EQ(reversedRows(), 1);
    press(up);
    EXPECT_TRUE(highlighted(19));
    EXPECT_EQ(reversedRows(), 1);
}

TEST_F(CommandLoopTest, UpStopsOnTheFirstRow) {
    press(up);
    EXPECT_EQ(program.reg.currentRecord, 1);
    // Row 2 holds the rule under the headings, so a highlight that ran past the first record would
    // show up here.
    EXPECT_EQ(row(2).substr(0, 2), std::string(2, '\xC4'));
}

TEST_F(CommandLoopTest, PagingMovesTheWindowByEighteen) {
    press(pgDn);
    press(pgDn);
    press(pgDn);
    // Three pages of eighteen from record 1 give 1 + 54 = 55, and 55 to 72 fills the last page.
    EXPECT_EQ(program.reg.topRecord, 55);
    EXPECT_EQ(program.reg.currentRecord, 55);
    EXPECT_EQ(cells(screen(), 3, 1, 2), "55");
    EXPECT_EQ(cells(screen(), 20, 1, 2), "72");
    EXPECT_TRUE(highlighted(3));
    press(pgDn);
    EXPECT_EQ(program.reg.topRecord, 55);
    // This moves to record 60, so the next page up shows that paging selects the new top record,
    // 37, and does not keep the offset of five.
    for (int i = 0; i < 5; ++i) press(down);
    press(pgUp);
    EXPECT_EQ(program.reg.topRecord, 37);
    EXPECT_EQ(program.reg.currentRecord, 37);
    EXPECT_EQ(cells(screen(), 3, 1, 2), "37");
    EXPECT_EQ(reversedRows(), 1);
    // From 37 the top goes to 19, then 1; the third press finds no earlier page and changes
    // nothing.
    press(pgUp);
    press(pgUp);
    press(pgUp);
    EXPECT_EQ(program.reg.topRecord, 1);
}

TEST(CommandLoop, TheMenuLineNamesTheTableOfCommandsInOrder) {
    std::string labels;
    for (const MenuCommand& c : menuCommands()) {
        if (!labels.empty()) labels += "  ";
        labels += c.label;
        EXPECT_EQ(c.label.front(), c.letter);  // each label starts with its letter
        EXPECT_EQ(c.label[1], ')');
    }
    EXPECT_EQ(labels, "E)dit  S)ave  R)etrieve  L)ist  C)hecks  B)eginBal  Z)eroOut  I)nstall  Q)uit");
    // The menu text is stored apart from the command table, so a command added to one must be
    // added to the other.
    EXPECT_EQ(labels, screenTexts().menuLine);
}

TEST_F(CommandLoopTest, OtherKeysDoNothing) {
    const std::string before = [&] {
        std::string all;
        for (int r = 1; r <= 25; ++r) all += row(r);
        return all;
    }();
    // The last key is an extended key with the same code as the letter E, and it must not start
    // E)dit.
    for (const Key& k : {Key::character('1'), enter, esc, backspace, tab, home, end, left, right, f1, f10, ins, del,
                         Key::character('x'), Key::character('A'), Key::character('P'), Key::extended('E')}) {
        press(k);
    }
    std::string after;
    for (int r = 1; r <= 25; ++r) after += row(r);
    EXPECT_EQ(after, before);
    EXPECT_EQ(program.reg.currentRecord, 1);
    EXPECT_FALSE(program.quit);
}

TEST_F(CommandLoopTest, QuitAskedOnRow25) {
    // Typed without Enter, so the question stays open with the answer on view: 58 prompt
    // characters, the n in column 59, the cursor in 60.
    platform.type("n");
    EXPECT_THROW(press('q'), ScriptExhausted);
    EXPECT_EQ(row(25), "Remember to SAVE your work. Are you ready to QUIT? (Y/N): n" + std::string(21, ' '));
    EXPECT_TRUE(screen().cursorShown());
    EXPECT_EQ(screen().cursorCol(), 60);
}

struct QuitAnswer {
    const char* answer;
    bool quits;
};

TEST_F(CommandLoopTest, QuitOnlyOnY) {
    program.reg.setPayTo(1, "KEPT");
    // The accepted answer comes last because it sets quit and blanks the screen, which the check
    // after the loop relies on.
    for (QuitAnswer a : {QuitAnswer{"N", false},
                         {"", false},
                         {"yes", false},
                         {" x ", false},
                         {"NOT YET I AM STILL WORKING", false},  // reaches column 79
                         {"y", true}}) {
        SCOPED_TRACE(a.answer);
        platform.line(a.answer);
        press('Q');
        EXPECT_EQ(program.quit, a.quits);
        if (!a.quits) {
            // The menu covers the row: nothing of the answer stays after it.
            const std::string& menu = screenTexts().menuLine;
            EXPECT_EQ(row(25), menu + std::string(80 - menu.size(), ' '));
            EXPECT_EQ(program.reg.record(1).payTo, "KEPT");
        }
    }
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), std::string(80, ' '));
}

TEST(CommandLoop, RunsUntilQuit) {
    MemoryPlatform platform;
    // Enter dismisses the title screen, Down reaches the register, and q with Y ends the loop; a
    // loop that kept asking would throw.
    platform.key(enter).key(down).key(Key::character('q')).line("Y");
    runProgram(platform);
    EXPECT_TRUE(platform.scriptDone());
}

}  // namespace
}  // namespace draftpen
