#include "print/makePrintTarget.hpp"
#include "print/PortTarget.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "support/Cases.hpp"
#include "support/HeadAt.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;
using namespace std::chrono_literals;

// Sends `text` as one piece to the memory platform's printer, timed by the
// platform's clock, the head followed in `head`.
void send(MemoryPlatform& platform, std::string_view text, PrintHead& head, std::function<bool()> giveUp = nullptr) {
    PrinterBytes out(head);
    out.append(text);
    sendPieces(platform.capturedPrinter(), out, head, {[&platform] { return platform.now(); }, std::move(giveUp)});
}

TEST(PortTarget, AFailingPortLeavesTheColumnWhereItWas) {
    MemoryPlatform platform;
    CapturedPrinter& port = platform.capturedPrinter();
    PrintHead head;
    send(platform, "abc", head);
    port.failAfter = 3;
    EXPECT_THROW(send(platform, "defg", head), PlatformError);
    EXPECT_EQ(head.printerColumn(), 3);
}

TEST(PortTarget, TheRunsColumnFollowsWhatThePrinterTook) {
    MemoryPlatform platform;
    Program program{platform};
    PrintTarget& target = printTarget(program);
    PrinterBytes abc(target.head());
    abc.append("abc");
    target.send(abc);
    EXPECT_EQ(target.head().printerColumn(), 3);
    platform.capturedPrinter().failAfter = 4;
    PrinterBytes more(target.head());
    more.append("defg");
    EXPECT_THROW(target.send(more), PlatformError);
    EXPECT_EQ(target.head().printerColumn(), 4);
    EXPECT_EQ(platform.capturedPrinter().bytes, "abcd");
}

TEST(PortTarget, APrinterThatTakesNothingForTenSecondsHasFailed) {
    MemoryPlatform platform;
    CapturedPrinter& port = platform.capturedPrinter();
    PrintHead head;
    port.stallAfter = 3;
    EXPECT_THROW(send(platform, "abcdef", head), PlatformError);
    EXPECT_EQ(port.bytes, "abc");
    EXPECT_EQ(head.printerColumn(), 3);  // the head is where the printer stopped
    EXPECT_GE(port.waited, DeviceWait::silence);
    EXPECT_LT(port.waited, DeviceWait::silence + DeviceWait::slice * 2);
}

TEST(PortTarget, AShorterPauseIsNoFailure) {
    MemoryPlatform platform;
    CapturedPrinter& port = platform.capturedPrinter();
    PrintHead head;
    int watched = 0;
    port.stallAfter = 2;
    port.stallEnds = 9900ms;
    send(platform, "ab\rcd", head, [&] { return ++watched < 0; });
    EXPECT_EQ(port.bytes, "ab\r\ncd");
    EXPECT_EQ(head.printerColumn(), 2);
    EXPECT_GE(watched, 9900 / 50);  // the keyboard was watched all through the wait
}

// A slow printer on the fake clock: it takes one byte, then nothing until
// `pause` has gone by, each send that takes nothing spending its wait.
class SlowPrinter : public PrinterPort {
public:
    SlowPrinter(std::chrono::milliseconds& clock, std::chrono::milliseconds pause) : clock_(clock), pause_(pause) {}
    Result<std::size_t> send(std::string_view bytes, std::chrono::milliseconds wait) override {
        if (bytes.empty()) return 0;
        if (clock_ < nextByte_) {
            clock_ += wait;
            return 0;
        }
        taken.push_back(bytes.front());
        nextByte_ = clock_ + pause_;
        return 1;
    }
    Result<void> flush() override { return {}; }
    std::string taken;

private:
    std::chrono::milliseconds& clock_;
    std::chrono::milliseconds pause_;
    std::chrono::milliseconds nextByte_{0};
};

TEST(PortTarget, TheTimeOutCountsFromTheLastByteTakenNotFromTheStartOfAPiece) {
    MemoryPlatform platform;
    SlowPrinter port(platform.clock, 6s);
    const std::string payee = "CITY WATER DEPT";
    PrintHead head;
    PrinterBytes out(head);
    out.append(payee);
    ASSERT_EQ(out.pieces().size(), 1u);  // one field, one piece
    EXPECT_NO_THROW(sendPieces(port, out, head, {[&platform] { return platform.now(); }, [] { return false; }}));
    EXPECT_EQ(port.taken, payee);  // never failed halfway through the field
    EXPECT_EQ(head.printerColumn(), 15);
    EXPECT_GE(platform.clock, 6s * 14);  // far longer than the time-out, in pauses shorter than it
}

TEST(PortTarget, GivingUpWhileThePrinterTakesNothingStopsWithinHalfASecond) {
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
            PrintHead head;
            port.stallAfter = 3;
            port.stallEnds = c.stallEnds;
            int watched = 0;
            EXPECT_THROW(send(platform, "abcdef", head, [&] { return ++watched == 2; }), PrintingStopped);
            EXPECT_EQ(port.bytes, c.taken);
            EXPECT_EQ(watched, 2);  // not asked again once it said stop
            EXPECT_LE(port.waited, 500ms);
        });
}

TEST(PortTarget, EachPieceIsHandedOverAsItWasBuilt) {
    PrinterBytes out(headAt(5));
    out.moveToColumn(3);
    out.append("ab");
    out.lineFeeds(2);
    out.appendLine("x");
    const std::vector<std::string_view> pieces = out.pieces();
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[0], "\r\n");
    EXPECT_EQ(pieces[1], "  ");
    EXPECT_EQ(pieces[2], "ab");
    EXPECT_EQ(pieces[3], "\n\n");
    EXPECT_EQ(pieces[4], "x\r\n");
}

// After the last byte the job is waited for until the spooler has taken
// it, by the printer's rule: 10 seconds, or ESC at once.
TEST(PortTarget, TheEndOfAJobWaitsForTheSpoolerToTakeItByThePrintersRule) {
    struct Case {
        std::string name;
        std::optional<std::chrono::milliseconds> takenAt;
        int escAt;            // the ESC key's turn among the looks at the keyboard, 0 for none
        std::string failure;  // the reason, or "" when it ends well
        std::chrono::milliseconds waitedAtMost;
    };
    const std::vector<Case> cases{
        {"taken at once", std::nullopt, 0, "", 0ms},
        {"taken after a while", 9900ms, 0, "", 9900ms},
        {"never taken", 60s, 0, "the spooler did not take the job within 10 seconds", 10050ms},
        {"given up", 60s, 3, "given up with ESC", 150ms},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [](const Case& c) {
            MemoryPlatform platform;
            Program program{platform};
            CapturedPrinter& port = platform.capturedPrinter();
            port.takesJobAt = c.takenAt;
            JobTicket check;
            check.title = "Check 1001 CITY WATER DEPT";
            PrintTarget& target = printTarget(program);
            target.beginJob(check);
            ASSERT_EQ(port.described.size(), 1u);
            EXPECT_EQ(port.described[0].title, check.title);
            PrinterBytes out(target.head());
            out.append("check");
            target.send(out);
            for (int k = 1; k < c.escAt; ++k) platform.pause();
            if (c.escAt > 0) platform.key(esc);
            std::string failure;
            try {
                target.endJob();
            } catch (const PlatformError& e) {
                failure = e.reason();
            }
            EXPECT_EQ(failure, c.failure);
            EXPECT_EQ(port.flushes, 1);
            EXPECT_LE(port.waited, c.waitedAtMost);
            if (c.takenAt && c.failure.empty()) {
                EXPECT_GE(port.waited, *c.takenAt);
            }
        });
}

}  // namespace
}  // namespace draftpen
