/*
 * Checks that the bytes built for the printer and the head column tracked beside them stay in
 * step. A test starts an empty PrinterBytes, at column 0 or at a head from headAt, sends text, a
 * tab or line feeds, then reads out.bytes() and out.head. Head columns count from 0 and layout
 * tabs from 1.
 */
#include "model/PrinterBytes.hpp"

#include <gtest/gtest.h>

#include "support/HeadAt.hpp"

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using namespace test;

TEST(PrinterBytes, CarriageReturnAlwaysTakesItsLineFeed) {
    PrinterBytes out;
    // The LF after C passes unchanged, while both CRs gain an LF. The last CR also brings the
    // column back to 0.
    out.append("AB\rC\n\x1b\r");
    EXPECT_EQ(visible(out.bytes()), visible("AB\r\nC\n\x1b\r\n"));
    EXPECT_EQ(out.head.printerColumn(), 0);
}

TEST(PrinterBytes, ColumnCountsPrintableBytesOnly) {
    PrinterBytes out;
    // The count is 2 for ab, nothing for the five control bytes or the zero byte, then 3 for the
    // two high bytes and the blank: 5.
    out.append(std::string("ab\n\n\x1b\x1e\x06", 7));
    out.append(std::string(1, '\0'));
    out.append("\xC4\xC4 ");
    EXPECT_EQ(out.head.printerColumn(), 5);  // line feeds never move it back
    out.appendLine("xyz");
    EXPECT_EQ(out.head.printerColumn(), 0);
    EXPECT_EQ(out.bytes().substr(out.bytes().size() - 5), "xyz\r\n");
}

TEST(PrinterBytes, MoveToColumn) {
    struct Case {
        int column;     // the head before
        double target;  // the layout's tab
        std::string sent;
        int after;
    };
    // The column sought is (rounded target - 1) % 255, and targets below 1 mean column 0: 300
    // gives 299 % 255 = 44. A huge target is first held to 2147483647, so 1e30 gives 126.
    const std::vector<Case> cases{
        {0, 10, std::string(9, ' '), 9},
        {0, 1, "", 0},
        {0, 0, "", 0},
        {0, -7, "", 0},
        {4, 5, "", 4},                            // already there: nothing at all
        {9, 5, "\r\n" + std::string(4, ' '), 4},  // left of the head: a new line first
        {3, 1, "\r\n", 0},
        {0, 10.5, std::string(10, ' '), 10},  // rounded, halves away from zero
        {0, 10.4, std::string(9, ' '), 9},
        {0, 255, std::string(254, ' '), 254},
        {0, 256, "", 0},  // above 255 the column wraps
        {0, 300, std::string(44, ' '), 44},
        {0, 1e30, std::string((2147483647LL - 1) % 255, ' '), (2147483647 - 1) % 255},
    };
    forEachCase(
        cases, [](const Case& c) { return std::to_string(c.column) + " to " + std::to_string(c.target); },
        [](const Case& c) {
            PrinterBytes out(headAt(c.column));
            out.moveToColumn(c.target);
            EXPECT_EQ(visible(out.bytes()), visible(c.sent));
            EXPECT_EQ(out.head.printerColumn(), c.after);
        });
}

TEST(PrinterBytes, LineFeedsAreSentAsTheyStandUpTo32767) {
    struct Case {
        double feeds;
        std::size_t sent;
    };
    // Feeds round as tabs do but never wrap: the count is held between 0 and 32767.
    const std::vector<Case> cases{{0, 0},           {2, 2},         {2.5, 3},     {-1, 0},
                                  {-1e30, 0},       {255, 255},     {300, 300},   {32767, 32767},
                                  {32767.4, 32767}, {32768, 32767}, {1e30, 32767}};
    forEachCase(
        cases, [](const Case& c) { return std::to_string(c.feeds); },
        [](const Case& c) {
            PrinterBytes out(headAt(3));  // the head after "abc"
            out.lineFeeds(c.feeds);
            EXPECT_EQ(out.bytes(), std::string(c.sent, '\n'));
            EXPECT_EQ(out.head.printerColumn(), 3);
        });
}

TEST(PrinterBytes, LayoutBytesAreHeldToOneByte) {
    // Out-of-range values are limited here, not wrapped as columns are.
    EXPECT_EQ(layoutByte(27), 27);
    EXPECT_EQ(layoutByte(12.5), 13);
    EXPECT_EQ(layoutByte(-3), 0);
    EXPECT_EQ(layoutByte(300), 255);
    EXPECT_EQ(layoutByte(1e30), 255);
}

}  // namespace
}  // namespace draftpen
