/*
 * Drives the L)ist command with scripted keys and compares the bytes a captured printer received
 * with the expected lines. Each test queues the answer and any later keys on platform, then
 * presses the command key, and afterwards reads the printer, the screen and the beep count. The
 * capture keeps growing from one listing to the next, so a test that lists twice clears it in
 * between. Printer faults are set as a byte count, which ties those tests to the exact width of
 * the lines.
 */
#include "print/listRegister.hpp"

#include <gtest/gtest.h>

#include "screen/RegisterScreen.hpp"
#include "model/ScreenTexts.hpp"
#include "model/Templates.hpp"
#include "print/makePrintTarget.hpp"
#include "support/Cases.hpp"
#include "support/Session.hpp"

namespace draftpen {
namespace {

using namespace test;

class ListingTest : public Session {
protected:
    // Splits the capture at each CR LF. When the loop ends, from stands just past the last line
    // end, so a half-sent line fails the expectation here instead of being dropped unseen. Tests
    // that cut a line short on purpose therefore look at the raw bytes and do not call this.
    std::vector<std::string> printedLines() {
        std::vector<std::string> lines;
        const std::string& b = platform.capturedPrinter().bytes;
        std::size_t from = 0;
        for (std::size_t at; (at = b.find("\r\n", from)) != std::string::npos; from = at + 2)
            lines.push_back(b.substr(from, at - from));
        EXPECT_EQ(from, b.size()) << "bytes after the last line end";
        return lines;
    }
    // Runs L)ist answering the question with `answer`.
    std::vector<std::string> list(std::string_view answer) {
        // The answer is queued before the key because press runs the command, which takes its
        // answer from the script.
        platform.line(answer);
        press('L');
        return printedLines();
    }
    const ScreenTexts& t = screenTexts();
};

TEST_F(ListingTest, FiveRecordsPrintTenExactLines) {
    program.reg.setPayTo(2, "CITY WATER DEPT             ");
    program.reg.setForReference(2, "ACCT 2231          ");
    program.reg.setDue(2, 40.25f);
    program.reg.setPaid(2, 12.5f);
    program.reg.setDue(60, 1000);  // beyond the listed range, still in the totals
    program.reg.setBeginningBalance(5000);

    const std::vector<std::string> lines = list("5");
    // A row is 79 characters: 2 for the record number, 51 for the two text fields and the blanks
    // around them, and 26 for three amounts of 8 with a blank between neighbours.
    const std::string blankRow = "  " + std::string(51, ' ') + "    0.00     0.00     0.00";
    // In the totals row, due is 40.25 + 1000.00 = 1040.25, paid is 12.50 and their difference is
    // 1027.75. The ending bank balance takes off only what was paid: 5000.00 - 12.50 = 4987.50.
    const std::vector<std::string> expected{
        "R# Pay To                        For/Reference       $ Due    $ Paid   $ Bal",
        "\xC4\xC4 " + std::string(29, '\xC4') + " " + std::string(19, '\xC4') + " " + std::string(8, '\xC4') + " " +
            std::string(8, '\xC4') + " " + std::string(8, '\xC4'),
        " 1" + blankRow.substr(2),
        " 2 CITY WATER DEPT               ACCT 2231              40.25    12.50    27.75",
        " 3" + blankRow.substr(2),
        " 4" + blankRow.substr(2),
        " 5" + blankRow.substr(2),
        std::string(79, '\xC4'),
        "Beg Bank Bal    5000.00   End Bank Bal    4987.50     1040.25    12.50  1027.75",
        std::string(79, '\xC4'),
    };
    // Fatal on a mismatch, because the loop below indexes expected by the number of lines printed.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(visible(lines[i]), visible(expected[i])) << "line " << i + 1;
    EXPECT_GE(platform.capturedPrinter().flushes, 1);
    EXPECT_EQ(printTarget(program).head().printerColumn(), 0);
}

TEST_F(ListingTest, TheAnswerChoosesTheLastRecord) {
    struct Case {
        std::string answer;
        std::size_t records;
    };
    // An empty answer, an exact 0 and anything above 72 mean the whole register. Other answers are
    // rounded, so 4.5 lists 5 records and 4.4 lists 4. An answer of 0.4 rounds to 0 yet lists
    // nothing, which shows that the test for 0 looks at the answer before rounding.
    const std::vector<Case> cases{{"", 72},   {"0", 72},  {"73", 72}, {"1E6", 72}, {"72", 72}, {"1", 1},
                                  {"4.5", 5}, {"4.4", 4}, {"0.4", 0}, {"-3", 0},   {"-0.5", 0}};
    forEachCase(
        cases, [](const Case& c) { return "answer \"" + c.answer + "\""; },
        [&](const Case& c) {
            platform.capturedPrinter().bytes.clear();
            const std::vector<std::string> lines = list(c.answer);
            // Five lines surround the records: heading and rule before them, then rule, totals and
            // rule.
            ASSERT_EQ(lines.size(), c.records + 5);
            // With no records, lines[1] is the rule under the heading and holds no number to
            // compare.
            if (c.records > 0) {
                EXPECT_EQ(lines[1 + c.records].substr(0, 2), formatTemplate("##", {static_cast<double>(c.records)}));
            }
            EXPECT_EQ(lines[c.records + 2], t.ruleLine);
            EXPECT_EQ(lines[c.records + 3].substr(0, 12), "Beg Bank Bal");
        });
}

TEST_F(ListingTest, TheQuestionRefusesWhatIsNotANumber) {
    // The refused answer is followed by a second one to the same question; 2 records and 5 other
    // lines make 7.
    platform.line("abc");
    const std::vector<std::string> lines = list("2");
    EXPECT_EQ(lines.size(), 7u);
    EXPECT_EQ(platform.beeps, 0);
}

TEST_F(ListingTest, EscapeBeforeTheFirstRecordLeavesOnlyTheHeading) {
    // ESC is found at the key check before record 1. The closing rule and totals are left out as
    // well, not just the records.
    platform.line("5").key(esc);
    press('L');
    const std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], t.columnHeader);
    EXPECT_EQ(lines[1], t.columnRule);
    EXPECT_EQ(row(25).substr(0, 7), "E)dit  ");
}

TEST_F(ListingTest, AnotherKeyIsDroppedAndEscapeStopsBeforeTheNextLine) {
    // One key check comes before each record: the two pauses let records 1 and 2 through, the x is
    // read and dropped before record 3, and ESC is found before record 4.
    platform.line("").pause().pause().key(Key::character('x')).key(esc).key(Key::character('q'));
    press('L');
    const std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 5u);  // heading, rule, records 1 to 3
    EXPECT_EQ(lines[4].substr(0, 2), " 3");
    EXPECT_FALSE(platform.scriptDone());  // the key after ESC is the command loop's
    EXPECT_EQ(platform.waitForKey().text, "q");
}

TEST_F(ListingTest, TheScreenShowsTheMessageThenTheMenuAgain) {
    // Record 1 is on screen row 3, so record 4 is on row 6.
    program.view.currentRecord = 4;
    drawHighlight(program.screen(), program.view);
    const std::string windowRow = row(6);
    platform.line("3");
    press('l');
    EXPECT_EQ(row(25), screenTexts().menuLine + std::string(80 - screenTexts().menuLine.size(), ' '));
    EXPECT_EQ(row(6), windowRow);
    EXPECT_TRUE(colored(screen(), 6, 1, 2, 0, 7));  // the window was not redrawn
    EXPECT_EQ(printedLines().size(), 8u);
}

TEST_F(ListingTest, TheMessageIsShownBeforeThePrinterIsUsed) {
    platform.capturedPrinter().failAfter = 0;  // a printer that takes nothing
    platform.line("5");
    press('L');
    // By the time press returns, row 25 holds the menu again, so the message has to be looked for
    // in the last screen shown.
    ASSERT_TRUE(platform.lastShown.has_value());
    EXPECT_EQ(platform.lastShown->rowText(25), "Press ESC to stop printing..." + std::string(51, ' '));
    EXPECT_EQ(platform.beeps, 1);
}

TEST_F(ListingTest, AFailingPrinterBeepsAndTheProgramGoesOn) {
    program.reg.setPayTo(1, "KEEP ME");
    // The heading takes 78 bytes and its rule 81, so 200 bytes end 41 bytes into record 1.
    platform.capturedPrinter().failAfter = 200;
    platform.line("72");
    press('L');
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(platform.capturedPrinter().bytes.size(), 200u);
    EXPECT_EQ(row(1).substr(0, t.columnHeader.size()), t.columnHeader);
    EXPECT_EQ(row(3).substr(0, 10), " 1 KEEP ME");
    EXPECT_EQ(program.reg.record(1).payTo, "KEEP ME");
    EXPECT_FALSE(program.quit);
    // The next listing goes out again from its heading.
    platform.capturedPrinter().failAfter.reset();
    platform.capturedPrinter().bytes.clear();
    EXPECT_EQ(list("1").size(), 6u);
}

TEST_F(ListingTest, EscapeStopsItWithinHalfASecondWhileThePrinterTakesNothing) {
    using namespace std::chrono_literals;
    CapturedPrinter& port = platform.capturedPrinter();
    port.stallAfter = 78 + 81 * 3 + 40;  // in the middle of record 3
    // The three pauses answer the key checks before records 1 to 3, so ESC is left for the wait on
    // the stalled port.
    platform.line("72").pause().pause().pause().key(esc).key(Key::character('q'));
    press('L');
    EXPECT_EQ(port.bytes.size(), *port.stallAfter);
    EXPECT_LE(port.waited, 500ms);
    EXPECT_EQ(platform.beeps, 0);  // stopped by the user, not failed
    EXPECT_GE(port.flushes, 1);    // the port was let go
    EXPECT_FALSE(port.open);
    EXPECT_EQ(row(25).substr(0, 7), "E)dit  ");
    EXPECT_EQ(platform.waitForKey().text, "q");  // the key after ESC is the command loop's
}

TEST_F(ListingTest, APrinterThatTakesNothingForTenSecondsBeepsAndTheProgramGoesOn) {
    using namespace std::chrono_literals;
    CapturedPrinter& port = platform.capturedPrinter();
    // Heading, rule and four records take 78 + 81 * 5 = 483 bytes, so the port stalls 17 bytes
    // into record 5.
    port.stallAfter = 500;
    platform.line("72");
    press('L');
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(port.bytes.size(), 500u);
    EXPECT_GE(port.waited, 10000ms);
    EXPECT_LT(port.waited, 10100ms);
    EXPECT_FALSE(port.open);  // the port was let go: the next job is one of its own
    EXPECT_EQ(row(1).substr(0, t.columnHeader.size()), t.columnHeader);
    EXPECT_EQ(row(25).substr(0, 7), "E)dit  ");
}

}  // namespace
}  // namespace draftpen
