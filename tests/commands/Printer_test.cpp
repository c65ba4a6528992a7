#include "commands/Printer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "support/Cases.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;
using namespace std::chrono_literals;

// Sends `text` as one piece to the memory platform's printer, timed by the
// platform's clock, the head's column kept in `column`.
void send(MemoryPlatform& platform, std::string_view text, int& column, std::function<bool()> giveUp = nullptr) {
    PrinterBytes out(column);
    out.send(text);
    sendToPrinter(platform.capturedPrinter(), out, column, {[&platform] { return platform.now(); }, std::move(giveUp)});
}

TEST(Printer, AFailingPortLeavesTheColumnWhereItWas) {
    MemoryPlatform platform;
    CapturedPrinter& port = platform.capturedPrinter();
    int column = 0;
    send(platform, "abc", column);
    port.failAfter = 3;
    EXPECT_THROW(send(platform, "defg", column), PlatformError);
    EXPECT_EQ(column, 3);
}

TEST(Printer, TheRunsColumnFollowsWhatThePrinterTook) {
    MemoryPlatform platform;
    Program program{platform};
    PrinterBytes abc(program.printerColumn);
    abc.send("abc");
    print(program, abc);
    EXPECT_EQ(program.printerColumn, 3);
    platform.capturedPrinter().failAfter = 4;
    PrinterBytes more(program.printerColumn);
    more.send("defg");
    EXPECT_THROW(print(program, more), PlatformError);
    EXPECT_EQ(program.printerColumn, 4);
    EXPECT_EQ(platform.capturedPrinter().bytes, "abcd");
}

TEST(Printer, APrinterThatTakesNothingForTenSecondsHasFailed) {
    MemoryPlatform platform;
    CapturedPrinter& port = platform.capturedPrinter();
    int column = 0;
    port.stallAfter = 3;
    EXPECT_THROW(send(platform, "abcdef", column), PlatformError);
    EXPECT_EQ(port.bytes, "abc");
    EXPECT_EQ(column, 3);  // the head is where the printer stopped
    EXPECT_GE(port.waited, PrinterWait::printerTimeout);
    EXPECT_LT(port.waited, PrinterWait::printerTimeout + PrinterWait::waitSlice * 2);
}

TEST(Printer, AShorterPauseIsNoFailure) {
    MemoryPlatform platform;
    CapturedPrinter& port = platform.capturedPrinter();
    int column = 0;
    int watched = 0;
    port.stallAfter = 2;
    port.stallEnds = 9900ms;
    send(platform, "ab\rcd", column, [&] { return ++watched < 0; });
    EXPECT_EQ(port.bytes, "ab\r\ncd");
    EXPECT_EQ(column, 2);
    EXPECT_GE(watched, 9900 / 50);  // the keyboard was watched all through the wait
}

// A slow printer on the fake clock: it takes one byte, then nothing until
// `pause` has gone by, each send that takes nothing spending its wait.
class SlowPrinter : public PrinterPort {
public:
    SlowPrinter(std::chrono::milliseconds& clock, std::chrono::milliseconds pause) : clock_(clock), pause_(pause) {}
    std::size_t send(std::string_view bytes, std::chrono::milliseconds wait) override {
        if (bytes.empty()) return 0;
        if (clock_ < nextByte_) {
            clock_ += wait;
            return 0;
        }
        taken.push_back(bytes.front());
        nextByte_ = clock_ + pause_;
        return 1;
    }
    void flush() override {}
    std::string taken;

private:
    std::chrono::milliseconds& clock_;
    std::chrono::milliseconds pause_;
    std::chrono::milliseconds nextByte_{0};
};

TEST(Printer, TheTimeOutCountsFromTheLastByteTakenNotFromTheStartOfAPiece) {
    MemoryPlatform platform;
    SlowPrinter port(platform.clock, 6s);
    const std::string payee = "CITY WATER DEPT";
    int column = 0;
    PrinterBytes out(column);
    out.send(payee);
    ASSERT_EQ(out.pieces().size(), 1u);  // one field, one piece
    EXPECT_NO_THROW(sendToPrinter(port, out, column, {[&platform] { return platform.now(); }, [] { return false; }}));
    EXPECT_EQ(port.taken, payee);  // never failed halfway through the field
    EXPECT_EQ(column, 15);
    EXPECT_GE(platform.clock, 6s * 14);  // far longer than the time-out, in pauses shorter than it
}

TEST(Printer, GivingUpWhileThePrinterTakesNothingStopsWithinHalfASecond) {
    struct Case {
        std::string name;
        std::optional<std::chrono::milliseconds> stallEnds;
        std::string taken;  // what the printer has when the sending stops
    };
    const std::vector<Case> cases{
        {"the printer stays stalled", std::nullopt, "abc"},
        {"the printer takes the rest at once", 150ms, "abcdef"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [](const Case& c) {
            MemoryPlatform platform;
            CapturedPrinter& port = platform.capturedPrinter();
            int column = 0;
            port.stallAfter = 3;
            port.stallEnds = c.stallEnds;
            int watched = 0;
            EXPECT_THROW(send(platform, "abcdef", column, [&] { return ++watched == 2; }), PrintingStopped);
            EXPECT_EQ(port.bytes, c.taken);
            EXPECT_EQ(watched, 2);  // not asked again once it said stop
            EXPECT_LE(port.waited, 500ms);
        });
}

TEST(Printer, EachPieceIsHandedOverAsItWasBuilt) {
    PrinterBytes out(5);
    out.moveToColumn(3);
    out.send("ab");
    out.lineFeeds(2);
    out.sendLine("x");
    const std::vector<std::string_view> pieces = out.pieces();
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[0], "\r\n");
    EXPECT_EQ(pieces[1], "  ");
    EXPECT_EQ(pieces[2], "ab");
    EXPECT_EQ(pieces[3], "\n\n");
    EXPECT_EQ(pieces[4], "x\r\n");
}

}  // namespace
}  // namespace draftpen
