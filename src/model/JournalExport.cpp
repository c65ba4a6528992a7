/*
 * Turns journal entries into text for bookkeeping programs and banks. issuedChecks comes first: it
 * filters the entries, settles one date for each check and brings amounts and texts into a form
 * the writers can use unexamined. qifText, ledgerText and positivePayText then each walk that list
 * in order. Amounts stay decimal text throughout and are never turned into floating point, so the
 * figures keep their digits. Account names and column lists are checked by functions of their own,
 * apart from the writing.
 */
#include "model/JournalExport.hpp"

#include <array>

#include "model/CsvText.hpp"

namespace draftpen {
namespace {

// The figures of a check as a decimal the books read: "-"?, digits, and at
// most one point, a digit put before a leading point.
std::optional<std::string> decimalAmount(std::string_view figures) {
    // Built by appending: GCC's -O3 warns falsely on inserting at the front.
    std::string amount;
    if (figures.starts_with('-')) {
        amount = "-";
        figures.remove_prefix(1);
    }
    bool digits = false, point = false;
    for (char c : figures) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses an empty text, a lone "-" or "." and a trailing point such as "12.". The digit test
    // comes first, so back and front are not called on an empty view.
    if (!digits || figures.back() == '.') return std::nullopt;
    // ".05" becomes "0.05" and "-.5" becomes "-0.5", the sign having been put in amount already.
    if (figures.front() == '.') amount += '0';
    return amount.append(figures);
}

std::string twoDigits(int n) {
    // Holds for 0 to 99 only; a larger number would give a character that is no digit.
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

std::string negated(const std::string& amount) { return amount.starts_with('-') ? amount.substr(1) : "-" + amount; }

// A text on a line of its own kind: no line end may run into the next field.
std::string oneLine(std::string_view text) {
    std::string t(text);
    // Each character is replaced by itself, so a CR LF leaves two blanks and the length stays the
    // same.
    for (char& c : t)
        if (c == '\r' || c == '\n') c = ' ';
    return t;
}

// Must stand in the order of PayColumn: payColumns casts an index here to the enum, and
// positivePayText casts back for its header.
constexpr std::array<std::string_view, 5> payColumnNames{"account", "check", "date", "amount", "payee"};

}  // namespace

IssuedChecks issuedChecks(const std::vector<JournalEntry>& entries, const std::optional<CalendarDate>& from,
                          const std::optional<CalendarDate>& to) {
    IssuedChecks out;
    for (const JournalEntry& e : entries) {
        // Skipped before any check of its contents, so a failed entry with an unreadable amount
        // does not stop the export.
        if (e.failed) continue;
        IssuedCheck c;
        const std::optional<CalendarDate> checkDate = readIsoDate(e.date);
        // The first ten characters of the printing time are its date. A shorter text is passed on
        // whole, and readIsoDate refuses it.
        const std::optional<CalendarDate> printed = readIsoDate(std::string_view(e.printedAt).substr(0, 10));
        if (!checkDate && !printed) {
            out.error =
                std::string("check ").append(e.checkNumber).append(" has neither a date nor a time of printing");
            return out;
        }
        c.date = checkDate ? *checkDate : *printed;
        c.datedByPrinting = !checkDate;
        // Both ends of the range are included. The test precedes the reading of the amount, so a
        // bad amount outside the range causes no error.
        if (from && c.date < *from) continue;
        if (to && c.date > *to) continue;
        const std::optional<std::string> amount = decimalAmount(e.amount);
        if (!amount) {
            out.error = std::string("check ").append(e.checkNumber).append(" has the amount '").append(e.amount);
            out.error.append("', which is no number");
            // The checks gathered before this one stay in the result, so a caller has to look at
            // error before using them.
            return out;
        }
        c.amount = *amount;
        c.checkDate = e.checkDate;
        c.number = e.checkNumber;
        c.payTo = oneLine(e.payTo);
        c.memo = oneLine(e.forReference);
        out.checks.push_back(std::move(c));
    }
    return out;
}

std::string qifText(const std::vector<IssuedCheck>& checks, DateOrder order) {
    std::string t = "!Type:Bank\n";
    for (const IssuedCheck& c : checks) {
        const std::string month = twoDigits(c.date.month), day = twoDigits(c.date.day);
        // Appended field by field: GCC -O3 warns falsely on "x" + string.
        const std::string& first = order == DateOrder::mdy ? month : day;
        // March 4 gives 03/04 for mdy and 04/03 for dmy.
        const std::string& second = order == DateOrder::mdy ? day : month;
        t.append("D").append(first).append("/").append(second).append("/").append(isoDate(c.date).substr(0, 4));
        // The sign is changed in the text: 1234.50 becomes -1234.50, and an amount already
        // negative loses its minus.
        t.append("\nT").append(negated(c.amount));
        t.append("\nN").append(c.number);
        t.append("\nP").append(c.payTo).append("\n");
        if (!c.memo.empty()) t.append("M").append(c.memo).append("\n");
        t += "^\n";
    }
    return t;
}

std::string ledgerAccountError(std::string_view name) {
    if (name.empty()) return "an account needs a name";
    // In a journal entry two blanks or a tab end the account name and ";" begins a comment, so a
    // name holding them would be cut short. ledgerText writes names as given, so they need to pass
    // here first.
    if (name.front() == ' ' || name.back() == ' ' || name.find("  ") != std::string_view::npos ||
        name.find_first_of("\t\r\n;") != std::string_view::npos)
        return "the account '" + std::string(name) +
               "' cannot be written: no tab, no ';', no blank at either end or two in a row";
    return {};
}

std::string ledgerText(const std::vector<IssuedCheck>& checks, const LedgerAccounts& accounts) {
    std::string t;
    for (const IssuedCheck& c : checks) {
        // A blank line parts the transactions, with none before the first.
        if (!t.empty()) t += "\n";
        // A ";" would begin a comment in the description.
        std::string payee = c.payTo;
        for (char& ch : payee)
            if (ch == ';') ch = ',';
        t += isoDate(c.date) + " (" + c.number + ")" + (payee.empty() ? "" : " " + payee) + "\n";
        if (!c.memo.empty()) t += "    ; " + c.memo + "\n";
        // The two postings carry the same figures with opposite signs, so each transaction sums to
        // zero.
        t += "    " + accounts.expense + "  " + c.amount + "\n";
        t += "    " + accounts.bank + "  " + negated(c.amount) + "\n";
    }
    return t;
}

std::vector<PayColumn> payColumns(std::string_view list, std::string& why) {
    std::vector<PayColumn> out;
    for (;;) {
        const std::size_t comma = list.find(',');
        // With no comma left, substr takes the rest of the list. Names must match exactly, blanks
        // included; an empty name, as in "check,,date" or after a final comma, is refused. A name
        // given twice gives its column twice.
        const std::string_view name = list.substr(0, comma);
        bool known = false;
        for (std::size_t i = 0; i < payColumnNames.size(); ++i) {
            if (name != payColumnNames[i]) continue;
            known = true;
            out.push_back(static_cast<PayColumn>(i));
        }
        if (!known) {
            why = std::string("'").append(name).append("' is no column (account, check, date, amount, payee)");
            return {};
        }
        if (comma == std::string_view::npos) return out;
        list.remove_prefix(comma + 1);
    }
}

std::string formattedDate(const CalendarDate& d, std::string_view format, std::string& why) {
    const std::string year = isoDate(d).substr(0, 4);
    std::string t;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A single pass, so the output of one part is not read again: "%%Y" gives "%Y", not a
        // year.
        if (format[i] != '%') {
            t += format[i];
            continue;
        }
        const char part = i + 1 < format.size() ? format[++i] : '\0';
        switch (part) {
        case 'Y': t += year; break;
        case 'y': t += year.substr(2); break;
        case 'm': t += twoDigits(d.month); break;
        case 'd': t += twoDigits(d.day); break;
        case '%': t += '%'; break;
        // why is written only on refusal and left alone on success, so a caller who tests it has
        // to pass it in empty.
        default: why = "a date format knows %Y, %y, %m, %d and %%, not '%" + std::string(1, part) + "'"; return {};
        }
    }
    return t;
}

std::string positivePayText(const std::vector<IssuedCheck>& checks, const PositivePayFormat& format) {
    std::string t;
    if (format.header) {
        std::vector<std::string> names;
        for (PayColumn c : format.columns) names.emplace_back(payColumnNames[static_cast<std::size_t>(c)]);
        t += csvLine(names);
    }
    for (const IssuedCheck& c : checks) {
        std::vector<std::string> cells;
        for (PayColumn column : format.columns) {
            std::string why;
            switch (column) {
            case PayColumn::account: cells.push_back(csvCell(format.accountNumber)); break;
            case PayColumn::check: cells.push_back(csvCell(c.number)); break;
            case PayColumn::date: cells.push_back(csvCell(formattedDate(c.date, format.dateFormat, why))); break;
            // Needs no quoting, because decimalAmount lets through only digits, a point and a
            // leading minus.
            case PayColumn::amount: cells.push_back(c.amount); break;
            case PayColumn::payee: cells.push_back(csvCell(c.payTo)); break;
            }
        }
        t += csvLine(cells);
    }
    return t;
}

}  // namespace draftpen
