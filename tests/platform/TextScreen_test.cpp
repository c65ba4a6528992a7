/*
 * Drives an 80 by 25 text screen through its cursor and reads back cells, row texts and the cursor
 * to pin down when text wraps, overwrites or scrolls. Each test starts from a new screen, and rows
 * and columns count from 1. A write begins where the previous call left the cursor, so the order
 * of calls decides the result.
 */
#include "platform/TextScreen.hpp"

#include <gtest/gtest.h>

namespace draftpen {
namespace {

TEST(TextScreen, WriteAtTheCursorInTheCurrentColours) {
    TextScreen s;
    s.locate(3, 10);
    s.setColors(0, 7);
    s.write("AB");
    EXPECT_EQ(s.cell(3, 10), (Cell{'A', 0, 7}));
    EXPECT_EQ(s.cell(3, 11), (Cell{'B', 0, 7}));
    EXPECT_EQ(s.cell(3, 12), (Cell{' ', 7, 0}));
    EXPECT_EQ(s.cursorRow(), 3);
    EXPECT_EQ(s.cursorCol(), 12);
}

TEST(TextScreen, TextReachingColumn80WrapsOnlyWhenMoreFollows) {
    TextScreen s;
    s.locate(5, 79);
    // The x goes to column 79 and the y to 80, but the wrap stays pending: the cursor moves to row
    // 6 only when z needs a cell.
    s.write("xy");
    EXPECT_EQ(s.cursorRow(), 5);
    s.write("z");
    EXPECT_EQ(s.cell(6, 1).ch, 'z');
    EXPECT_EQ(s.cursorRow(), 6);
    EXPECT_EQ(s.cursorCol(), 2);
}

TEST(TextScreen, WritingOnRow25NeverScrolls) {
    TextScreen s;
    s.locate(1, 1);
    s.write("top");
    s.locate(25, 78);
    s.write("abcd");
    EXPECT_EQ(s.rowText(1).substr(0, 3), "top");
    EXPECT_EQ(s.rowText(25).substr(77), "abd");  // column 80 overwritten
    EXPECT_EQ(s.cursorRow(), 25);
}

TEST(TextScreen, LineEndOnRow25ScrollsUpOneRow) {
    TextScreen s;
    s.locate(1, 1);
    s.write("first");
    s.locate(2, 1);
    s.write("second");
    s.locate(25, 1);
    // The old row 1 is dropped and row 25 comes back blank.
    s.writeLine("last");
    EXPECT_EQ(s.rowText(1).substr(0, 6), "second");
    EXPECT_EQ(s.rowText(24).substr(0, 4), "last");
    EXPECT_EQ(s.rowText(25), std::string(80, ' '));
    EXPECT_EQ(s.cursorRow(), 25);
    EXPECT_EQ(s.cursorCol(), 1);
}

TEST(TextScreen, A79CharacterLineEndDoesNotSkipARow) {
    TextScreen s;
    s.locate(20, 1);
    s.writeLine(std::string(79, '-'));
    EXPECT_EQ(s.cursorRow(), 21);
    s.locate(10, 1);
    s.writeLine(std::string(80, '-'));  // the wrap and the line end are one move
    EXPECT_EQ(s.cursorRow(), 11);
}

TEST(TextScreen, ClearUsesTheCurrentColoursAndHomesTheCursor) {
    TextScreen s;
    s.write("x");
    s.setColors(7, 1);
    s.clear();
    EXPECT_EQ(s.cell(25, 80), (Cell{' ', 7, 1}));
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorCol(), 1);
}

}  // namespace
}  // namespace draftpen
