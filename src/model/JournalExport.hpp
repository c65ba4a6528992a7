#pragma once

// The journal's checks for the books and the bank: QIF, ledger journal
// entries and a Positive Pay list of issued checks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/CheckDate.hpp"
#include "model/JournalLine.hpp"

namespace draftpen {

// One issued check as the exports write it.
struct IssuedCheck {
    CalendarDate date;
    bool datedByPrinting = false;  // its check date read as no date: the day it was printed instead
    std::string checkDate;         // the date as typed
    std::string number, payTo, memo;
    std::string amount;  // a decimal with a digit before the point: 1234.50, 0.05
};

struct IssuedChecks {
    std::vector<IssuedCheck> checks;
    std::string error;  // a line that cannot be exported, and why
};

// The checks of the journal that were printed (not those that failed),
// dated from `from` to `to` where given, in the journal's order.
IssuedChecks issuedChecks(const std::vector<JournalEntry>& entries, const std::optional<CalendarDate>& from,
                          const std::optional<CalendarDate>& to);

// !Type:Bank with D, T (negative: money paid out), N, P, M and ^ for each
// check; dates MM/DD/YYYY, or DD/MM/YYYY for the dmy order.
std::string qifText(const std::vector<IssuedCheck>& checks, DateOrder order);

struct LedgerAccounts {
    std::string bank = "Assets:Checking";    // the checks are drawn on it
    std::string expense = "Expenses:Bills";  // what they paid
};
// An account name that a journal entry cannot hold, or empty.
std::string ledgerAccountError(std::string_view name);
// One transaction a check, "(1043)" its code, the memo a comment; read
// alike by ledger and hledger.
std::string ledgerText(const std::vector<IssuedCheck>& checks, const LedgerAccounts& accounts);

enum class PayColumn { account, check, date, amount, payee };
struct PositivePayFormat {
    std::string accountNumber;
    std::vector<PayColumn> columns{PayColumn::account, PayColumn::check, PayColumn::date, PayColumn::amount,
                                   PayColumn::payee};
    std::string dateFormat = "%m/%d/%Y";  // %Y, %y, %m, %d and %% stand for their parts
    bool header = false;                  // a line of the column names first
};
// The columns of a list such as "check,amount,date"; why it is refused in `why`.
std::vector<PayColumn> payColumns(std::string_view list, std::string& why);
// The date written by such a format; why it is refused in `why`.
std::string formattedDate(const CalendarDate& d, std::string_view format, std::string& why);
// The issued checks as CSV in the bank's columns, CR LF ended lines.
std::string positivePayText(const std::vector<IssuedCheck>& checks, const PositivePayFormat& format);

}  // namespace draftpen
