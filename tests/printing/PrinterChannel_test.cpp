/*
 * Sends bytes through a channel to a captured printer and checks both what the port received and
 * where the channel believes the head is. The test holds a reference to the platform's port, so it
 * can set stalls and failures and read the bytes afterwards. The head's column counts from 0 while
 * layout tabs count from 1. Waiting is judged by the time the port records, against the channel's
 * timeout and its calls to whileWaiting.
 */
#include "printing/PrinterChannel.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

TEST(PrinterChannel, CarriageReturnAlwaysTakesItsLineFeed) {
    MemoryPlatform platform;
    CapturedPrinter& port = platform.capturedPrinter();
    PrinterChannel out(platform);
    // Each carriage return gains a line feed, also the one right after the escape byte, while the
    // lone line feed after C passes unchanged.
    out.send("AB\rC\n\x1b\r");
    EXPECT_EQ(visible(port.bytes), visible("AB\r\nC\n\x1b\r\n"));
    EXPECT_EQ(out.printerColumn, 0);
}

TEST(PrinterChannel, ColumnCountsPrintableBytesOnly) {
    MemoryPlatform platform;
    CapturedPrinter& port = platform.capturedPrinter();
    PrinterChannel out(platform);
    // Only a and b count here; the NUL adds nothing, and the two bytes above 0x7F and the blank
    // bring the column to 5.
    out.send(std::string("ab\n\n\x1b\x1e\x06", 7));
    out.send(std::string(1, '\0'));
    out.send("\xC4\xC4 ");
    EXPECT_EQ(out.printerColumn, 5);  // line feeds never move it back
    out.sendLine("xyz");
    EXPECT_EQ(out.printerColumn, 0);
    EXPECT_EQ(port.bytes.substr(port.bytes.size() - 5), "xyz\r\n");
}

TEST(PrinterChannel, MoveToColumn) {
    struct Case {
        int column;      // the head before
        double target;   // the layout's tab
        std::string sent;
        int after;
    };
    // A move to tab 10 from the left margin sends 9 blanks. In general the blanks follow (target -
    // 1) modulo 255: 300 gives 299 mod 255 = 44, and 1e30 is first held to 2147483647, which gives
    // 126.
    const std::vector<Case> cases{
        {0, 10, std::string(9, ' '), 9},
        {0, 1, "", 0},
        {0, 0, "", 0},
        {0, -7, "", 0},
        {4, 5, "", 4},                          // already there: nothing at all
        {9, 5, "\r\n" + std::string(4, ' '), 4},  // left of the head: a new line first
        {3, 1, "\r\n", 0},
        {0, 10.5, std::string(10, ' '), 10},     // rounded, halves away from zero
        {0, 10.4, std::string(9, ' '), 9},
        {0, 255, std::string(254, ' '), 254},
        {0, 256, "", 0},                          // above 255 the column wraps
        {0, 300, std::string(44, ' '), 44},
        {0, 1e30, std::string((2147483647LL - 1) % 255, ' '), (2147483647 - 1) % 255},
    };
    forEachCase(
        cases, [](const Case& c) { return std::to_string(c.column) + " to " + std::to_string(c.target); },
        [](const Case& c) {
            MemoryPlatform platform;
            CapturedPrinter& port = platform.capturedPrinter();
            PrinterChannel out(platform);
            // Puts the head at the wanted column with printable bytes, then forgets them so that
            // only the move's own output is compared.
            out.send(std::string(static_cast<std::size_t>(c.column), 'x'));
            port.bytes.clear();
            out.moveToColumn(c.target);
            EXPECT_EQ(visible(port.bytes), visible(c.sent));
            EXPECT_EQ(out.printerColumn, c.after);
        });
}

TEST(PrinterChannel, LineFeedsAreSentAsTheyStandUpTo32767) {
    struct Case {
        double feeds;
        std::size_t sent;
    };
    // Counts are rounded, 2.5 to 3, and held between 0 and 32767, so a negative count sends
    // nothing.
    const std::vector<Case> cases{{0, 0},     {2, 2},         {2.5, 3},       {-1, 0},         {-1e30, 0},
                                  {255, 255}, {300, 300},     {32767, 32767}, {32767.4, 32767}, {32768, 32767},
                                  {1e30, 32767}};
    forEachCase(
        cases, [](const Case& c) { return std::to_string(c.feeds); },
        [](const Case& c) {
            MemoryPlatform platform;
            CapturedPrinter& port = platform.capturedPrinter();
            PrinterChannel out(platform);
            out.send("abc");
            port.bytes.clear();
            out.lineFeeds(c.feeds);
            EXPECT_EQ(port.bytes, std::string(c.sent, '\n'));
            EXPECT_EQ(out.printerColumn, 3);
        });
}

TEST(PrinterChannel, LayoutBytesAreHeldToOneByte) {
    EXPECT_EQ(layoutByte(27), 27);
    EXPECT_EQ(layoutByte(12.5), 13);
    EXPECT_EQ(layoutByte(-3), 0);
    EXPECT_EQ(layoutByte(300), 255);
    EXPECT_EQ(layoutByte(1e30), 255);
}

TEST(PrinterChannel, AFailingPortLeavesTheColumnWhereItWas) {
    MemoryPlatform platform;
    CapturedPrinter& port = platform.capturedPrinter();
    PrinterChannel out(platform);
    out.send("abc");
    port.failAfter = 3;
    EXPECT_THROW(out.send("defg"), PlatformError);
    EXPECT_EQ(out.printerColumn, 3);
}

using namespace std::chrono_literals;

TEST(PrinterChannel, APrinterThatTakesNothingForTenSecondsHasFailed) {
    MemoryPlatform platform;
    CapturedPrinter& port = platform.capturedPrinter();
    PrinterChannel out(platform);
    // The port takes three bytes and then none, so the channel must count the part that got
    // through: column 3, not 0 or 6.
    port.stallAfter = 3;
    EXPECT_THROW(out.send("abcdef"), PlatformError);
    EXPECT_EQ(port.bytes, "abc");
    EXPECT_EQ(out.printerColumn, 3);  // the head is where the printer stopped
    EXPECT_GE(port.waited, PrinterChannel::printerTimeout);
    EXPECT_LT(port.waited, PrinterChannel::printerTimeout + PrinterChannel::waitSlice * 2);
}

TEST(PrinterChannel, AShorterPauseIsNoFailure) {
    MemoryPlatform platform;
    CapturedPrinter& port = platform.capturedPrinter();
    PrinterChannel out(platform);
    int watched = 0;
    // Returning false lets the wait go on; the counter only records how often the channel asked.
    out.whileWaiting = [&] { return ++watched < 0; };
    port.stallAfter = 2;
    port.stallEnds = 9900ms;
    // The stall falls between b and the carriage return, so the added line feed and the column,
    // back to 0 and then 2, must survive the wait.
    out.send("ab\rcd");
    EXPECT_EQ(port.bytes, "ab\r\ncd");
    EXPECT_EQ(out.printerColumn, 2);
    EXPECT_GE(watched, 9900 / 50);  // the keyboard was watched all through the wait
}

TEST(PrinterChannel, GivingUpWhileThePrinterTakesNothingStopsWithinHalfASecond) {
    struct Case {
        std::string name;
        std::optional<std::chrono::milliseconds> stallEnds;
        std::string taken;  // what the printer has when the channel stops
    };
    // In the second case the stall ends at 150 ms and the port receives all six bytes, yet send
    // still throws: a stop once asked for is not cancelled by a printer that recovers.
    const std::vector<Case> cases{
        {"the printer stays stalled", std::nullopt, "abc"},
        {"the printer takes the rest at once", 150ms, "abcdef"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [](const Case& c) {
            MemoryPlatform platform;
            CapturedPrinter& port = platform.capturedPrinter();
            PrinterChannel out(platform);
            port.stallAfter = 3;
            port.stallEnds = c.stallEnds;
            int watched = 0;
            out.whileWaiting = [&] { return ++watched == 2; };
            EXPECT_THROW(out.send("abcdef"), PrintingStopped);
            EXPECT_EQ(port.bytes, c.taken);
            EXPECT_EQ(watched, 2);  // not asked again once it said stop
            EXPECT_LE(port.waited, 500ms);
        });
}

}  // namespace
}  // namespace draftpen
