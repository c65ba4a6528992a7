// The journal's checks as the books and the bank read them.
#include "model/JournalExport.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

// Why a step was refused, or "" when it was not.
template <class T>
std::string refusal(const Result<T>& r) {
    // The error is read only when the step failed. A failure whose reason was empty would look
    // like success here, so tests that expect a refusal compare against the wording or against "".
    return r ? "" : r.error().reason;
}

using test::forEachCase;

// Builds a journal line printed on March 20, 2025, with a fixed reference. Tests that need another
// printing day overwrite printedAt afterwards.
JournalEntry entry(std::string number, std::string date, std::string payTo, std::string amount,
                   CheckStatus status = CheckStatus::printed) {
    JournalEntry e;
    e.printedAt = "2025-03-20T09:30:00-04:00";
    e.checkNumber = std::move(number);
    // Must come before date is moved from on the next line. An empty date leaves e.date empty and
    // puts "soon", which is no date, in checkDate.
    e.checkDate = date.empty() ? "soon" : date;
    e.date = std::move(date);
    e.payTo = std::move(payTo);
    e.forReference = "ACCT 2231";
    e.amount = std::move(amount);
    e.status = status;
    return e;
}

TEST(JournalExport, SpoiledChecksAndThoseOutsideTheDatesAreLeftOut) {
    const std::vector<JournalEntry> journal = {
        entry("1001", "2025-03-01", "A", "1.00"),    entry("1002", "2025-03-10", "B", "2.00", CheckStatus::spoiled),
        entry("1003", "2025-03-10", "C", "3.00"),    entry("1004", "", "D", ".05"),
        entry("1005", "2025-04-01", "E", "1234.50"),
    };
    // Lists the booked numbers in order, with a "p" after one dated by its printing. The range
    // goes to issuedChecks, and bookedChecks then drops the void records, so a result shows both
    // steps at once.
    auto numbers = [&](std::optional<CalendarDate> from, std::optional<CalendarDate> to) {
        const IssuedChecks issued = issuedChecks(journal, from, to);
        EXPECT_EQ(issued.error, "");
        std::string t;
        for (const IssuedCheck& c : bookedChecks(issued.checks)) t += c.number + (c.datedByPrinting ? "p " : " ");
        return t;
    };
    // With both ends open no date is left out, so 1002 is missing because it was spoiled.
    EXPECT_EQ(numbers({}, {}), "1001 1003 1004p 1005 ");
    // 1004's date reads as none: the day it was printed, March 20, stands for it.
    EXPECT_EQ(numbers(CalendarDate{2025, 3, 10}, CalendarDate{2025, 3, 20}), "1003 1004p ");
    EXPECT_EQ(numbers(CalendarDate{2025, 3, 21}, {}), "1005 ");
    // Index 3 is 1004 because the spoiled 1002 still holds a place in issued.checks as a void
    // record; bookedChecks is what takes it out. The amount ".05" gains its leading zero here,
    // before any export format sees it.
    EXPECT_EQ(issuedChecks(journal, {}, {}).checks[3].amount, "0.05");
}

// What the journal says became of each number: a refused check is nothing,
// a spoiled one and a void a void record (the void by the day it was made),
// and a check voided since is out of the books.
TEST(JournalExport, RefusedChecksAreNoneAndVoidsAreVoidRecords) {
    JournalEntry voided = entry("1001", "2025-03-01", "A", "1.00", CheckStatus::voided);
    // The void is made on April 2 while its check date stays March 1. The two must lie in
    // different months for the ranges below to tell which one dates the void record.
    voided.printedAt = "2025-04-02T08:00:00+00:00";
    // Number 1002 stands twice, refused and then printed, and must give one record. The void of
    // 1001 follows the line that issued it.
    const std::vector<JournalEntry> journal = {
        entry("1001", "2025-03-01", "A", "1.00"),
        entry("1002", "2025-03-01", "B", "2.00", CheckStatus::refused),
        entry("1002", "2025-03-01", "B", "2.00"),
        entry("1003", "2025-03-01", "C", "3.00", CheckStatus::spoiled),
        voided,
    };
    // Shows the records before bookedChecks: "v" marks a void record, "s" a check that was voided
    // later.
    auto events = [&](std::optional<CalendarDate> from, std::optional<CalendarDate> to) {
        const IssuedChecks issued = issuedChecks(journal, from, to);
        EXPECT_EQ(issued.error, "");
        std::string t;
        for (const IssuedCheck& c : issued.checks)
            t += c.number + (c.isVoid ? "v" : "") + (c.voidedSince ? "s" : "") + " ";
        return t;
    };
    // 1001 appears twice, once as the check issued in March and once as its void in April.
    EXPECT_EQ(events({}, {}), "1001s 1002 1003v 1001v ");
    EXPECT_EQ(events(CalendarDate{2025, 4, 1}, {}), "1001v ");
    // The void itself lies past the end date, yet 1001 still carries its "s". The mark therefore
    // comes from the whole journal and not from the lines inside the range.
    EXPECT_EQ(events({}, CalendarDate{2025, 3, 31}), "1001s 1002 1003v ");
    // Of the four records, 1001 falls out as voided since, 1003 and the second 1001 as voids,
    // which leaves 1002.
    const std::vector<IssuedCheck> booked = bookedChecks(issuedChecks(journal, {}, {}).checks);
    ASSERT_EQ(booked.size(), 1u);
    EXPECT_EQ(booked[0].number, "1002");
    // qifText is given the unfiltered records, so it has to leave the voided check out by itself.
    EXPECT_EQ(qifText(issuedChecks(journal, {}, {}).checks, DateOrder::mdy).find("N1001"), std::string::npos);
}

// The amount must be plain digits, with digits after a point if there is one: no grouping comma,
// currency sign or doubled minus. "12." is refused here although readNumber takes "1." as 1. The
// message repeats the text as it stood in the journal.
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
    // A check takes money out of the account, so the sign is turned: 1234.50 is written T-1234.50,
    // and a check of -5.00 becomes T5.00. The date order changes the D line alone. The payee
    // "=HYPERLINK()" goes out without the apostrophe that the CSV export puts before it.
    const std::vector<Case> cases = {
        {{{2025, 3, 4}, false, "", "1043", "CITY WATER DEPT", "ACCT 2231", "1234.50"},
         DateOrder::mdy,
         {"D03/04/2025", "T-1234.50", "N1043", "PCITY WATER DEPT", "MACCT 2231", "LExpenses:Bills", "^"}},
        {{{2025, 3, 4}, false, "", "1043", "CITY WATER DEPT", "ACCT 2231", "1234.50"},
         DateOrder::dmy,
         {"D04/03/2025", "T-1234.50", "N1043", "PCITY WATER DEPT", "MACCT 2231", "LExpenses:Bills", "^"}},
        {{{1999, 12, 31}, false, "", "7", "=HYPERLINK()", "", "0.05"},
         DateOrder::mdy,
         {"D12/31/1999", "T-0.05", "N7", "P=HYPERLINK()", "LExpenses:Bills", "^"}},  // no memo line without a memo
        {{{2025, 1, 1}, false, "", "8", "REFUND", "", "-5.00"},
         DateOrder::mdy,
         {"D01/01/2025", "T5.00", "N8", "PREFUND", "LExpenses:Bills", "^"}},
    };
    forEachCase(
        cases, [](const Case& c) { return c.lines[0]; },
        [](const Case& c) {
            // The account block and the type line come once, ahead of the checks. These are the
            // names used when the caller gives none.
            std::string expected = "!Account\nNAssets:Checking\nTBank\n^\n!Type:Bank\n";
            for (const std::string& l : c.lines) expected += l + "\n";
            EXPECT_EQ(qifText({c.check}, c.order), expected);
        });
    // An empty list still gives the header. The first name replaces the bank account, and the
    // second, seen in the next case, the category on the L line.
    EXPECT_EQ(qifText({}, DateOrder::mdy, {"Bank One", "Utilities:Water"}),
              "!Account\nNBank One\nTBank\n^\n!Type:Bank\n");
    EXPECT_EQ(
        qifText({{{2025, 3, 4}, false, "", "9", "P", "", "1.00"}}, DateOrder::mdy, {"Bank One", "Utilities:Water"}),
        "!Account\nNBank One\nTBank\n^\n!Type:Bank\nD03/04/2025\nT-1.00\nN9\nPP\nLUtilities:Water\n^\n");
}

TEST(JournalExport, LedgerEntriesCarryTheCheckNumberAsTheirCode) {
    const std::vector<IssuedCheck> checks = {
        {{2025, 3, 4}, false, "", "1043", "CITY WATER DEPT", "ACCT 2231", "1234.50"},
        {{2025, 3, 5}, false, "", "1044", "", "", "0.05"},
    };
    // The declarations come first, then the entries with a blank line before each. The two amounts
    // of an entry cancel out, as a ledger requires. The second check has neither payee nor
    // reference, so its first line ends at the code without a trailing blank and it has no comment
    // line.
    EXPECT_EQ(ledgerText(checks, {}),
              "commodity $\n"
              "    format $1,000.00\n"
              "\n"
              "account Assets:Checking\n"
              "account Expenses:Bills\n"
              "\n"
              "2025-03-04 (1043) CITY WATER DEPT\n"
              "    ; ACCT 2231\n"
              "    Expenses:Bills  $1,234.50\n"
              "    Assets:Checking  -$1,234.50\n"
              "\n"
              "2025-03-05 (1044)\n"
              "    Expenses:Bills  $0.05\n"
              "    Assets:Checking  -$0.05\n");
    struct Amount {
        const char *amount, *commodity, *written;
    };
    // A sign such as $ stands before the number, a code such as EUR after it with a blank. Byte
    // length could not decide this, since the euro sign takes three bytes in UTF-8, just like
    // "EUR". Cents are filled to two places, and grouping starts at the fourth whole digit, so
    // 999.99 has no comma.
    for (const Amount& a : {Amount{"1234567.5", "$", "$1,234,567.50"}, Amount{"-0.05", "EUR", "-0.05 EUR"},
                            Amount{"100", "\u20AC", "\u20AC100.00"}, Amount{"999.99", "$", "$999.99"}}) {
        SCOPED_TRACE(a.amount);
        EXPECT_EQ(ledgerAmount(a.amount, a.commodity), a.written);
    }
    EXPECT_EQ(refusal(checkCommodity("EUR")), "");
    // These would be misread beside an amount or elsewhere on the line; a semicolon, for one,
    // begins a comment in a ledger file. The test asks that a reason is given, not how it is
    // worded.
    for (const char* bad : {"", "US D", "1X", "\"", "-", "a;b"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(refusal(checkCommodity(bad)), "");
    }
    EXPECT_EQ(refusal(checkLedgerAccount("Assets:Bank One")), "");
    // One blank inside a name is fine, but two blanks or a tab end the account name in a ledger
    // file, and the rest would be read as the amount.
    for (const char* bad : {"", " Assets", "Assets  One", "Assets\tOne", "A;B", "Assets "}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(refusal(checkLedgerAccount(bad)), "");
    }
}

TEST(JournalExport, PositivePayInTheBanksColumnsAndDateFormat) {
    const std::vector<IssuedCheck> checks = {
        {{2025, 3, 4}, false, "", "1043", "GAS, INC", "ACCT 2231", "1234.50"},
    };
    PositivePayFormat format;
    format.accountNumber = "000123456789";
    // The account number is text, so its leading zeros survive.
    EXPECT_EQ(positivePayText(checks, format), "000123456789,1043,03/04/2025,1234.50,\"GAS, INC\"\r\n");
    format.columns = payColumns("check,amount,date,payee,account").value();
    format.dateFormat = "%y%m%d";
    format.header = true;
    // The header row uses the same words payColumns reads, in the order they were given.
    EXPECT_EQ(positivePayText(checks, format),
              "check,amount,date,payee,account\r\n"
              "1043,1234.50,250304,\"GAS, INC\",000123456789\r\n");
    EXPECT_EQ(formattedDate({2025, 3, 4}, "%d.%m.%Y 100%%"), "04.03.2025 100%");
    EXPECT_EQ(refusal(payColumns("check,memo")),
              "'memo' is no column (account, check, date, amount, payee, indicator, routing)");
    EXPECT_EQ(refusal(formattedDate({2025, 3, 4}, "%B")), "a date format knows %Y, %y, %m, %d and %%, not '%B'");
}

// A payee a spreadsheet would run as a formula is text in the bank's CSV
// too; a void record carries its indicator, and without one a void check
// is left out rather than listed as issued.
TEST(JournalExport, PositivePayCsvGuardsFormulasAndMarksVoids) {
    std::vector<IssuedCheck> checks = {
        {{2025, 3, 4}, false, "", "1043", "=SUM(A1)", "", "5.00"},
        {{2025, 3, 4}, false, "", "1044", "=HYPERLINK(\"http://e/\"&A1)", "", "6.00"},
        {{2025, 3, 5}, false, "", "1045", "OK", "", "7.00"},
    };
    checks[2].isVoid = true;
    PositivePayFormat format;
    format.accountNumber = "42";
    format.columns = payColumns("indicator,check,amount,payee").value();
    // The apostrophe goes on before the cell is quoted: 1044 has quotes of its own, so the guarded
    // text is wrapped and its quotes doubled, while 1043 needs no wrapping.
    EXPECT_EQ(positivePayText(checks, format),
              "I,1043,5.00,'=SUM(A1)\r\n"
              "I,1044,6.00,\"'=HYPERLINK(\"\"http://e/\"\"&A1)\"\r\n"
              "V,1045,7.00,OK\r\n");
    format.columns = payColumns("check,amount").value();
    checks[0].voidedSince = true;
    // 1045 is missing as a void record, 1043 because it was voided since.
    EXPECT_EQ(positivePayText(checks, format), "1044,6.00\r\n");
}

PayColumnSpec field(PayField f, int width, bool right = false, char fill = ' ') {
    PayColumnSpec s(f);
    s.width = width;
    s.alignRight = right;
    s.fill = fill;
    return s;
}
PayColumnSpec text(std::string t) {
    PayColumnSpec s(PayField::text);
    s.text = std::move(t);
    // The width is the text's length in bytes, so a fixed text is neither filled nor cut.
    s.width = static_cast<int>(s.text.size());
    return s;
}

// A layout of the kind banks publish: a header with the routing and
// account numbers, a fixed-width record a check with zero-filled, implied
// decimal amounts, a trailer with the count and the total.
TEST(JournalExport, FixedWidthRecordsWithHeaderAndTrailerByteForByte) {
    std::vector<IssuedCheck> checks = {
        {{2025, 3, 4}, false, "", "1043", "CITY WATER DEPT", "", "1234.50"},
        {{2025, 3, 5}, false, "", "7", "CAF\xC3\x89 DE LA PAIX ET DES AMIS DU QUARTIER", "", "0.05"},
        {{2025, 3, 6}, false, "", "1044", "GAS, INC", "", "10.00"},
    };
    checks[2].isVoid = true;
    PositivePayFormat format;
    format.fixedWidth = true;
    format.accountNumber = "123456789";
    format.routingNumber = "021000021";
    format.dateFormat = "%m%d%Y";
    format.columns = {field(PayField::indicator, 1),
                      field(PayField::account, 12, true, '0'),
                      field(PayField::check, 10, true, '0'),
                      field(PayField::amount, 12, true, '0'),
                      field(PayField::date, 8),
                      field(PayField::payee, 20)};
    format.headerRecord = {text("H"), field(PayField::routing, 9), field(PayField::account, 12, true, '0')};
    format.trailerRecord = {text("T"), field(PayField::count, 6, true, '0'), field(PayField::total, 14, true, '0')};
    ASSERT_EQ(refusal(checkPositivePay(format)), "");
    // Widths count bytes: the É takes two, so the second payee is cut after 19 characters, which
    // are 20 bytes. The void record counts in the trailer too: 3 records, and 1234.50 + 0.05 +
    // 10.00 = 1244.55, written as 124455 with zeros up to 14 columns.
    EXPECT_EQ(positivePayText(checks, format),
              "H021000021000123456789\r\n"
              "I000123456789000000104300000012345003042025CITY WATER DEPT     \r\n"
              "I000123456789000000000700000000000503052025CAF\xC3\x89 DE LA PAIX ET \r\n"
              "V000123456789000000104400000000100003062025GAS, INC            \r\n"
              "T00000300000000124455\r\n");
    format.issueCode = "20";
    // The indicator column has to grow with the code, since "20" and "25" take two columns.
    format.columns[0].width = 2;
    format.voidCode = "25";
    format.lineEnd = "\n";
    // Without implied decimals the total keeps its point: "1244.55" is 7 characters, with 7 blanks
    // before it to fill the 14 columns.
    format.trailerRecord[2].cents = false;
    format.trailerRecord[2].fill = ' ';
    const std::string t = positivePayText(checks, format).value();
    // The line end in the search text ties the void code to the start of a record.
    EXPECT_NE(t.find("\n25000123456789"), std::string::npos) << t;
    EXPECT_TRUE(t.ends_with("T000003       1244.55\n")) << t;
    // A number that does not fit is refused, never cut.
    format.columns[2].width = 3;
    // A payee may be cut to its width, but a cut check number would name another check.
    EXPECT_EQ(refusal(positivePayText(checks, format)), "the check '1043' of check 1043 is wider than its 3 columns");
    // Fields that do not belong to a record are refused before anything is written.
    format.headerRecord.push_back(field(PayField::amount, 3));
    // checkPositivePay sees the format without the checks, so the check column still set to 3 is
    // not what it reports.
    EXPECT_EQ(refusal(checkPositivePay(format)), "the header record has no field 'amount'");
    // Takes the misplaced field out again so that the next refusal can come from the check record
    // alone.
    format.headerRecord.pop_back();
    format.columns.push_back(PayColumnSpec(PayField::payee));
    EXPECT_EQ(refusal(checkPositivePay(format)), "each field of the check record needs a width in a fixed-width file");
}

}  // namespace
}  // namespace draftpen
