#pragma once

// The journal's checks for the books and the bank: QIF, ledger journal
// entries and a Positive Pay file of issued and void checks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.hpp"
#include "model/CheckDate.hpp"
#include "model/JournalLine.hpp"

namespace draftpen {

// One check as the exports write it: issued (printed), or a void record.
struct IssuedCheck {
    CalendarDate date;
    bool datedByPrinting = false;  // its check date read as no date: the day it was printed instead
    std::string checkDate;         // the date as typed
    std::string number, payTo, memo;
    std::string amount;        // a decimal with a digit before the point: 1234.50, 0.05
    bool isVoid = false;       // a void record: voided since, or spoiled when printed
    bool voidedSince = false;  // issued, and a later line of the journal voids it
};

struct IssuedChecks {
    std::vector<IssuedCheck> checks;
    std::string error;  // a line that cannot be exported, and why
};

// What the journal says became of its check numbers, in its order: each
// check printed, and each void or spoiled one as a void record. A check a
// spooler's command refused is none. Those dated from `from` to `to` where
// given: a void record by the day it was voided, others by their date.
IssuedChecks issuedChecks(const std::vector<JournalEntry>& entries, const std::optional<CalendarDate>& from,
                          const std::optional<CalendarDate>& to);

// The checks that go into the books: issued ones not voided since.
std::vector<IssuedCheck> bookedChecks(const std::vector<IssuedCheck>& checks);

// The accounts the books post a check to.
struct BookAccounts {
    std::string bank = "Assets:Checking";    // the checks are drawn on it
    std::string expense = "Expenses:Bills";  // what they paid
};
using LedgerAccounts = BookAccounts;

// !Account (the bank account, of type Bank), then !Type:Bank with D, T
// (negative: money paid out), N, P, M, L (the expense account) and ^ for
// each check; dates MM/DD/YYYY, or DD/MM/YYYY for the dmy order.
std::string qifText(const std::vector<IssuedCheck>& checks, DateOrder order, const BookAccounts& accounts = {});

// Refuses an account name that a journal entry cannot hold.
Result<void> checkLedgerAccount(std::string_view name);
// Refuses a commodity a journal entry cannot hold ("$", "EUR" and "€" it can).
Result<void> checkCommodity(std::string_view commodity);
// An amount as ledger writes it in `commodity`: $1,234.50, -$0.05, 1,234.50 EUR.
std::string ledgerAmount(std::string_view amount, std::string_view commodity);
// The commodity and both accounts declared, then one transaction a check,
// "(1043)" its code, the memo a comment; read alike by ledger and hledger,
// strict or pedantic.
std::string ledgerText(const std::vector<IssuedCheck>& checks, const BookAccounts& accounts,
                       std::string_view commodity = "$");

// What a Positive Pay field holds. A record's fields: account, routing,
// check, date, amount, payee, indicator; a header's or trailer's: account,
// routing, count, total; any: a text of its own.
enum class PayField { account, check, date, amount, payee, indicator, routing, count, total, text };
// Kept for the column list's order: the names of --columns.
using PayColumn = PayField;

// One field of a record: in a fixed-width file `width` columns, aligned
// and filled as given; in CSV a cell.
struct PayColumnSpec {
    PayColumnSpec(PayField f = PayField::check)
            : field(f) {}  // NOLINT(google-explicit-constructor): a list of fields reads as one
    PayField field;
    std::string text;           // a text field's own text
    int width = 0;              // fixed width: its columns
    bool alignRight = false;    // fixed width: against the right end of its columns
    char fill = ' ';            // fixed width: what fills the rest
    std::optional<bool> cents;  // amounts as whole cents (implied decimal, 123450); fixed width's default
};

struct PositivePayFormat {
    std::string accountNumber;
    std::string routingNumber;
    bool fixedWidth = false;  // fixed-width records, not CSV
    std::vector<PayColumnSpec> columns{
        {PayField::account}, {PayField::check}, {PayField::date}, {PayField::amount}, {PayField::payee}};
    std::vector<PayColumnSpec> headerRecord, trailerRecord;  // none when empty
    std::string dateFormat = "%m/%d/%Y";                     // %Y, %y, %m, %d and %% stand for their parts
    bool header = false;                                     // CSV: a line of the column names first
    std::string issueCode = "I", voidCode = "V";
    std::string lineEnd = "\r\n";
};
// The field a name stands for (account, check, ...), or nullopt.
std::optional<PayField> payFieldNamed(std::string_view name);
// The columns of a list such as "check,amount,date", or why it is refused.
Result<std::vector<PayColumnSpec>> payColumns(std::string_view list);
// The date written by such a format, or why the format is refused.
Result<std::string> formattedDate(const CalendarDate& d, std::string_view format);
// Refuses a format that cannot be written: a field in a record that has no
// such field, a fixed-width field without a width.
Result<void> checkPositivePay(const PositivePayFormat& format);
// The checks in the bank's layout: issued and, where the records carry an
// indicator, void ones; without one, a check voided since is left out. A
// value longer than its fixed width is refused, but a payee, which is cut.
// CSV text cells are guarded against formulas.
Result<std::string> positivePayText(const std::vector<IssuedCheck>& checks, const PositivePayFormat& format);

}  // namespace draftpen
