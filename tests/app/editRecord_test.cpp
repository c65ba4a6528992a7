/*
 * Tests the commands that change amounts: E)dit on the current record, B)eginBal on the totals
 * line and Z)eroOut on the whole register. Each command draws its question on row 25, opens its
 * fields on the screen, stores the accepted values in the register and redraws what depends on
 * them. The tests queue keystrokes, send the command letter and compare the screen with the stored
 * numbers. Totals are part of every change, since an amount that would push a total out of range
 * is refused with a beep and the old value stays. Insert mode lives in the program and carries
 * over between fields and commands.
 */
#include "app/editRecord.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "app/enterBeginningBalance.hpp"
#include "app/zeroOut.hpp"
#include "screen/RegisterScreen.hpp"
#include "support/Cases.hpp"
#include "support/Session.hpp"

namespace draftpen {
namespace {

using namespace test;

// Also cuts text longer than n, which matters if a longer literal is ever passed in.
std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

const std::string menuLine = pad("E)dit  S)ave  R)etrieve  L)ist  C)hecks  B)eginBal  Z)eroOut  I)nstall  Q)uit", 80);
const std::string editPrompt = "Enter Information or press [RETURN] to leave field unchanged.";
const std::string balancePrompt = "Enter Starting Bank Balance..";
const std::string zeroPrompt = "All Dollar Values will be ZEROED... are you sure ? (Y/N): ";

class RecordEditingTest : public Session {
protected:
    // Sets the page directly, without key presses, then redraws. The current record must lie
    // within the eighteen that start at top, or its row falls outside the page.
    void showPage(int top, int current) {
        program.reg.topRecord = top;
        program.reg.currentRecord = current;
        drawRegisterScreen(program.screen(), program.reg);
    }
    // E)dit with each field's keys followed by Enter.
    void editWith(std::string_view payTo, std::string_view forReference, std::string_view due, std::string_view paid) {
        // The order is that in which E)dit opens the fields; an empty string is Enter alone and
        // keeps the field.
        platform.line(payTo).line(forReference).line(due).line(paid);
        press('e');
        EXPECT_TRUE(platform.scriptDone());
    }
    // Colours are given as foreground then background: 0 on 7 marks an open field or the
    // highlight, 7 on 0 is normal text.
    bool reversed(int r, int from, int to) { return colored(screen(), r, from, to, 0, 7); }
    bool normal(int r, int from, int to) { return colored(screen(), r, from, to, 7, 0); }
};

TEST_F(RecordEditingTest, EditPromptsAndOpensPayToOnTheRecordsRow) {
    program.reg.setPayTo(1, "ACME");
    // Nothing is queued, so the command stops with the first field open and the screen as the user
    // would see it.
    EXPECT_THROW(press('E'), ScriptExhausted);
    EXPECT_EQ(row(25), pad(editPrompt, 80));
    EXPECT_EQ(cells(screen(), 3, 4, 31), pad("ACME", 28));
    EXPECT_TRUE(reversed(3, 4, 31));
    EXPECT_TRUE(normal(3, 32, 80));
    EXPECT_EQ(screen().cursorRow(), 3);
    EXPECT_EQ(screen().cursorCol(), 4);
    EXPECT_TRUE(screen().cursorShown());
}

TEST_F(RecordEditingTest, EditStoresEachFieldAndRedrawsTheRowAndTotals) {
    // A blank inside a number is skipped, so "1 2" is stored as 12.
    editWith("ACME", "Rent", "1 2", "5");
    EXPECT_EQ(rec(1).payTo, pad("ACME", 28));
    EXPECT_EQ(rec(1).forReference, pad("Rent", 19));
    EXPECT_EQ(rec(1).due, 12.0f);
    EXPECT_EQ(rec(1).paid, 5.0f);
    EXPECT_EQ(row(3), " 1 " + pad("ACME", 29) + " " + pad("Rent", 19) + "    12.00     5.00     7.00 ");
    EXPECT_TRUE(normal(3, 3, 80));
    EXPECT_TRUE(reversed(3, 1, 2));  // the highlight is back
    // Only paid amounts lower the bank balance, 0 - 5 = -5, while the last total is due less paid,
    // 12 - 5 = 7.
    EXPECT_EQ(row(22), pad("Beg Bank Bal       0.00   End Bank Bal      -5.00       12.00     5.00     7.00", 80));
    EXPECT_EQ(row(25), menuLine);
    EXPECT_EQ(program.reg.totals().due.value(), 12.0f);
    EXPECT_EQ(program.reg.totals().paid.value(), 5.0f);
    EXPECT_EQ(program.reg.totals().balance.value(), 7.0f);
    EXPECT_FALSE(screen().cursorShown());
    // The drawing colours must be normal again, or whatever is written next would come out
    // reversed.
    EXPECT_EQ(screen().foreground(), 7);
    EXPECT_EQ(screen().background(), 0);
}

TEST_F(RecordEditingTest, EachFieldIsShownInTheRowBeforeTheNextOpens) {
    // Answers one field only, which leaves For/Reference open and the finished Pay To redrawn in
    // normal colours.
    platform.line("ACME");
    EXPECT_THROW(press('e'), ScriptExhausted);
    EXPECT_EQ(cells(screen(), 3, 4, 33), pad("ACME", 30));
    EXPECT_TRUE(normal(3, 4, 33));
    EXPECT_TRUE(reversed(3, 34, 52));
    EXPECT_EQ(screen().cursorCol(), 34);
    EXPECT_EQ(row(25), pad(editPrompt, 80));  // still on view

    // ACME was stored before the first attempt stopped, so an empty answer keeps it while the
    // script moves on to the amounts.
    platform.line("").line("").line("40");
    EXPECT_THROW(press('e'), ScriptExhausted);
    // $ Due stored and the $ Bal follows while $ Paid is open.
    EXPECT_EQ(cells(screen(), 3, 54, 63), "   40.00  ");
    EXPECT_EQ(cells(screen(), 3, 64, 80), " 0" + std::string(7, ' ') + "  40.00 ");
    EXPECT_TRUE(reversed(3, 64, 72));
    // The open field starts at column 64, whose blank is the sign's place; the cursor stands on
    // the first digit.
    EXPECT_EQ(screen().cursorCol(), 65);
}

// A record before E)dit and what Enter in all four fields must leave of it.
struct KeptCase {
    const char* payTo;
    const char* forReference;
    float due, paid;
    const char* payToAfter;
    const char* forReferenceAfter;
    float dueAfter, paidAfter;
};

// Enter can still change a value, because text is fitted to its field: 28 characters for the payee
// and 19 for the reference, padded or cut. An empty or blank text is stored as empty, and a
// leading blank is kept.
TEST_F(RecordEditingTest, EnterInEveryFieldKeepsOrFitsTheValues) {
    const std::string longPay = "A PAYEE WHOSE NAME IS LONGER THAN THE FIELD";
    const std::string longFor = "A REFERENCE TOO LONG FOR IT";
    const std::vector<KeptCase> cases = {
        {"ACME", "Rent", 1234.56f, 99999.99f, "ACME                        ", "Rent               ", 1234.56f,
         99999.99f},
        {"", "", 0.0f, 0.0f, "", "", 0.0f, 0.0f},
        {longPay.c_str(), longFor.c_str(), -12.5f, 0.01f, "A PAYEE WHOSE NAME IS LONGER", "A REFERENCE TOO LON", -12.5f,
         0.01f},
        {"    ", " x ", 1234567.0f, -999999.9f, "", " x                 ", 1234567.0f, -999999.9f},
        // Seven significant digits are all a field offers: the cent is lost.
        {"a", "b", 123456.78f, 0.5f, "a                           ", "b                  ", 123456.8f, 0.5f},
    };
    forEachCase(
        cases, [](const KeptCase& c) { return c.payTo; },
        [&](const KeptCase& c) {
            put(4, RegisterRecord{c.payTo, c.forReference, c.due, c.paid});
            showPage(1, 4);
            editWith("", "", "", "");
            EXPECT_EQ(rec(4).payTo, c.payToAfter);
            EXPECT_EQ(rec(4).forReference, c.forReferenceAfter);
            EXPECT_EQ(rec(4).due, c.dueAfter);
            EXPECT_EQ(rec(4).paid, c.paidAfter);
            EXPECT_EQ(platform.beeps, 0);
        });
}

// Keys are held as a list, not a string, so that cases can include Del, Ins and the arrows.
struct TypedAmount {
    std::vector<Key> keys;  // typed into $ Due, which offers " 0"
    float stored;
};

TEST_F(RecordEditingTest, TypedAmountsAreReadAsNumbers) {
    auto text = [](std::string_view t) {
        std::vector<Key> ks;
        for (char c : t) ks.push_back(Key::character(static_cast<unsigned char>(c)));
        return ks;
    };
    // Reading stops at the first character that cannot continue a number, so "1,234" gives 1 and
    // "$5" gives 0; &H marks hexadecimal and a quote is dropped. Deleting both offered characters
    // leaves an empty field, read as 0. With insert on, 3 goes in front of the 0 and makes 30.
    const std::vector<TypedAmount> cases = {
        {text("1 2"), 12.0f},     {text("$5"), 0.0f},
        {text("1,234"), 1.0f},    {text("-7.5"), -7.5f},
        {text("abc"), 0.0f},      {text("1E3"), 1000.0f},
        {text("&H10"), 16.0f},    {text("2\"5"), 25.0f},
        {{left, del, del}, 0.0f}, {{ins, Key::character('3'), ins}, 30.0f},
    };
    forEachCase(
        cases,
        [](const TypedAmount& c) {
            std::string s;
            for (const Key& k : c.keys) s += k.text;
            return visible(s);
        },
        [&](const TypedAmount& c) {
            // Puts the amount back to 0 so that each case starts from the same offered text.
            program.reg.setDue(1, 0.0f);
            platform.line("").line("").keys(c.keys).key(enter).line("");
            press('e');
            EXPECT_EQ(rec(1).due, c.stored);
            EXPECT_EQ(program.reg.totals().due.value(), c.stored);
            // Insert mode outlasts the command, so it is turned off by hand before the next case
            // types over the field.
            program.insertMode = false;
        });
}

struct RowCase {
    int top, current, row;
};

TEST_F(RecordEditingTest, EditWorksOnTheFirstAndLastRowOfAnyPage) {
    // Each row is 3 + current - top, as in 3 + 72 - 55 = 20. The four records differ, so their
    // amounts add up to dues of 4 x 7 = 28 and payments of 4 x 2 = 8.
    const std::vector<RowCase> cases = {{1, 1, 3}, {1, 18, 20}, {19, 19, 3}, {55, 72, 20}};
    forEachCase(
        cases, [](const RowCase& c) { return std::to_string(c.current); },
        [&](const RowCase& c) {
            showPage(c.top, c.current);
            // Row 3 has no record above it, so there is nothing to compare in that case.
            const std::string above = c.row > 3 ? row(c.row - 1) : "";
            const std::string below = row(c.row + 1);
            editWith("X", "Y", "7", "2");
            EXPECT_EQ(cells(screen(), c.row, 3, 80),
                      " " + pad("X", 29) + " " + pad("Y", 19) + "     7.00     2.00     5.00 ");
            EXPECT_TRUE(reversed(c.row, 1, 2));
            if (c.row > 3) {
                EXPECT_EQ(row(c.row - 1), above);
            }
            EXPECT_EQ(row(c.row + 1), below);
            EXPECT_EQ(rec(c.current).due, 7.0f);
            EXPECT_EQ(program.reg.topRecord, c.top);
            EXPECT_EQ(program.reg.currentRecord, c.current);
            EXPECT_EQ(row(25), menuLine);
        });
    // Record 72 counts in the totals as record 1 does.
    EXPECT_EQ(program.reg.totals().due.value(), 28.0f);
    EXPECT_EQ(program.reg.totals().paid.value(), 8.0f);
}

TEST_F(RecordEditingTest, InsertModeCarriesOverToTheNextFieldAndCommand) {
    program.reg.setForReference(1, "Rent");
    // Insert is switched on in Pay To, and the script ends as the next field opens.
    platform.keys({ins, enter});
    EXPECT_THROW(press('e'), ScriptExhausted);
    EXPECT_TRUE(screen().cursorTall());  // the For/Reference field opens tall
    // Insert mode survived the interrupted command, so X goes in front of Rent; in overwrite mode
    // it would give "Xent".
    platform.keys({enter, Key::character('X'), enter, enter, enter});
    press('e');
    EXPECT_EQ(rec(1).forReference, pad("XRent", 19));
    EXPECT_TRUE(program.insertMode);
    EXPECT_THROW(press('b'), ScriptExhausted);
    EXPECT_TRUE(screen().cursorTall());
}

TEST_F(RecordEditingTest, AnAmountBeyondSinglePrecisionBeepsAndKeepsTheOldValue) {
    put(2, RegisterRecord{"P", "F", 5.0f, 3.0f});
    showPage(1, 2);
    // Both amounts exceed single precision, one written with E and one with D. Each is refused by
    // itself, and the command carries on to its end.
    editWith("", "", "1E39", "-1D40");
    EXPECT_EQ(platform.beeps, 2);
    EXPECT_EQ(rec(2).due, 5.0f);
    EXPECT_EQ(rec(2).paid, 3.0f);
    EXPECT_EQ(cells(screen(), 4, 54, 79), "    5.00     3.00     2.00");
    EXPECT_EQ(program.reg.totals().due.value(), 5.0f);
    EXPECT_EQ(program.reg.totals().balance.value(), 2.0f);
    EXPECT_EQ(row(25), menuLine);

    // The largest numbers single precision holds are refused too: it holds
    // them with other cents than were typed.
    editWith("", "", "3E38", "");
    EXPECT_EQ(platform.beeps, 3);
    EXPECT_EQ(rec(2).due, 5.0f);
}

TEST_F(RecordEditingTest, AnAmountThatCarriesATotalPastWhatCentsHoldBeepsAndKeepsTheOldValue) {
    // As a file from elsewhere may leave it: a due just short of the 2^62
    // cents a total holds; ten billion typed more would carry it past.
    const float nearLimit = 4.6116855e16f;
    // Stored directly in the register, without going through the edit that would check it.
    put(1, RegisterRecord{"", "", nearLimit, 0.0f});
    put(2, RegisterRecord{"P", "F", 5.0f, 3.0f});
    showPage(1, 2);
    // The due total would pass; then $ Bal (due less paid) would.
    editWith("", "", "1E10", "-1E10");
    EXPECT_EQ(platform.beeps, 2);
    EXPECT_EQ(rec(2).due, 5.0f);
    // A paid amount of -1E10 would raise due less paid by ten billion, so it is refused although
    // the paid total alone could hold it.
    EXPECT_EQ(rec(2).paid, 3.0f);
    EXPECT_EQ(cells(screen(), 4, 54, 79), "    5.00     3.00     2.00");
    EXPECT_FALSE(program.reg.totals().due.beyond());
    EXPECT_FALSE(program.reg.totals().balance.beyond());

    // The ending balance is a total too: B)eginBal refuses to carry it past.
    put(1, RegisterRecord{"", "", 0.0f, nearLimit});
    // The ending balance is beginning less paid, so a large negative beginning balance pushes it
    // past the limit on the negative side.
    platform.keys({del, del, del}).line("-1E10");
    press('b');
    EXPECT_EQ(platform.beeps, 3);
    EXPECT_EQ(program.reg.beginningBalance(), 0.0f);
    EXPECT_EQ(row(25), menuLine);
}

TEST_F(RecordEditingTest, TotalsPastSingleRangeNeverShowAsZeroAndEditsGoOn) {
    // As a retrieved file can leave them: two dues of 3E38.
    put(1, RegisterRecord{"", "", 3e38f, 0.0f});
    put(2, RegisterRecord{"", "", 3e38f, 0.0f});
    drawRegisterScreen(program.screen(), program.reg);
    EXPECT_EQ(row(22), pad("Beg Bank Bal       0.00   End Bank Bal       0.00        %INF     0.00     %INF", 80));
    // A total already beyond range refuses nothing more.
    showPage(1, 3);
    // The edit goes through because refusing it could not bring the total back in range; otherwise
    // such a file could not be worked on.
    editWith("", "", "7", "");
    EXPECT_EQ(platform.beeps, 0);
    EXPECT_EQ(rec(3).due, 7.0f);
    EXPECT_EQ(row(22), pad("Beg Bank Bal       0.00   End Bank Bal       0.00        %INF     0.00     %INF", 80));
}

TEST_F(RecordEditingTest, AnAmountTooLongForItsFieldSurvivesEnter) {
    // Eight digits do not fit the nine-character field, which offers a shortened form. Storing
    // that form back would turn 12345678 into 12300000.
    put(1, RegisterRecord{"", "", 12345678.0f, -87654320.0f});
    platform.line("").line("");
    EXPECT_THROW(press('e'), ScriptExhausted);
    EXPECT_EQ(cells(screen(), 3, 55, 63), " 1.23E+07");
    // Three Enters pass the first three fields; in $ Paid the cursor moves without changing the
    // text, and Esc leaves the field. None of this counts as typing, so both exact amounts stay.
    platform.keys({enter, enter, enter, right, left, left, esc});
    press('e');
    EXPECT_EQ(rec(1).due, 12345678.0f);
    EXPECT_EQ(rec(1).paid, -87654320.0f);
    EXPECT_EQ(platform.beeps, 0);
    // Typing in it stores what was typed.
    editWith("", "", "2E+07", "");
    EXPECT_EQ(rec(1).due, 2e7f);
    EXPECT_EQ(rec(1).paid, -87654320.0f);
}

TEST_F(RecordEditingTest, BeginBalPromptsAndOpensOnTheTotalsLine) {
    program.reg.setBeginningBalance(1234.56f);
    // The balance was set behind the screen's back, so the totals line is redrawn before the
    // command opens on it.
    drawTotalsAndMenu(program.screen(), program.reg);
    EXPECT_THROW(press('B'), ScriptExhausted);
    EXPECT_EQ(row(25), pad(balancePrompt, 80));
    EXPECT_EQ(cells(screen(), 22, 13, 25), "   1234.56   ");
    EXPECT_TRUE(reversed(22, 15, 24));
    EXPECT_TRUE(normal(22, 1, 14));
    EXPECT_TRUE(normal(22, 25, 80));
    EXPECT_EQ(screen().cursorRow(), 22);
    EXPECT_EQ(screen().cursorCol(), 15);  // on the sign position
}

// A balance, the keys typed before Enter, and the balance expected afterwards; an empty key list
// is Enter alone.
struct BalanceCase {
    float before;
    std::vector<Key> keys;
    float after;
};

TEST_F(RecordEditingTest, BeginBalStoresTheTypedBalance) {
    const Key d = del;
    // Typing begins on the sign position, so "-2" over " 50" leaves "-20". A balance that fits the
    // field after rounding to seven digits is stored rounded, as 123456.78 is, while one too long
    // for it is left alone.
    const std::vector<BalanceCase> cases = {
        {1234.56f, {}, 1234.56f},
        {-1234567.0f, {}, -1234567.0f},
        {123456.78f, {}, 123456.8f},
        {50.0f, {d, d, d}, 0.0f},
        {50.0f, {Key::character('-'), Key::character('2')}, -20.0f},
        {123456789.0f, {}, 123456789.0f},  // longer than the field: kept exactly
        {50.0f, {Key::character('9'), Key::character('E'), Key::character('9'), Key::character('9')}, 50.0f},
    };
    forEachCase(
        cases, [](const BalanceCase& c) { return std::to_string(c.before); },
        [&](const BalanceCase& c) {
            program.reg.setBeginningBalance(c.before);
            platform.keys(c.keys).key(enter);
            press('b');
            EXPECT_EQ(program.reg.beginningBalance(), c.after);
            EXPECT_EQ(row(25), menuLine);
        });
    // Counted over all the cases together, so none of the others may beep.
    EXPECT_EQ(platform.beeps, 1);  // the 9E99
}

TEST_F(RecordEditingTest, BeginBalRedrawsBothBalances) {
    put(3, RegisterRecord{"", "", 100.0f, 1234.5f});
    drawRegisterScreen(program.screen(), program.reg);
    // The deletions clear the offered 0 before the new balance is typed.
    platform.keys({del, del, del}).line("5000");
    press('b');
    EXPECT_EQ(program.reg.beginningBalance(), 5000.0f);
    // The ending balance is 5000 - 1234.50 = 3765.50, and the last figure, 100 - 1234.50, comes
    // out negative.
    EXPECT_EQ(row(22), pad("Beg Bank Bal    5000.00   End Bank Bal    3765.50      100.00  1234.50 -1134.50", 80));
    EXPECT_TRUE(normal(22, 1, 80));
    EXPECT_EQ(row(25), menuLine);
    EXPECT_FALSE(screen().cursorShown());
}

TEST_F(RecordEditingTest, ZeroOutAsksOnTheMenuLine) {
    // The question takes the place of the menu on row 25, with the cursor directly behind it.
    EXPECT_THROW(press('Z'), ScriptExhausted);
    EXPECT_EQ(row(25), pad(zeroPrompt, 80));
    EXPECT_EQ(screen().cursorRow(), 25);
    EXPECT_EQ(screen().cursorCol(), static_cast<int>(zeroPrompt.size()) + 1);
}

struct ZeroCase {
    const char* answer;
    bool zeroes;
};

// Blanks and quotes around the answer are dropped and case does not matter, but what is left must
// be a single Y; "yes" and "yyy" change nothing.
TEST_F(RecordEditingTest, ZeroOutZeroesOnlyOnY) {
    const std::vector<ZeroCase> cases = {{"y", true}, {"Y", true},    {"  y ", true}, {"n", false},
                                         {"", false}, {"yes", false}, {"yyy", false}, {"\"y\"", true}};
    forEachCase(
        cases, [](const ZeroCase& c) { return c.answer; },
        [&](const ZeroCase& c) {
            // Records 1 and 72 are the two ends of the register, so a loop that stops one short
            // would leave an amount behind. They are put back for each case because an earlier one
            // may have zeroed them.
            put(1, RegisterRecord{"Pay", "For", 10.0f, 4.0f});
            put(72, RegisterRecord{"Last", "", 1.5f, 0.25f});
            program.reg.setBeginningBalance(500.0f);
            showPage(19, 23);
            // Text on a row that the register leaves blank shows whether the whole screen is
            // redrawn, and this is expected after a no as well.
            platform.screen().locate(24, 1);
            platform.screen().write("stale");
            platform.line(c.answer);
            press('z');
            EXPECT_EQ(rec(1).payTo, "Pay");
            EXPECT_EQ(rec(1).forReference, "For");
            EXPECT_EQ(rec(72).payTo, "Last");
            // Zeroing touches the amounts only; the payees and references above stay in either
            // case.
            EXPECT_EQ(rec(1).due, c.zeroes ? 0.0f : 10.0f);
            EXPECT_EQ(rec(1).paid, c.zeroes ? 0.0f : 4.0f);
            EXPECT_EQ(rec(72).due, c.zeroes ? 0.0f : 1.5f);
            EXPECT_EQ(rec(72).paid, c.zeroes ? 0.0f : 0.25f);
            EXPECT_EQ(program.reg.beginningBalance(), c.zeroes ? 0.0f : 500.0f);
            // When kept, the dues are 10 + 1.5 = 11.5 and the payments 4 + 0.25 = 4.25, which puts
            // the ending balance at 500 - 4.25 = 495.75.
            EXPECT_EQ(program.reg.totals().due.value(), c.zeroes ? 0.0f : 11.5f);
            EXPECT_EQ(program.reg.totals().paid.value(), c.zeroes ? 0.0f : 4.25f);
            // The whole screen is drawn again, on the same page.
            EXPECT_EQ(row(24), std::string(80, ' '));
            EXPECT_EQ(row(25), menuLine);
            EXPECT_EQ(cells(screen(), 3, 1, 2), "19");
            // Record 23 on the page that starts at 19 is at row 3 + 4 = 7.
            EXPECT_TRUE(reversed(7, 1, 2));
            EXPECT_EQ(program.reg.topRecord, 19);
            EXPECT_EQ(program.reg.currentRecord, 23);
            EXPECT_EQ(row(22),
                      pad(c.zeroes ? "Beg Bank Bal       0.00   End Bank Bal       0.00        0.00     0.00     0.00"
                                   : "Beg Bank Bal     500.00   End Bank Bal     495.75       11.50     4.25     7.25",
                          80));
        });
}

}  // namespace
}  // namespace draftpen
