/*
 * Drives the C)hecks command from its questions through the preview to the printer, and compares
 * the exact bytes, the screen and the beeps. A test fills records with bill, queues the answers
 * and then one key for each record on offer, and presses C. A script that runs out throws
 * ScriptExhausted, which the tests use to stop on a preview and look at it. The print head's
 * column carries over from one check to the next, so the blanks and line ends expected before a
 * field depend on what was printed earlier.
 */
#include "print/printChecks.hpp"

#include <gtest/gtest.h>

#include "print/makePrintTarget.hpp"
#include "settings/PrinterLayoutFile.hpp"
#include "model/CheckOutput.hpp"
#include "model/PrinterLayout.hpp"
#include "model/ScreenTexts.hpp"
#include "screen/CheckPreview.hpp"
#include "support/Cases.hpp"
#include "support/ScreenGolden.hpp"
#include "support/Session.hpp"

namespace draftpen {
namespace {

using namespace test;

// The length is given because the string holds NUL bytes; without it the constructor would stop
// after the third byte.
const std::string codes("\x1b\x1e\x06\0\0\0\0\0", 8);
const std::string date = "03/15/90";
// Kept at the full 28 characters, as reference is at 19, because the trailing blanks are printed
// too and move the head.
const std::string payee = "CITY WATER DEPT             ";
const std::string reference = "ACCT 2231          ";
const std::string words = "ONE THOUSAND TWO HUNDRED THIRTY FOUR and 50/100";
const std::string crlf = "\r\n";

std::string blanks(std::size_t n) { return std::string(n, ' '); }
std::string feeds(std::size_t n) { return std::string(n, '\n'); }

class ChecksTest : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        program.reg.setBeginningBalance(5000);
    }
    // Bytes sent before the run, which leave the head where they end.
    void printBefore(std::string_view bytes) {
        // Goes through the print target, not straight to the captured port, so that the head's
        // tracked column moves along with the bytes.
        PrintTarget& target = printTarget(program);
        PrinterBytes out(target.head());
        out.append(bytes);
        target.send(out);
    }
    void bill(int n, float paid, std::string payTo = payee, std::string ref = reference) {
        program.reg.setPayTo(n, std::move(payTo));
        program.reg.setForReference(n, std::move(ref));
        program.reg.setPaid(n, paid);
    }
    // The six answers, then the keys for the records on offer.
    void answer(std::string_view start, std::string_view end, bool stubs, bool balances = true,
                std::string_view first = "1001") {
        // The question about balances comes only after a yes to stubs. A line queued for it
        // without stubs would be left over and read as input for the preview.
        platform.line(start).line(end).line(date).line(first).line(stubs ? "Y" : "N");
        if (stubs) platform.line(balances ? "y" : "n");
    }
    std::string printed() { return platform.capturedPrinter().bytes; }
    void expectPrinted(const std::string& expected) { EXPECT_EQ(visible(printed()), visible(expected)); }
    // The preview writes its own text on row 1, so this heading shows that the run has ended and
    // the register is back.
    void expectRegisterScreen() { EXPECT_EQ(row(1).substr(0, 9), "R# Pay To"); }
};

// The worked check: stubs and running balances on, the default layout.
const std::string workedCheck = codes + blanks(9) + date + feeds(2) + blanks(81) + date + crlf + blanks(9) + payee +
                                feeds(4) + blanks(16) + payee + blanks(30) + "1234.50" + feeds(2) + crlf + blanks(9) +
                                reference + blanks(22) + words + std::string(18, '*') + feeds(6) + crlf + blanks(51) +
                                reference + feeds(1) + crlf + blanks(31) + "  1234.50" + crlf + feeds(2) + blanks(31) +
                                "  3765.50" + feeds(6);

TEST_F(ChecksTest, TheWorkedCheckWithStubsAndBalances) {
    bill(5, 1234.5f);
    // Two empty answers offer the whole register, but only record 5 has an amount, so a single P
    // is enough.
    answer("", "", true);
    platform.key(Key::character('P'));
    press('C');
    expectPrinted(workedCheck);
    // A line feed does not move the head sideways. The last text is the balance, 31 blanks and 9
    // characters after a new line, which leaves the head at column 40.
    EXPECT_EQ(printTarget(program).head().printerColumn(), 40);
    expectRegisterScreen();
    EXPECT_EQ(program.reg.record(5).paid, 1234.5f);  // the register is only read
}

TEST_F(ChecksTest, TheNextCheckStartsAfterTheCodesWithANewLine) {
    bill(5, 1234.5f);
    bill(6, 100);
    answer("5", "6", true);
    platform.key(Key::character('p')).key(Key::character('p'));
    press('c');
    // The second check's first field starts after 9 blanks, but the head stands at column 40, so a
    // CR LF has to come first. The balance goes 5000.00 - 1234.50 = 3765.50, then 3765.50 - 100.00
    // = 3665.50.
    const std::string second = printed().substr(workedCheck.size());
    EXPECT_EQ(visible(second.substr(0, 8 + 2 + 9 + 8)), visible(codes + crlf + blanks(9) + date));
    EXPECT_NE(second.find("  3665.50"), std::string::npos);  // the balance counts both checks
}

// Each check is told to the port as what it is, for a spooler's ticket:
// its number, payee and amount.
TEST_F(ChecksTest, EachCheckIsDescribedToThePortBeforeItsFirstByte) {
    bill(5, 1234.5f);
    bill(6, 100);
    answer("5", "6", true);
    platform.key(Key::character('p')).key(Key::character('p'));
    press('c');
    const std::vector<JobTicket>& jobs = platform.capturedPrinter().described;
    ASSERT_EQ(jobs.size(), 2u);
    // The payee is held with 13 trailing blanks, which the ticket drops although the check itself
    // prints them.
    EXPECT_EQ(jobs[0].title, "Check 1001 CITY WATER DEPT");
    EXPECT_EQ(jobs[0].checkNumber, "1001");
    EXPECT_EQ(jobs[0].payee, "CITY WATER DEPT");
    EXPECT_EQ(jobs[0].amount, "1234.50");
    EXPECT_EQ(jobs[1].title, "Check 1002 CITY WATER DEPT");
    EXPECT_EQ(jobs[1].checkNumber, "1002");
    EXPECT_EQ(jobs[1].amount, "100.00");
}

TEST_F(ChecksTest, TheWorkedCheckWithoutStubs) {
    bill(5, 1234.5f);
    bill(9, 1234.5f);
    answer("1", "72", false);
    platform.key(Key::character('P')).key(Key::character('P'));
    press('C');
    // Without stubs the fields stay in the same columns: the 98 blanks before the date equal the 9
    // blanks, 8 characters of stub date and 81 blanks of the check with stubs. The line feeds of
    // the omitted stub fields still go out, so the paper advances by the same amount.
    const std::string check = codes + feeds(2) + blanks(98) + date + feeds(4) + crlf + blanks(53) + payee + blanks(30) +
                              "1234.50" + feeds(2) + crlf + blanks(50) + words + std::string(18, '*') + feeds(6) +
                              crlf + blanks(51) + reference + feeds(1) + feeds(2) + feeds(6);
    // The reference ended at 51 + 19 = 70, and 70 + 28 = 98 is the date's column again.
    const std::string next = codes + feeds(2) + blanks(28) + date;  // from column 70, no new line
    ASSERT_GE(printed().size(), check.size() + next.size());
    EXPECT_EQ(visible(printed().substr(0, check.size())), visible(check));
    EXPECT_EQ(visible(printed().substr(check.size(), next.size())), visible(next));
}

TEST_F(ChecksTest, StubsWithoutBalancesLeaveOutOnlyTheBalance) {
    bill(5, 1234.5f);
    answer("5", "5", true, false);
    platform.key(Key::character('P'));
    press('C');
    // Cuts the balance's 31 blanks, its 9 characters and the closing 6 feeds, then puts the feeds
    // back, since they must go out with or without a balance.
    const std::string withoutBalance = workedCheck.substr(0, workedCheck.size() - (31 + 9 + 6)) + feeds(6);
    expectPrinted(withoutBalance);
}

TEST_F(ChecksTest, ThePreviewRowByRow) {
    bill(5, 1234.5f);
    answer("", "", true);
    // No key follows the answers, so the wait for one throws and leaves the preview on the screen
    // to be read.
    EXPECT_THROW(press('C'), ScriptExhausted);  // waiting on the preview
    const TextScreen& s = screen();
    const ScreenTexts& t = screenTexts();
    EXPECT_EQ(row(1).substr(0, 40), "Position check number  1001  in printer.");
    EXPECT_EQ(row(2), blanks(80));
    EXPECT_EQ(row(3), blanks(4) + "Press 'P' to PRINT." + blanks(57));
    EXPECT_EQ(row(5).substr(9, 29), "Press 'S' to SKIP this check.");
    EXPECT_EQ(row(7), blanks(14) + "Press ESC to quit printing. " + blanks(38));
    EXPECT_EQ(row(10).substr(0, 79), t.frameTop);
    EXPECT_EQ(row(23).substr(0, 79), t.frameBottom);
    for (int r = 11; r <= 22; ++r) {
        EXPECT_EQ(cells(s, r, 1, 1), "\xBA") << r;
        // Row 11 is left out on the right because the check number covers the frame there.
        if (r > 11) {
            EXPECT_EQ(cells(s, r, 79, 79), "\xBA") << r;
        }
    }
    EXPECT_EQ(cells(s, 11, 74, 79), " 1001 ");  // its trailing blank covers the frame
    EXPECT_EQ(cells(s, 12, 60, 67), date);
    EXPECT_EQ(cells(s, 15, 7, 39), "Pay: " + payee);
    EXPECT_EQ(cells(s, 15, 68, 77), "$  1234.50");  // the template, not the check's text
    EXPECT_EQ(cells(s, 17, 3, 49), words);
    EXPECT_EQ(cells(s, 17, 50, 66), blanks(10) + "Dollars");
    EXPECT_EQ(cells(s, 22, 3, 26), "For: " + reference);
    EXPECT_EQ(cells(s, 22, 47, 74), std::string(28, lineChar));
    EXPECT_EQ(cells(s, 22, 75, 79), blanks(4) + "\xBA");
    EXPECT_EQ(printed(), "");
}

// The preview as a whole, every cell, drawn in code page 437.
TEST_F(ChecksTest, ThePreviewWhole) {
    bill(5, 1234.5f);
    answer("", "", true);
    EXPECT_THROW(press('C'), ScriptExhausted);  // waiting on the preview
    // Pads to 77 cells between the two frame characters, so a framed row is 79 wide and text
    // placed after n blanks starts in column n + 2.
    const auto framed = [](std::string inside) {
        inside.resize(77, ' ');
        return "\xBA" + inside + "\xBA";
    };
    const std::string empty = framed("");
    EXPECT_TRUE(
        screenIs(screen(), {
                               "Position check number  1001  in printer.",
                               "",
                               "    Press 'P' to PRINT.",
                               "",
                               "         Press 'S' to SKIP this check.",
                               "",
                               "              Press ESC to quit printing.",
                               "",
                               "",
                               "\xC9" + std::string(77, '\xCD') + "\xBB",
                               "\xBA" + blanks(72) + " 1001 ",  // the number's trailing blank covers the frame
                               framed(blanks(58) + date),
                               empty,
                               empty,
                               framed("     Pay: " + payee.substr(0, 15) + blanks(41) + "$  1234.50"),
                               empty,
                               framed(" " + words + blanks(10) + "Dollars"),
                               empty,
                               empty,
                               empty,
                               empty,
                               framed(" For: " + reference.substr(0, 9) + blanks(30) + std::string(28, lineChar)),
                               "\xC8" + std::string(77, '\xCD') + "\xBC",
                           }));
}

TEST_F(ChecksTest, ALongWrittenAmountPushesDollarsDown) {
    bill(1, 373373);
    answer("", "", false);
    EXPECT_THROW(press('C'), ScriptExhausted);
    const std::string longWords = "THREE HUNDRED SEVENTY THREE THOUSAND THREE HUNDRED SEVENTY THREE and 00/100";
    // These words are 75 characters and fill columns 3 to 77. They cover columns 60 to 66, where
    // Dollars stands on row 17 for shorter words, so it moves to row 18 in the same columns.
    EXPECT_EQ(cells(screen(), 17, 3, 77), longWords);
    EXPECT_EQ(cells(screen(), 18, 60, 66), "Dollars");
    // The throw ended the first run, so the second must answer the questions again before its P.
    answer("", "", false);
    platform.key(Key::character('P'));
    press('C');
    // The line feed directly after the words proves that nothing pads them. The 47 characters of
    // the worked check get 18 asterisks, 65 in all, and these are already longer.
    EXPECT_NE(printed().find(blanks(50) + longWords + "\n"), std::string::npos);  // whole, with no "*"
}

TEST_F(ChecksTest, SkippingKeepsTheCheckNumberAndPrintingRaisesIt) {
    bill(2, 10);
    bill(3, 20);
    bill(4, 30);
    answer("", "", false, true, "500");
    // Skipping record 2 offers record 3, for 20.00, still under number 500, because no check was
    // used up. In the second run P prints record 2 and the same record 3 comes up as 501.
    platform.key(Key::character('s'));
    EXPECT_THROW(press('C'), ScriptExhausted);
    EXPECT_EQ(row(1).substr(0, 37), "Position check number  500  in printe");
    EXPECT_EQ(cells(screen(), 15, 68, 77), "$    20.00");

    answer("", "", false, true, "500");
    platform.key(Key::character('P'));
    EXPECT_THROW(press('C'), ScriptExhausted);
    EXPECT_EQ(row(1).substr(0, 28), "Position check number  501  ");
    EXPECT_EQ(cells(screen(), 15, 68, 77), "$    20.00");
}

TEST_F(ChecksTest, TheRunningBalanceTakesOnlyChecksPrintedNow) {
    program.reg.setBeginningBalance(50);
    bill(1, 999);  // before the range: it never lowers the balance
    bill(3, 30);
    bill(4, 5);
    bill(6, 40);
    answer("2", "", true);
    // Record 3 is printed: 50 - 30 = 20. Record 4 is skipped, and record 6 is printed: 20 - 40 =
    // -20. Had the skipped 5.00 been counted, a balance of 15.00 would have followed.
    platform.key(Key::character('P')).key(Key::character('S')).key(Key::character('P'));
    press('C');
    // The six feeds tie the match to the balance, the last field of a check, and not to some other
    // amount.
    EXPECT_NE(printed().find("     20.00" + feeds(6)), std::string::npos);
    EXPECT_NE(printed().find("    -20.00" + feeds(6)), std::string::npos);  // below zero after the third
    EXPECT_EQ(printed().find("     15.00"), std::string::npos);             // the skipped one counts nothing
}

TEST_F(ChecksTest, TheRangeRules) {
    struct Case {
        std::string start, end;
        std::vector<int> offered;  // records with a paid amount are 1, 40 and 72
    };
    // A start of 0, below 0 or above 72 begins at record 1, and an end of 0 or above 72 means 72.
    // A negative end is different: from 2 to -3 offers nothing, though records 40 and 72 would
    // follow. Fractions round, so 39.5 starts at 40 and 39.4 ends at 39. A start past the end
    // offers nothing.
    const std::vector<Case> cases{
        {"", "", {1, 40, 72}},    {"0", "0", {1, 40, 72}}, {"73", "", {1, 40, 72}}, {"-5", "99", {1, 40, 72}},
        {"40", "40", {40}},       {"41", "71", {}},        {"50", "10", {}},        {"2", "-3", {}},
        {"39.5", "72", {40, 72}}, {"1", "39.4", {1}},      {"72", "", {72}},
    };
    bill(1, 1);
    bill(40, 2);
    bill(72, 3);
    forEachCase(
        cases, [](const Case& c) { return "from \"" + c.start + "\" to \"" + c.end + "\""; },
        [&](const Case& c) {
            platform.capturedPrinter().bytes.clear();
            answer(c.start, c.end, false);
            // One P for each expected offer catches errors both ways: an extra offer runs out of
            // script and throws, and a missing one leaves a P unread, so scriptDone is false.
            for (std::size_t i = 0; i < c.offered.size(); ++i) platform.key(Key::character('P'));
            EXPECT_NO_THROW(press('C'));  // a record offered and not answered would end the script
            EXPECT_TRUE(platform.scriptDone());
            expectRegisterScreen();
            std::vector<int> got;
            const std::pair<int, std::string> amounts[] = {{1, "1.00"}, {40, "2.00"}, {72, "3.00"}};
            // Each record has an amount of its own, so the amounts found show which checks were
            // printed. The 30 blanks are the gap between the payee and the figures on the check.
            for (const auto& [n, amount] : amounts)
                if (printed().find(blanks(30) + amount) != std::string::npos) got.push_back(n);
            EXPECT_EQ(got, c.offered);
        });
}

TEST_F(ChecksTest, EscapeAsksAndOnlyYesEndsTheRun) {
    bill(7, 12);
    answer("", "", false);
    // Each ESC is followed by a line answering whether to quit. After n or an empty line the offer
    // comes back and reads the next ESC; only the Y ends the run.
    platform.key(esc).line("n");
    platform.key(esc).line("");
    platform.key(esc).line("Y");
    press('C');
    EXPECT_EQ(printed(), "");
    expectRegisterScreen();
    EXPECT_TRUE(platform.scriptDone());

    answer("", "", false);
    platform.key(esc).line("no");
    EXPECT_THROW(press('C'), ScriptExhausted);  // the same record is on offer again
    EXPECT_EQ(row(7).substr(14, 28), "Press ESC to quit printing. ");
    EXPECT_EQ(cells(screen(), 15, 68, 77), "$    12.00");
    EXPECT_EQ(row(1).substr(0, 21), "Position check number");
}

TEST_F(ChecksTest, OtherKeysAreIgnoredOnTheOffer) {
    bill(7, 12);
    answer("", "", false);
    // The first four keys must each be consumed without an effect; if one ended or answered the
    // offer, the P would not print record 7.
    platform.keys({f1, down, Key::character('x'), enter, Key::character('P')});
    press('C');
    EXPECT_NE(printed().find("12.00"), std::string::npos);
    EXPECT_TRUE(platform.scriptDone());
}

TEST_F(ChecksTest, ARefusedNumberIsAskedAgain) {
    bill(7, 12);
    platform.line("abc");
    // The refused line was given to the first question, so the full set of answers still follows
    // from the start.
    answer("", "", false);
    platform.key(Key::character('S'));
    press('C');
    EXPECT_EQ(platform.beeps, 0);
    EXPECT_TRUE(platform.scriptDone());
}

TEST_F(ChecksTest, AmountsNoCheckCanCarryAreShownButNotPrinted) {
    for (float amount : {-5.0f, 1000000.0f, 25000000.0f}) {
        SCOPED_TRACE(amount);
        bill(3, amount);
        platform.capturedPrinter().bytes.clear();
        // Beeps add up over the loop, so each amount is compared with the count before it.
        const int beeps = platform.beeps;
        answer("", "", false);
        platform.key(Key::character('P'));
        // P is refused with a beep and the same check stays on offer, so the run asks for another
        // key and finds none. S is the way past such a record, as the second run shows.
        EXPECT_THROW(press('C'), ScriptExhausted);
        EXPECT_EQ(platform.beeps, beeps + 1);
        EXPECT_EQ(printed(), "");
        EXPECT_EQ(cells(screen(), 17, 3, 2 + static_cast<int>(std::string(unwritableAmount).size())), unwritableAmount);
        answer("", "", false);
        platform.key(Key::character('s'));
        press('C');
        expectRegisterScreen();
    }
}

TEST_F(ChecksTest, ControlCodeThirteenIsALineEnd) {
    program.layout.controlCode(2) = 13;
    bill(1, 1);
    answer("", "", false);
    platform.key(Key::character('P'));
    // Puts the head at column 3, so the line end is tried from the middle of a line. These bytes
    // are cleared before the run so that the capture starts with the codes.
    printBefore("abc");
    platform.capturedPrinter().bytes.clear();
    press('C');
    // The 13 in second place goes out as CR LF, so the eight codes take 9 bytes.
    EXPECT_EQ(visible(printed().substr(0, 9)), visible(std::string("\x1b\r\n\x06\0\0\0\0\0", 9)));
}

TEST_F(ChecksTest, TabsAtTheFirstColumnAndAtTheHead) {
    struct Case {
        double tab;
        int column;  // where the head stands before the field
        std::string before;
    };
    // Tabs count from 1 and the head's column from 0, so tab n means column n - 1. At column 5,
    // tab 6 is already there, tab 7 needs one blank, and tab 1 lies behind and needs a new line.
    // Tab 0 acts as the first column. The codes sent in between do not count as columns, or tab 6
    // would not match.
    const std::vector<Case> cases{{0, 0, ""}, {1, 0, ""}, {1, 5, crlf}, {6, 5, ""}, {7, 5, " "}};
    bill(1, 1);
    forEachCase(
        cases, [](const Case& c) { return "tab " + std::to_string(c.tab) + " at column " + std::to_string(c.column); },
        [&](const Case& c) {
            program.layout.tab(2) = static_cast<float>(c.tab);
            // The feeds of the omitted stub date would go out between the codes and the date; at 0
            // the date's own blanks follow the codes directly.
            program.layout.feeds(1) = 0;
            // The carriage return brings the head back to column 0 from wherever the previous case
            // left it; the blanks then move it to the column wanted.
            printBefore("\r" + blanks(static_cast<std::size_t>(c.column)));
            platform.capturedPrinter().bytes.clear();
            answer("", "", false);
            platform.key(Key::character('P'));
            press('C');
            EXPECT_EQ(visible(printed().substr(0, 8 + c.before.size() + date.size())),
                      visible(codes + c.before + date));
        });
}

TEST_F(ChecksTest, AFailingPrinterStopsTheRunAndTheProgramGoesOn) {
    bill(1, 10);
    bill(2, 20);
    // The codes and two feeds take 10 bytes, so the printer fails after 40 of the 98 blanks before
    // the date.
    platform.capturedPrinter().failAfter = 50;
    answer("", "", false);
    platform.key(Key::character('P'));
    press('C');
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(printed().size(), 50u);  // the check was only partly printed
    expectRegisterScreen();
    EXPECT_FALSE(program.quit);
    EXPECT_TRUE(platform.scriptDone());  // record 2 was never offered

    platform.capturedPrinter().failAfter.reset();
    platform.capturedPrinter().bytes.clear();
    // The next run sends the codes again from the first byte, so nothing of the broken check is
    // carried on.
    answer("2", "2", false);
    platform.key(Key::character('P'));
    press('C');
    EXPECT_EQ(visible(printed().substr(0, 8)), visible(codes));
}

// A settings file with tabs and feeds beyond a byte: feeds go out as they
// stand up to 32767, negative ones send none; a tab keeps the column rule.
TEST_F(ChecksTest, LargeAndNegativeLayoutValuesFromTheSettingsFile) {
    // Ten lines of tab and feeds come first, then the eight control codes, one to a line. The
    // second line sets the check's date, the fourth its payee and the fifth its figures.
    platform.memoryDisk().write(printerLayoutFileName,
                                "1,0\r\n1000,300\r\n1,0\r\n-20,-5\r\n40000,40000\r\n"
                                "1,0\r\n1,0\r\n1,0\r\n1,0\r\n1,0\r\n27\r\n30\r\n6\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\x1A");
    loadPrinterLayout(program.layout, platform.disk());
    // The large value is loaded as the file has it; the limit of 32767 is applied only when the
    // feeds are sent.
    ASSERT_EQ(program.layout.feeds(5), 40000.0f);
    bill(5, 1234.5f);
    answer("", "", false);
    platform.key(Key::character('P'));
    press('C');
    // For the date, 999 mod 255 = 234 blanks. For the figures, 39999 mod 255 = 219, less the 28
    // characters of payee already on the line. Fields at the first column get a CR LF because the
    // head is past it.
    expectPrinted(codes + blanks(234) + date + feeds(300) +      // tab 1000: (1000 - 1) mod 255
                  crlf + payee +                                 // tab -20: the first column; feeds -5: none
                  blanks(219 - 28) + "1234.50" + feeds(32767) +  // tab 40000 wraps the same way
                  crlf + words + std::string(18, '*') + crlf + reference);
}

// The register row, the check image, the figures and the stub on the check
// and the cents of the words all come from one rounding of the value held.
TEST_F(ChecksTest, EveryFigureOfAnAmountShowsTheSameCents) {
    struct Held {
        float paid;
        const char* cents;
    };
    // What counts is the float's true value: 2.675f lies just under 2.675 and gives 2.67, while
    // 12.345f lies just over 12.345 and gives 12.35. An exact half such as 0.125 rounds up to .13.
    const std::vector<Held> cases = {
        {71106.20f - 72.90f, "71033.30"}, {2.675f, "2.67"}, {1.005f, "1.00"}, {12.345f, "12.35"},
        {99999.99f, "99999.99"},          {0.125f, ".13"},
    };
    forEachCase(
        cases, [](const Held& c) { return std::string(c.cents); },
        [&](const Held& c) {
            platform.capturedPrinter().bytes.clear();
            bill(1, c.paid);
            std::string cents = c.cents;
            // The figures on the check leave out a zero before the point; the preview, the
            // register row and the stub show it.
            const std::string withZero = cents[0] == '.' ? "0" + cents : cents;
            // As a numeric field shows it: right-aligned, or "%" and the whole figure.
            auto padded = [](const std::string& t, std::size_t w) {
                return t.size() > w ? "%" + t : blanks(w - t.size()) + t;
            };
            CheckRun run;
            run.checkRecord = 1;
            run.checkDate = date;
            // Drawn directly because the run below ends on the register screen, where the preview
            // can no longer be read.
            drawCheckPreview(platform.screen(),
                             {run.checkNumber(), run.checkDate, program.reg.record(run.checkRecord), program.words});
            EXPECT_EQ(row(15).substr(67, 10), "$" + padded(withZero, 9));
            answer("1", "1", true);
            platform.key(Key::character('P'));
            press('C');
            EXPECT_EQ(row(3).substr(62, padded(withZero, 8).size()), padded(withZero, 8));
            const std::string bytes = printed();
            // Three places on the check are told apart by what surrounds them: the figures by
            // their two feeds, the stub amount by its width of 9 and CR LF, and the words by the
            // form and 13/100.
            EXPECT_NE(bytes.find(" " + cents + feeds(2)), std::string::npos) << visible(bytes);
            EXPECT_NE(bytes.find(padded(withZero, 9) + crlf), std::string::npos) << visible(bytes);
            EXPECT_NE(bytes.find("and " + cents.substr(cents.size() - 2) + "/100"), std::string::npos)
                << visible(bytes);
        });
}

TEST_F(ChecksTest, APrinterThatStallsIsAFailureAfterTenSecondsOrAtEscape) {
    struct Case {
        std::string name;
        bool escape;
        std::chrono::milliseconds atLeast, atMost;
    };
    using namespace std::chrono_literals;
    const std::vector<Case> cases{{"nothing typed", false, 10000ms, 10100ms}, {"ESC typed", true, 0ms, 500ms}};
    bill(1, 10);
    bill(2, 20);
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [&](const Case& c) {
            CapturedPrinter& port = platform.capturedPrinter();
            port.bytes.clear();
            // The port is shared by both cases, so its bytes, waiting time and stall are set
            // afresh, as is the beep count.
            port.waited = 0ms;
            port.stallAfter = 40;
            platform.beeps = 0;
            answer("", "", false);
            platform.key(Key::character('P'));
            // This ESC is read while the port stalls, since P has already answered the preview. It
            // ends the wait early, but the check still counts as failed, so both cases beep once
            // and end the run.
            if (c.escape) platform.key(esc);
            press('C');
            EXPECT_EQ(platform.beeps, 1);
            EXPECT_EQ(printed().size(), 40u);
            EXPECT_GE(port.waited, c.atLeast);
            EXPECT_LE(port.waited, c.atMost);
            EXPECT_FALSE(port.open);  // the port was let go: the next check is a job of its own
            expectRegisterScreen();
            EXPECT_TRUE(platform.scriptDone());  // record 2 was never offered
        });
}

}  // namespace
}  // namespace draftpen
