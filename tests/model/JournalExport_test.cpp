// The journal's checks as the books and the bank read them.
#include "model/JournalExport.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using test::forEachCase;

// Builds a journal entry printed on March 20, 2025. An empty date stands for a check date that
// could not be read, so the typed text becomes "soon".
JournalEntry entry(std::string number, std::string date, std::string payTo, std::string amount, bool failed = false) {
    JournalEntry e;
    e.printedAt = "2025-03-20T09:30:00-04:00";
    e.checkNumber = std::move(number);
    // Has to come before the next line, which moves the date away.
    e.checkDate = date.empty() ? "soon" : date;
    e.date = std::move(date);
    e.payTo = std::move(payTo);
    e.forReference = "ACCT 2231";
    e.amount = std::move(amount);
    e.failed = failed;
    return e;
}

TEST(JournalExport, FailedChecksAndThoseOutsideTheDatesAreLeftOut) {
    const std::vector<JournalEntry> journal = {
        entry("1001", "2025-03-01", "A", "1.00"),    entry("1002", "2025-03-10", "B", "2.00", true),
        entry("1003", "2025-03-10", "C", "3.00"),    entry("1004", "", "D", ".05"),
        entry("1005", "2025-04-01", "E", "1234.50"),
    };
    // Sums up a result as one string of check numbers in journal order, with a "p" after each
    // check that is dated by its printing.
    auto numbers = [&](std::optional<CalendarDate> from, std::optional<CalendarDate> to) {
        const IssuedChecks issued = issuedChecks(journal, from, to);
        EXPECT_EQ(issued.error, "");
        std::string t;
        for (const IssuedCheck& c : issued.checks) t += c.number + (c.datedByPrinting ? "p " : " ");
        return t;
    };
    // Without bounds only the failed 1002 is missing.
    EXPECT_EQ(numbers({}, {}), "1001 1003 1004p 1005 ");
    // 1004's date reads as none: the day it was printed, March 20, stands for it.
    EXPECT_EQ(numbers(CalendarDate{2025, 3, 10}, CalendarDate{2025, 3, 20}), "1003 1004p ");
    // A missing end leaves the range open. 1004, standing at March 20, now falls one day short.
    EXPECT_EQ(numbers(CalendarDate{2025, 3, 21}, {}), "1005 ");
    // The journal holds ".05"; the export puts the zero in front.
    EXPECT_EQ(issuedChecks(journal, {}, {}).checks[2].amount, "0.05");
}

// One bad amount yields an error that names the check and quotes the amount as it stands, even
// when it is empty.
TEST(JournalExport, AnAmountThatIsNoNumberIsRefusedWithItsCheck) {
    for (const char* bad : {"", "12.", "1,234.50", "$5", "1.2.3", "--1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(issuedChecks({entry("1043", "2025-03-01", "A", bad)}, {}, {}).error,
                  std::string("check 1043 has the amount '") + bad + "', which is no number");
    }
}

TEST(JournalExport, QifFieldByField) {
    struct Case {
        IssuedCheck check;
        DateOrder order;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {{{2025, 3, 4}, false, "", "1043", "CITY WATER DEPT", "ACCT 2231", "1234.50"},
         DateOrder::mdy,
         {"D03/04/2025", "T-1234.50", "N1043", "PCITY WATER DEPT", "MACCT 2231", "^"}},
        {{{2025, 3, 4}, false, "", "1043", "CITY WATER DEPT", "ACCT 2231", "1234.50"},
         DateOrder::dmy,
         {"D04/03/2025", "T-1234.50", "N1043", "PCITY WATER DEPT", "MACCT 2231", "^"}},
        {{{1999, 12, 31}, false, "", "7", "=HYPERLINK()", "", "0.05"},
         DateOrder::mdy,
         {"D12/31/1999", "T-0.05", "N7", "P=HYPERLINK()", "^"}},  // no memo line without a memo
        {{{2025, 1, 1}, false, "", "8", "REFUND", "", "-5.00"},
         DateOrder::mdy,
         {"D01/01/2025", "T5.00", "N8", "PREFUND", "^"}},
    };
    forEachCase(
        cases, [](const Case& c) { return c.lines[0]; },
        [](const Case& c) {
            // The type header comes once, before the first record, and remains when there are no
            // checks at all.
            std::string expected = "!Type:Bank\n";
            for (const std::string& l : c.lines) expected += l + "\n";
            EXPECT_EQ(qifText({c.check}, c.order), expected);
        });
    EXPECT_EQ(qifText({}, DateOrder::mdy), "!Type:Bank\n");
}

TEST(JournalExport, LedgerEntriesCarryTheCheckNumberAsTheirCode) {
    const std::vector<IssuedCheck> checks = {
        {{2025, 3, 4}, false, "", "1043", "CITY WATER DEPT", "ACCT 2231", "1234.50"},
        {{2025, 3, 5}, false, "", "1044", "", "", "0.05"},
    };
    // Empty options give the accounts Expenses:Bills and Assets:Checking, whose two amounts cancel
    // out. The second check shows what happens to empty texts: no space after the code and no memo
    // line. A blank line stands between entries, not after the last.
    EXPECT_EQ(ledgerText(checks, {}),
              "2025-03-04 (1043) CITY WATER DEPT\n"
              "    ; ACCT 2231\n"
              "    Expenses:Bills  1234.50\n"
              "    Assets:Checking  -1234.50\n"
              "\n"
              "2025-03-05 (1044)\n"
              "    Expenses:Bills  0.05\n"
              "    Assets:Checking  -0.05\n");
    // A single space inside a name is fine. Two spaces or a tab would end the account name in a
    // ledger file, and a semicolon can begin a comment, so such names are refused.
    EXPECT_EQ(ledgerAccountError("Assets:Bank One"), "");
    for (const char* bad : {"", " Assets", "Assets  One", "Assets\tOne", "A;B", "Assets "}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(ledgerAccountError(bad), "");
    }
}

TEST(JournalExport, PositivePayInTheBanksColumnsAndDateFormat) {
    const std::vector<IssuedCheck> checks = {
        {{2025, 3, 4}, false, "", "1043", "GAS, INC", "ACCT 2231", "1234.50"},
    };
    // Unless set, the columns are account, check, date, amount and payee, with no header row. The
    // account number is text, so its leading zeros survive.
    PositivePayFormat format;
    format.accountNumber = "000123456789";
    EXPECT_EQ(positivePayText(checks, format), "000123456789,1043,03/04/2025,1234.50,\"GAS, INC\"\r\n");
    std::string why;
    // The columns come out in the order listed here, and the header row repeats their names in
    // that same order.
    format.columns = payColumns("check,amount,date,payee,account", why);
    ASSERT_EQ(why, "");
    format.dateFormat = "%y%m%d";
    format.header = true;
    EXPECT_EQ(positivePayText(checks, format),
              "check,amount,date,payee,account\r\n"
              "1043,1234.50,250304,\"GAS, INC\",000123456789\r\n");
    EXPECT_EQ(formattedDate({2025, 3, 4}, "%d.%m.%Y 100%%", why), "04.03.2025 100%");
    payColumns("check,memo", why);
    EXPECT_EQ(why, "'memo' is no column (account, check, date, amount, payee)");
    // Emptied so that the next comparison can only see the message of the call that follows.
    why.clear();
    formattedDate({2025, 3, 4}, "%B", why);
    EXPECT_EQ(why, "a date format knows %Y, %y, %m, %d and %%, not '%B'");
}

}  // namespace
}  // namespace draftpen
