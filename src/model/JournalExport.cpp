/*
 * Turns journal entries into text for bookkeeping programs and banks. issuedChecks comes first: it
 * picks the entries in a date range, validates their amounts and marks voids, and the three
 * writers, qifText, ledgerText and positivePayText, work from its list. The first two book through
 * bookedChecks, which leaves voided checks out, while the bank's file may list them. Amounts stay
 * decimal text throughout and are summed as whole cents, so no rounding enters.
 * checkLedgerAccount, checkCommodity and checkPositivePay test the settings beforehand; the
 * writers do not call them.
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
    // The sign comes off first, so a minus anywhere later in the figures is refused by the loop.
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
    // Refuses "", "-", "." and "12.". The digits test stands first because back() may not be
    // called on an empty text.
    if (!digits || figures.back() == '.') return std::nullopt;
    // "-.50" becomes "-0.50", the sign having been added already.
    if (figures.front() == '.') amount += '0';
    return amount.append(figures);
}

std::string twoDigits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// Works on the text, so the figures stay exactly as they were: "12.50" gives "-12.50" and back.
std::string negated(const std::string& amount) { return amount.starts_with('-') ? amount.substr(1) : "-" + amount; }

// A text on a line of its own kind: no line end may run into the next field.
std::string oneLine(std::string_view text) {
    std::string t(text);
    for (char& c : t)
        if (c == '\r' || c == '\n') c = ' ';
    return t;
}

struct PayFieldName {
    std::string_view name;
    PayField field;
};
// Searched in both directions: payFieldNamed reads a column list with it, and payFieldName writes
// the header line and the messages. A new field needs an entry here, or it would be shown as
// "text".
constexpr std::array<PayFieldName, 10> payFieldNames{{{"account", PayField::account},
                                                      {"check", PayField::check},
                                                      {"date", PayField::date},
                                                      {"amount", PayField::amount},
                                                      {"payee", PayField::payee},
                                                      {"indicator", PayField::indicator},
                                                      {"routing", PayField::routing},
                                                      {"count", PayField::count},
                                                      {"total", PayField::total},
                                                      {"text", PayField::text}}};

std::string_view payFieldName(PayField f) {
    for (const PayFieldName& n : payFieldNames)
        if (n.field == f) return n.name;
    return "text";
}

// A decimal amount with exactly two places: "1234.5" -> "1234.50", "7" -> "7.00".
std::string twoPlaces(std::string_view amount) {
    std::string t(amount);
    const std::size_t point = t.find('.');
    if (point == std::string::npos) return t + ".00";
    // Resizing pads and cuts alike: "1234.5" gains a zero, and "1.239" ends as "1.23", cut and not
    // rounded.
    t.resize(point + 3, '0');
    return t;
}

// Whole cents of a decimal amount, sign and all: "1234.50" -> "123450", "0.05" -> "5".
std::string centsText(std::string_view amount) {
    std::string t = twoPlaces(amount);
    // The point is sure to be there, since twoPlaces adds one where it was absent.
    t.erase(t.find('.'), 1);
    const bool negative = t.starts_with('-');
    // Zeros are skipped from behind the sign and the last digit is spared, so "-0.05" gives "-5"
    // and "0.00" gives "0".
    std::size_t first = negative ? 1 : 0;
    while (first + 1 < t.size() && t[first] == '0') ++first;
    // Built by appending: GCC -O3 warns falsely on "x" + string.
    std::string out = negative ? "-" : "";
    return out.append(t, first);
}

// The sum of decimal amounts, as one.
std::string totalOf(const std::vector<const IssuedCheck*>& checks) {
    long long cents = 0;
    // Relies on amounts that decimalAmount has accepted, as std::stoll throws on a text without a
    // number. 1234.50 and 0.05 add up to 123455 cents.
    for (const IssuedCheck* c : checks) cents += std::stoll(centsText(c->amount));
    const bool negative = cents < 0;
    const unsigned long long whole = static_cast<unsigned long long>(negative ? -cents : cents);
    std::string out = negative ? "-" : "";
    // The cents need both places: 123405 is written as "1234.05", where a plain remainder would
    // give "1234.5".
    return out.append(std::to_string(whole / 100)).append(".").append(twoDigits(static_cast<int>(whole % 100)));
}

bool isVoidStatus(CheckStatus s) { return s == CheckStatus::spoiled || s == CheckStatus::voided; }

}  // namespace

// Goes through the entries in journal order and stops at the first one it cannot use. The checks
// gathered until then stay in the result beside the error, so a caller has to look at the error
// before using the list.
IssuedChecks issuedChecks(const std::vector<JournalEntry>& entries, const std::optional<CalendarDate>& from,
                          const std::optional<CalendarDate>& to) {
    IssuedChecks out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry& e = entries[i];
        // Skipped before any field is read, so a refused entry without a date or with an odd
        // amount cannot stop the export.
        if (e.status == CheckStatus::refused) continue;
        IssuedCheck c;
        const std::optional<CalendarDate> checkDate = readIsoDate(e.date);
        // The first ten characters of an ISO timestamp are its date; a shorter or empty text
        // simply reads as no date.
        const std::optional<CalendarDate> printed = readIsoDate(std::string_view(e.printedAt).substr(0, 10));
        if (!checkDate && !printed) {
            out.error =
                std::string("check ").append(e.checkNumber).append(" has neither a date nor a time of printing");
            return out;
        }
        c.date = checkDate ? *checkDate : *printed;
        c.datedByPrinting = !checkDate;
        c.isVoid = isVoidStatus(e.status);
        // A void goes to the bank on the day it was made, whatever the check's date.
        const CalendarDate on = e.status == CheckStatus::voided && printed ? *printed : c.date;
        // Both ends of the range are included. For a range from March 15, a check dated March 3
        // and voided on March 20 appears by its void entry, while its issue entry is left out.
        // Because the amount is read after this test, an unreadable one outside the range does no
        // harm.
        if (from && on < *from) continue;
        if (to && on > *to) continue;
        const std::optional<std::string> amount = decimalAmount(e.amount);
        if (!amount) {
            out.error = std::string("check ").append(e.checkNumber).append(" has the amount '").append(e.amount);
            out.error.append("', which is no number");
            return out;
        }
        // The search covers the rest of the journal, not just the range: a check of March voided
        // in April is marked in an export of March. It looks at later entries alone, so a number
        // used again after its void is not marked by that earlier void.
        if (!c.isVoid)
            for (std::size_t later = i + 1; later < entries.size(); ++later)
                if (entries[later].checkNumber == e.checkNumber && entries[later].status == CheckStatus::voided)
                    c.voidedSince = true;
        c.amount = *amount;
        c.checkDate = e.checkDate;
        c.number = e.checkNumber;
        // A line break within the payee would start a new field in a QIF file or a new line in the
        // ledger.
        c.payTo = oneLine(e.payTo);
        c.memo = oneLine(e.forReference);
        out.checks.push_back(std::move(c));
    }
    return out;
}

// Drops both the void entry and the issue it cancels, so a voided check leaves no trace in the
// books instead of two entries that offset each other.
std::vector<IssuedCheck> bookedChecks(const std::vector<IssuedCheck>& checks) {
    std::vector<IssuedCheck> booked;
    for (const IssuedCheck& c : checks)
        if (!c.isVoid && !c.voidedSince) booked.push_back(c);
    return booked;
}

std::string qifText(const std::vector<IssuedCheck>& checks, DateOrder order, const BookAccounts& accounts) {
    // The account first, so an importer need not ask which one it is.
    std::string t = "!Account\nN";
    t.append(oneLine(accounts.bank)).append("\nTBank\n^\n!Type:Bank\n");
    for (const IssuedCheck& c : bookedChecks(checks)) {
        const std::string month = twoDigits(c.date.month), day = twoDigits(c.date.day);
        // Appended field by field: GCC -O3 warns falsely on "x" + string.
        const std::string& first = order == DateOrder::mdy ? month : day;
        const std::string& second = order == DateOrder::mdy ? day : month;
        // The year comes from isoDate, which pads it to four digits. March 4, 2025 is written as
        // D03/04/2025 in mdy order and D04/03/2025 in dmy order.
        t.append("D").append(first).append("/").append(second).append("/").append(isoDate(c.date).substr(0, 4));
        // Negated because a check takes money out of the bank account.
        t.append("\nT").append(negated(c.amount));
        t.append("\nN").append(c.number);
        t.append("\nP").append(c.payTo).append("\n");
        if (!c.memo.empty()) t.append("M").append(c.memo).append("\n");
        t.append("L").append(oneLine(accounts.expense)).append("\n");
        // The caret ends a QIF record; without it the next check would run into this one.
        t += "^\n";
    }
    return t;
}

// In a ledger posting two blanks part the account from its amount, so a name with two in a row
// would be cut short there. ledgerText writes the names as given, which makes this test the
// caller's duty.
Result<void> checkLedgerAccount(std::string_view name) {
    if (name.empty()) return fail("an account needs a name");
    if (name.front() == ' ' || name.back() == ' ' || name.find("  ") != std::string_view::npos ||
        name.find_first_of("\t\r\n;") != std::string_view::npos)
        return fail("the account '" + std::string(name) +
                    "' cannot be written: no tab, no ';', no blank at either end or two in a row");
    return {};
}

Result<void> checkCommodity(std::string_view commodity) {
    if (commodity.empty()) return fail("a commodity needs a symbol, such as $ or EUR");
    for (const char c : commodity) {
        // Where char is signed, the bytes of a UTF-8 symbol such as the euro sign are negative and
        // would count as control characters. Unsigned, they lie above 127 and pass.
        const auto b = static_cast<unsigned char>(c);
        if (b <= ' ' || b == 127 ||
            std::string_view("0123456789.,-+*/=;\"'@()[]{}&|<>!?#%^~`\\").find(c) != std::string_view::npos)
            return fail("the commodity '" + std::string(commodity) +
                        "' cannot be written: no digits, blanks, quotes or signs such as . , - ; @");
    }
    return {};
}

std::string ledgerAmount(std::string_view amount, std::string_view commodity) {
    const bool negative = amount.starts_with('-');
    // The sign must be off before grouping, or it would be counted as a digit and "-123.00" would
    // come out as "-,123.00".
    if (negative) amount.remove_prefix(1);
    const std::string places = twoPlaces(amount);
    const std::size_t point = places.find('.');
    std::string grouped;
    for (std::size_t i = 0; i < point; ++i) {
        // A comma goes where the digits left before the point are a multiple of three: in
        // "1234.50" the point is at 4, so it falls before index 1 and gives "1,234.50".
        if (i > 0 && (point - i) % 3 == 0) grouped += ',';
        grouped += places[i];
    }
    grouped.append(places.substr(point));
    // Letters follow the figures, as 1,234.50 EUR; a sign such as $ leads them.
    bool letters = true;
    for (const char c : commodity)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) letters = false;
    std::string t = negative ? "-" : "";
    // The sign leads in both forms: "-1,234.50 EUR" and "-$1,234.50".
    if (letters) return t.append(grouped).append(" ").append(commodity);
    return t.append(commodity).append(grouped);
}

std::string ledgerText(const std::vector<IssuedCheck>& checks, const BookAccounts& accounts,
                       std::string_view commodity) {
    // Declared, so that strict and pedantic reading accept them, and the
    // commodity's format keeps two places in every report.
    std::string t =
        "commodity " + std::string(commodity) + "\n    format " + ledgerAmount("1000.00", commodity) + "\n\n";
    t += "account " + accounts.bank + "\n";
    // An account used on both sides is declared once.
    if (accounts.expense != accounts.bank) t += "account " + accounts.expense + "\n";
    for (const IssuedCheck& c : bookedChecks(checks)) {
        t += "\n";
        // A ";" would begin a comment in the description.
        std::string payee = c.payTo;
        for (char& ch : payee)
            if (ch == ';') ch = ',';
        t += isoDate(c.date) + " (" + c.number + ")" + (payee.empty() ? "" : " " + payee) + "\n";
        if (!c.memo.empty()) t += "    ; " + c.memo + "\n";
        t += "    " + accounts.expense + "  " + ledgerAmount(c.amount, commodity) + "\n";
        // The same amount with the opposite sign, so that the two postings add up to zero as a
        // ledger transaction must.
        t += "    " + accounts.bank + "  " + ledgerAmount(negated(c.amount), commodity) + "\n";
    }
    return t;
}

std::optional<PayField> payFieldNamed(std::string_view name) {
    for (const PayFieldName& n : payFieldNames)
        if (n.name == name) return n.field;
    return std::nullopt;
}

Result<std::vector<PayColumnSpec>> payColumns(std::string_view list) {
    std::vector<PayColumnSpec> out;
    for (;;) {
        const std::size_t comma = list.find(',');
        // An empty list or a trailing comma gives an empty name, which matches no field and is
        // refused.
        const std::string_view name = list.substr(0, comma);
        const std::optional<PayField> field = payFieldNamed(name);
        // Count, total and text describe a whole file and not one check, so they belong in header
        // and trailer records.
        if (!field || *field == PayField::count || *field == PayField::total || *field == PayField::text) {
            return fail(std::string("'").append(name).append(
                "' is no column (account, check, date, amount, payee, indicator, routing)"));
        }
        out.push_back({*field});
        if (comma == std::string_view::npos) return out;
        list.remove_prefix(comma + 1);
    }
}

Result<std::string> formattedDate(const CalendarDate& d, std::string_view format) {
    const std::string year = isoDate(d).substr(0, 4);
    std::string t;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            t += format[i];
            continue;
        }
        // Steps past the letter as well. A "%" at the end of the format yields a zero character,
        // which the default case refuses. With "%m/%d/%y", 2025-03-15 becomes "03/15/25".
        const char part = i + 1 < format.size() ? format[++i] : '\0';
        switch (part) {
        case 'Y': t += year; break;
        case 'y': t += year.substr(2); break;
        case 'm': t += twoDigits(d.month); break;
        case 'd': t += twoDigits(d.day); break;
        case '%': t += '%'; break;
        default: return fail("a date format knows %Y, %y, %m, %d and %%, not '%" + std::string(1, part) + "'");
        }
    }
    return t;
}

namespace {

bool hasIndicator(const PositivePayFormat& format) {
    for (const PayColumnSpec& c : format.columns)
        if (c.field == PayField::indicator) return true;
    return false;
}

// One field's value, before it is fitted to its width or made a cell.
std::string fieldValue(const PayColumnSpec& spec, const PositivePayFormat& format, const IssuedCheck* check,
                       const std::vector<const IssuedCheck*>& listed, std::string& why) {
    // Unless the column says otherwise, fixed-width files carry whole cents and delimited ones a
    // decimal: 1234.5 is "123450" or "1234.50".
    const bool cents = spec.cents.value_or(format.fixedWidth);
    switch (spec.field) {
    case PayField::account: return format.accountNumber;
    case PayField::routing: return format.routingNumber;
    case PayField::text: return spec.text;
    // Count and total are taken from the same list that yields the check records, so a trailer
    // agrees with the records in its file.
    case PayField::count: return std::to_string(listed.size());
    case PayField::total: {
        const std::string total = totalOf(listed);
        return cents ? centsText(total) : total;
    }
    // Header and trailer records come with a null check, so the fields of a check are empty there.
    case PayField::check: return check ? check->number : "";
    case PayField::date: {
        if (!check) return "";
        Result<std::string> date = formattedDate(check->date, format.dateFormat);
        if (!date) why = date.error().reason;
        return date.value_or("");
    }
    case PayField::amount: return check ? (cents ? centsText(check->amount) : twoPlaces(check->amount)) : "";
    case PayField::payee: return check ? check->payTo : "";
    case PayField::indicator: return check ? (check->isVoid ? format.voidCode : format.issueCode) : "";
    }
    return {};
}

// The value in its columns; a value too long for them is refused, but a payee's is cut.
std::string fitted(std::string value, const PayColumnSpec& spec, const IssuedCheck* check, std::string& why) {
    const auto width = static_cast<std::size_t>(spec.width);
    if (value.size() > width) {
        if (spec.field != PayField::payee) {
            // Keeps the first reason, since later fields are still worked through after a refusal.
            if (why.empty())
                why = std::string("the ")
                          .append(payFieldName(spec.field))
                          .append(" '")
                          .append(value)
                          .append("'" + (check ? " of check " + check->number : std::string()) + " is wider than its " +
                                  std::to_string(width) + " columns");
            // Filler of the right width stands in so the record can be finished; positivePayText
            // discards the text once a reason is set.
            return std::string(width, spec.fill);
        }
        // Cut at a character's first byte, so no UTF-8 character is split.
        std::size_t cut = width;
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
        // In four columns "José", five bytes in UTF-8, would be cut inside its last letter; the
        // cut moves back to 3 and leaves "Jos", which is then padded.
        value.resize(cut);
    }
    // The columns are bytes, as the bank counts them.
    const std::string pad(width - value.size(), spec.fill);
    // Zeros fill a negative figure after its sign.
    std::string out;
    // "-550" in eight columns becomes "-0000550"; plain padding would put the zeros before the
    // sign.
    if (spec.alignRight && spec.fill == '0' && value.starts_with('-'))
        return out.append("-").append(pad).append(value, 1);
    if (spec.alignRight) return out.append(pad).append(value);
    return value.append(pad);
}

// Serves check, header and trailer records alike. Fixed-width fields are joined directly, as their
// widths alone part them, while delimited ones are gathered as cells and joined by csvLine.
std::string record(const std::vector<PayColumnSpec>& specs, const PositivePayFormat& format, const IssuedCheck* check,
                   const std::vector<const IssuedCheck*>& listed, std::string& why) {
    std::string line;
    std::vector<std::string> cells;
    for (const PayColumnSpec& spec : specs) {
        std::string value = fieldValue(spec, format, check, listed, why);
        if (format.fixedWidth) {
            line += fitted(std::move(value), spec, check, why);
            continue;
        }
        // The formula guard is kept to free text. On a negative amount it would put an apostrophe
        // before the minus, and the figure would no longer read as a number.
        const bool text = spec.field == PayField::payee || spec.field == PayField::text;
        cells.push_back(text ? csvTextCell(value) : csvCell(value));
    }
    if (!format.fixedWidth) {
        line = csvLine(cells);
        line.resize(line.size() - 2);  // csvLine's CR LF, for the format's own line end
    }
    return line + format.lineEnd;
}

}  // namespace

// Tests a format before any check is written. Check records may not hold sums, header and trailer
// records may not hold the fields of a check, and in a fixed-width file the widths must be
// positive, because fitted converts them to an unsigned size.
Result<void> checkPositivePay(const PositivePayFormat& format) {
    if (format.columns.empty()) return fail("a record needs at least one field");
    auto check = [&](const std::vector<PayColumnSpec>& specs, bool ofCheck, const char* what) -> std::string {
        for (const PayColumnSpec& s : specs) {
            const bool checkField = s.field == PayField::check || s.field == PayField::date ||
                                    s.field == PayField::amount || s.field == PayField::payee ||
                                    s.field == PayField::indicator;
            const bool sumField = s.field == PayField::count || s.field == PayField::total;
            if ((ofCheck && sumField) || (!ofCheck && checkField))
                return std::string("the ") + what + " has no field '" + std::string(payFieldName(s.field)) + "'";
            if (format.fixedWidth && s.width <= 0)
                return std::string("each field of the ") + what + " needs a width in a fixed-width file";
        }
        return {};
    };
    if (std::string why = check(format.columns, true, "check record"); !why.empty()) return fail(why);
    if (std::string why = check(format.headerRecord, false, "header record"); !why.empty()) return fail(why);
    if (std::string why = check(format.trailerRecord, false, "trailer record"); !why.empty()) return fail(why);
    // Formats a default date merely to find an unknown letter in the format; the date it yields is
    // not used.
    if (Result<std::string> date = formattedDate({}, format.dateFormat); !date) return fail(date.error());
    return {};
}

// Settles the list of checks first, since the header record may already need its count and total,
// then writes header, checks and trailer in that order.
Result<std::string> positivePayText(const std::vector<IssuedCheck>& checks, const PositivePayFormat& format) {
    std::string why;  // the first field refused
    // Without an indicator a void record would read as an issue: a voided
    // check is then left out, and the bank refuses it when it comes.
    std::vector<const IssuedCheck*> listed;
    const bool indicator = hasIndicator(format);
    // With an indicator column, void entries and issues voided since are both listed, and the
    // indicator tells the bank which is which. The list holds pointers into the caller's vector,
    // valid while this call runs.
    for (const IssuedCheck& c : checks)
        if (indicator || (!c.isVoid && !c.voidedSince)) listed.push_back(&c);
    std::string t;
    // Column names are written for delimited files alone; a fixed-width file skips them even when
    // the flag is set.
    if (format.header && !format.fixedWidth) {
        std::vector<std::string> names;
        for (const PayColumnSpec& c : format.columns) names.emplace_back(payFieldName(c.field));
        t += csvLine(names);
        // Drops the CR LF of csvLine so that the format's own line end can follow.
        t.resize(t.size() - 2);
        t += format.lineEnd;
    }
    if (!format.headerRecord.empty()) t += record(format.headerRecord, format, nullptr, listed, why);
    for (const IssuedCheck* c : listed) t += record(format.columns, format, c, listed, why);
    if (!format.trailerRecord.empty()) t += record(format.trailerRecord, format, nullptr, listed, why);
    // Tested after the whole text is built, so one bad field yields an error and no partial file.
    if (!why.empty()) return fail(why);
    return t;
}

}  // namespace draftpen
