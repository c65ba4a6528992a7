/*
 * Turns a check journal into QIF, ledger entries or a Positive Pay file, or a register file into
 * CSV. exportCommand settles the usage questions it can before it opens the input, then reads,
 * converts and writes the result in one piece. A journal passes through readJournal, issuedChecks
 * and journalExport; a register passes through readRegisterFile and registerCsv. Mistakes in the
 * options are thrown as UsageError, while trouble with the input or output is said on standard
 * error and returns 1.
 */
#include "cli/Subcommand.hpp"

#include <optional>

#include "model/CsvText.hpp"
#include "model/JournalExport.hpp"
#include "model/JournalLine.hpp"
#include "model/NumberText.hpp"
#include "model/RegisterFile.hpp"
#include "platform/Cp437.hpp"

namespace draftpen {
namespace {

// Starts the messages this command writes itself; a UsageError is thrown without it, because
// runCommandLine puts the command's name in front.
constexpr const char* prefix = "draftpen export: ";

// The input's bytes, or nullopt with the reason said.
std::optional<std::string> readOperand(CommandIo& io, const std::string& name) {
    Input in = io.readInput(name);
    const std::string shown = name == "-" ? std::string("standard input") : name;
    switch (in.fault) {
    // The bytes are a member of `in`, which a plain return would copy; the move spares copying a
    // large file.
    case Input::Fault::none: return std::move(in.bytes);
    case Input::Fault::unreadable: io.error(prefix + std::string("cannot read ") + shown + ": " + in.why + "\n"); break;
    case Input::Fault::namedPipe:
        io.error(prefix + name + " is a named pipe; export reads files, or standard input as -\n");
        break;
    case Input::Fault::tooLarge: io.error(prefix + std::string("cannot read ") + shown + ": it is too large\n"); break;
    }
    // The reason has been said by now, so the caller has only to return 1.
    return std::nullopt;
}

std::optional<CalendarDate> dateOption(const CommandLine& line, std::string_view name) {
    const std::optional<std::string> given = line.value(name);
    // An option not given and a date that cannot be read are kept apart: the first is an open end
    // of the range, the second throws.
    if (!given) return std::nullopt;
    const std::optional<CalendarDate> d = readIsoDate(*given);
    if (!d) throw UsageError("--" + std::string(name) + " needs a date as YYYY-MM-DD, not '" + *given + "'");
    return d;
}

// An amount as the register shows it, to the cent: "0.50", "-12.00",
// "1234.50"; one beyond the cents as its figures read.
std::string amountCell(Money m) {
    // Must come before cents(): an amount beyond the cents is written from its figures instead.
    if (m.beyond()) return moneyText(m);
    const std::int64_t c = m.cents();
    // Negating in unsigned arithmetic gives the right magnitude even for the lowest 64-bit value,
    // whose signed negation would overflow.
    const std::uint64_t magnitude = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    const auto cents = static_cast<unsigned>(magnitude % 100);
    // The sign is written on its own because the whole part may be zero: -50 cents is "-" then "0"
    // then ".50", and the quotient alone would lose the minus.
    std::string cell = c < 0 ? "-" : "";
    cell.append(std::to_string(magnitude / 100)).append(".");
    // Two digits are written even below ten cents: 1205 gives 12, then '0' and '5', so "12.05".
    cell += static_cast<char>('0' + cents / 10);
    cell += static_cast<char>('0' + cents % 10);
    return cell;
}
std::string amountCell(float x) { return amountCell(Money::of(x)); }

// A name of nothing but padding counts as empty, while a single amount other than zero is enough
// to keep the record.
bool hasAnything(const RegisterRecord& r) {
    return !withoutPadding(r.payTo).empty() || !withoutPadding(r.forReference).empty() || r.due != 0 || r.paid != 0;
}

// The register as CSV: a row for each record with anything in it, then the
// beginning balance, the totals and the ending balance, named in the record column.
std::string registerCsv(const CheckRegister& reg) {
    std::string t = csvLine({"record", "pay to", "for", "due", "paid", "balance"});
    // Records count from 1, and a skipped one keeps its number: with record 2 blank the rows are 1
    // and 3. The import puts rows back by that number.
    for (int n = 1; n <= CheckRegister::recordCount; ++n) {
        const RegisterRecord& r = reg.record(n);
        if (!hasAnything(r)) continue;
        // Padding goes first, then the code page's bytes become UTF-8, and csvTextCell makes the
        // cell last; readBills undoes these steps in reverse.
        t += csvLine({std::to_string(n), csvTextCell(cp437::toUtf8(withoutPadding(r.payTo))),
                      csvTextCell(cp437::toUtf8(withoutPadding(r.forReference))), amountCell(r.due), amountCell(r.paid),
                      amountCell(r.balance())});
    }
    const RegisterTotals& sum = reg.totals();
    // The import knows these three labels by their wording: it takes the beginning balance from
    // the balance column and skips the other two. Rename one here and readBills would refuse the
    // row as no record number.
    t += csvLine({"beginning balance", "", "", "", "", amountCell(reg.beginningBalance())});
    t += csvLine({"totals", "", "", amountCell(sum.due), amountCell(sum.paid), amountCell(sum.balance)});
    t += csvLine({"ending balance", "", "", "", "", amountCell(sum.ending)});
    return t;
}

// What the options ask of a journal's checks, or why the checks are refused.
Result<std::string> journalExport(const CommandLine& line, const std::vector<IssuedCheck>& checks,
                                  const ProgramSettings& settings) {
    // Relies on exportCommand having found exactly one kind and handled --csv itself, so what is
    // neither QIF nor ledger is Positive Pay.
    if (line.has("qif") || line.has("ledger")) {
        BookAccounts accounts;
        if (const auto a = line.value("account")) accounts.bank = *a;
        if (const auto a = line.value("expense-account")) accounts.expense = *a;
        // Both names are checked whether they were given or are the defaults, and for QIF as well
        // as for ledger.
        for (const std::string* name : {&accounts.bank, &accounts.expense})
            if (const Result<void> ok = checkLedgerAccount(*name); !ok) throw UsageError(ok.error().reason);
        if (line.has("qif")) return qifText(checks, settings.dateOrder, accounts);
        const std::string commodity = line.value("commodity").value_or("$");
        if (const Result<void> ok = checkCommodity(commodity); !ok)
            throw UsageError("--commodity: " + ok.error().reason);
        return ledgerText(checks, accounts, commodity);
    }
    // Starts from a copy of the layout in the settings; the options then replace single fields,
    // and the whole is checked once they are all in.
    PositivePayFormat format = settings.bankLayout();
    if (const auto account = line.value("account-number")) format.accountNumber = *account;
    if (format.accountNumber.empty())
        throw UsageError("--positive-pay needs --account-number, or account-number in [positive-pay]");
    if (const auto routing = line.value("routing-number")) format.routingNumber = *routing;
    if (const auto columns = line.value("columns")) {
        // Asked before the list is parsed, so a fixed-width layout is named as the obstacle even
        // when the list has mistakes of its own.
        if (format.fixedWidth) throw UsageError("--columns goes with a CSV layout; a fixed-width one has its widths");
        Result<std::vector<PayColumnSpec>> listed = payColumns(*columns);
        if (!listed) throw UsageError("--columns: " + listed.error().reason);
        format.columns = std::move(*listed);
    }
    if (const auto f = line.value("date-format")) format.dateFormat = *f;
    // A trial run on a default date, its text thrown away: a bad format becomes a usage error
    // here, whatever the checks hold.
    if (const Result<std::string> date = formattedDate({}, format.dateFormat); !date)
        throw UsageError("--date-format: " + date.error().reason);
    // The option can switch the header on but not off; without it the settings file decides.
    if (line.has("header")) format.header = true;
    if (const Result<void> ok = checkPositivePay(format); !ok) throw UsageError(ok.error().reason);
    return positivePayText(checks, format);
}

// A spreadsheet that guesses the encoding reads UTF-8 by this mark.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

int exportCommand(const CommandLine& line, CommandContext& context) {
    CommandIo& io = context.io;
    int kinds = 0;
    // Counts kinds, not occurrences: no kind gives 0, --qif with --csv gives 2, and both are
    // refused.
    for (const char* kind : {"qif", "ledger", "positive-pay", "csv"}) kinds += line.has(kind) ? 1 : 0;
    if (kinds != 1) throw UsageError("one of --qif, --ledger, --positive-pay and --csv");
    if (line.operands.size() != 1) throw UsageError("one journal, or one register file with --csv");
    const std::string& input = line.operands.front();
    if (input.empty()) throw UsageError("an empty file name");
    // Without --output the result goes to standard output; an empty name given outright is refused
    // below instead of being taken for that.
    const std::string output = line.value("output").value_or("-");
    if (output.empty()) throw UsageError("--output needs a file name");
    // Read for every kind of export, so a line of draftpen.toml that cannot be used stops even
    // --csv, before the input is opened.
    const ProgramSettings settings = settingsFrom(line, context.disk);
    const std::optional<CalendarDate> from = dateOption(line, "from"), to = dateOption(line, "to");
    // The mark is three bytes at the start of the file, which would shift the first line of a
    // fixed-width layout.
    if (line.has("bom") && !line.has("csv") && !(line.has("positive-pay") && !settings.bankLayout().fixedWidth))
        throw UsageError("--bom goes with a CSV file: --csv, or --positive-pay in CSV");

    // The whole export is gathered here before anything is written, so a failure on the way leaves
    // the output untouched.
    std::string result;
    if (line.has("csv")) {
        // The rows of a register carry no date for these to choose by.
        if (from || to) throw UsageError("--from and --to go with a journal, not --csv");
        const std::optional<std::string> bytes = readOperand(io, input);
        if (!bytes) return 1;
        CheckRegister reg;
        if (const Result<void> read = readRegisterFile(*bytes, reg); !read) {
            io.error(prefix + input + " " + read.error().reason + ": it is no whole register file\n");
            return 1;
        }
        result = registerCsv(reg);
    } else {
        const std::optional<std::string> bytes = readOperand(io, input);
        if (!bytes) return 1;
        const JournalRead journal = readJournal(*bytes);
        // Torn lines are reported but do not stop the export, and alone they leave the status at
        // 0; an error in the journal, checked next, ends it.
        for (const std::string& torn : journal.torn)
            io.error(std::string(prefix).append(input).append(" ").append(torn).append(", passed over\n"));
        if (!journal.error.empty()) {
            io.error(prefix + input + " " + journal.error + "\n");
            return 1;
        }
        // An end of the range that was not given is passed as nullopt.
        const IssuedChecks issued = issuedChecks(journal.entries, from, to);
        if (!issued.error.empty()) {
            io.error(prefix + input + ": " + issued.error + "\n");
            return 1;
        }
        // Two ways to fail: options that do not fit throw past this line and end in status 2,
        // while a check that cannot be written comes back as a failure and status 1.
        Result<std::string> made = journalExport(line, issued.checks, settings);
        if (!made) {
            io.error(prefix + input + ": " + made.error().reason + "\n");
            return 1;
        }
        result = std::move(*made);
        // Said only once the export has been made, as a notice: the check is in it under its
        // printing date, and the status does not change.
        for (const IssuedCheck& c : issued.checks)
            if (c.datedByPrinting)
                io.error(std::string(prefix) + "check " + c.number + ": the date '" + c.checkDate +
                         "' reads as no date; " + isoDate(c.date) + ", the day it was printed, stands for it\n");
    }
    // Put in last, so that it stands before the header line as well.
    if (line.has("bom")) result.insert(0, byteOrderMark);
    if (const Result<void> written = io.writeOutput(output, result); !written) {
        io.error(prefix + std::string("cannot write ") + (output == "-" ? std::string("standard output") : output) +
                 ": " + written.error().reason + "\n");
        return 1;
    }
    return 0;
}

}  // namespace

const Subcommand& exportSubcommand() {
    // Filled by position, so the values must follow the order of Subcommand's fields, ending with
    // the function to run.
    static const Subcommand entry = {
        "export",
        "FILE",
        "a check journal for the books or the bank; a register as CSV",
        "Writes the checks of the journal FILE (made with --journal) that were printed,\n"
        "and not voided since, as QIF or as ledger entries; or for the bank a Positive\n"
        "Pay file of those printed and, with an indicator field, those void, in the\n"
        "layout [positive-pay] of draftpen.toml describes. A check the spooler's\n"
        "command refused is in none. With --csv, FILE is a register file and each of\n"
        "its records with anything in it is a row, then the beginning balance and\n"
        "the totals.",
        {
            {"qif", 0, "", "QIF (!Account, !Type:Bank), for GnuCash, KMyMoney"},
            {"ledger", 0, "", "ledger and hledger journal entries"},
            {"positive-pay", 0, "", "the bank's file of issued and void checks"},
            {"csv", 0, "", "the register file FILE as CSV"},
            {"output", 'o', "FILE", "write to FILE, not standard output"},
            {"from", 0, "DATE", "only checks dated DATE (YYYY-MM-DD) or later"},
            {"to", 0, "DATE", "only checks dated DATE or earlier"},
            {"account", 0, "NAME", "QIF, ledger: the bank's account (Assets:Checking)"},
            {"expense-account", 0, "NAME", "QIF, ledger: what they paid (Expenses:Bills)"},
            {"commodity", 0, "SYM", "ledger: the amounts' commodity (default $)"},
            {"account-number", 0, "N", "positive pay: the bank account's number"},
            {"routing-number", 0, "N", "positive pay: the bank's routing number"},
            {"columns", 0, "LIST",
             "CSV positive pay: its fields, in order (default\n"
             "account,check,date,amount,payee; or indicator,\n"
             "routing)"},
            {"date-format", 0, "FMT", "positive pay: %Y, %y, %m, %d (default %m/%d/%Y)"},
            {"header", 0, "", "CSV positive pay: the column names first"},
            {"bom", 0, "", "CSV: a UTF-8 byte-order mark first (spreadsheets)"},
            {"date-order", 0, "MDY", "QIF dates as mdy (MM/DD/YYYY, the default) or dmy"},
        },
        {{0, "The export was written."},
         {1,
          "FILE cannot be read, is a named pipe or too large, is no whole register file (--csv), holds a "
          "line that is no journal line or a check with no date or amount to export, or a value wider than its "
          "field of the Positive Pay layout; or the output cannot be written."},
         {2,
          "A usage error (no kind of export or more than one, not one FILE, a date that is no date), or a "
          "line of draftpen.toml that cannot be used."}},
        exportCommand};
    return entry;
}

}  // namespace draftpen
