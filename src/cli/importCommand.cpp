/*
 * Builds a register file from a CSV table of bills. readBills matches the header's names to
 * columns, then places each row in a register held in memory, and Table turns the cells of the
 * current row into text or amounts. The first thing that does not fit throws Refusal, which names
 * the place and abandons the whole table. importCommand writes the file only after the last row
 * was read and the target name was found free or --replace was given, so a refused table leaves
 * the disk alone.
 */
#include "cli/Subcommand.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "model/CsvText.hpp"
#include "model/Money.hpp"
#include "model/NumberText.hpp"
#include "model/RegisterFile.hpp"
#include "platform/Cp437.hpp"
#include "platform/FileNames.hpp"
#include "screen/RegisterGeometry.hpp"

namespace draftpen {
namespace {

constexpr const char* prefix = "draftpen import: ";

// A table's cells refused: "FILE line N, column 'NAME': why".
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Makes header names and labels comparable: " Pay To " becomes "pay to". Spaces are the only
// characters trimmed.
std::string lowerTrimmed(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    std::string out(t);
    // Changes ASCII letters alone, without regard to locale, so the bytes of other UTF-8
    // characters pass through unharmed.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The columns a table may have, by header name; export --csv writes all of them.
enum Column { payTo, forReference, due, paid, record, balance, columnCount };
// Indexed by Column, so the names must stand in the order of the enum.
constexpr std::array<std::string_view, columnCount> columnNames{"pay to", "for", "due", "paid", "record", "balance"};
// The other names the usual tables give them.
struct OtherName {
    std::string_view name;
    Column column;
};
constexpr std::array<OtherName, 4> otherNames{
    {{"payee", payTo}, {"memo", forReference}, {"amount due", due}, {"amount paid", paid}}};
// Shown to the user when a header name is refused; it is written out by hand and has to follow
// changes to the two lists above.
constexpr std::string_view knownNames =
    "pay to (or payee), for (or memo), due (or amount due), paid (or amount paid), record, balance";

// The column a header cell names.
std::optional<Column> columnNamed(const std::string& name) {
    // Compares exactly, so the name must have been through lowerTrimmed already.
    for (int c = 0; c < columnCount; ++c)
        if (name == columnNames[static_cast<std::size_t>(c)]) return static_cast<Column>(c);
    for (const OtherName& other : otherNames)
        if (name == other.name) return other.column;
    return std::nullopt;
}

// True for empty text as well; a caller that needs a digit has to ask for one separately.
bool allDigits(std::string_view t) { return t.find_first_not_of("0123456789") == std::string_view::npos; }

// An amount as a spreadsheet writes it, made plain: "$1,234.50" and, with
// a decimal comma, "1.234,50" are "1234.50"; nullopt where its thousands
// are not grouped by threes.
std::optional<std::string> plainAmount(std::string_view t, char decimalMark) {
    // The two marks swap roles: where the comma is decimal, the point groups thousands.
    const char group = decimalMark == ',' ? '.' : ',';
    bool negative = t.starts_with('-');
    if (negative) t.remove_prefix(1);
    if (t.starts_with('$')) {
        t.remove_prefix(1);
        // The minus may stand on either side of the currency sign: "-$5" and "$-5" both give -5.
        // In "-$-5" the second minus is left in place and fails the digit test below.
        if (!negative && t.starts_with('-')) {
            negative = true;
            t.remove_prefix(1);
        }
    }
    std::size_t mark = t.find(decimalMark);
    // A point alone in a table of decimal commas is the decimal point.
    if (decimalMark == ',' && mark == std::string_view::npos && std::count(t.begin(), t.end(), '.') == 1) {
        const std::size_t point = t.find('.');
        // Three digits after the point mean thousands, any other count a fraction: "1.234" becomes
        // 1234, but "12.50" stays twelve and a half.
        if (t.size() - point - 1 != 3) mark = point;
    }
    const std::string_view whole = t.substr(0, mark);
    // With no decimal mark, `whole` has taken the entire text and the fraction is empty.
    const std::string_view fraction = mark == std::string_view::npos ? std::string_view{} : t.substr(mark + 1);
    std::string digits;
    std::size_t parts = 0;
    // Takes the whole part one group at a time. "1,234" passes as "1" and "234"; "12,34" fails
    // because a later group needs exactly three digits, and "1234,567" because the first may have
    // at most three. Without a group mark any length will do, so "1234" passes.
    for (std::string_view rest = whole;;) {
        const std::size_t at = rest.find(group);
        const std::string_view part = rest.substr(0, at);
        const bool grouped = at != std::string_view::npos || parts > 0;
        if (!allDigits(part) || (grouped && (part.empty() || part.size() > 3 || (parts > 0 && part.size() != 3))))
            return std::nullopt;
        digits.append(part);
        ++parts;
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    // Digits on one side of the mark are enough, as in ".5" or "5."; a lone mark or currency sign
    // has none and is refused.
    if (!allDigits(fraction) || (digits.empty() && fraction.empty())) return std::nullopt;
    // Built by appending: GCC -O3 warns falsely on "x" + string.
    std::string plain = negative ? "-" : "";
    plain.append(digits);
    // The mark goes back in as a point whichever one the table used, ready for scanNumber.
    if (mark != std::string_view::npos) plain.append(".").append(fraction);
    return plain;
}

// The header's findings stay fixed while `row` moves on with each line. It points at the loop
// variable of readBills and must be set before where() or cell() is called.
struct Table {
    std::string file;
    char decimalMark = '.';                                  // ',' in a table of ';' separated cells
    std::array<std::optional<std::size_t>, columnCount> at;  // where each column stands
    const CsvRow* row = nullptr;                             // the row being read

    std::string where(Column c) const {
        return file + " line " + std::to_string(row->line) + ", column '" + std::string(columnNames[c]) + "'";
    }
    // The cell of this row, empty where the column or the cell is missing.
    std::string cell(Column c) const {
        // A row may be shorter than the header, as when trailing empty cells are left off; its
        // missing cells read as empty.
        if (!at[c] || *at[c] >= row->cells.size()) return {};
        return row->cells[*at[c]];
    }
    std::string text(Column c, int width) const {
        // Converted before it is measured, because the width counts code page bytes: an "é" is two
        // bytes in UTF-8 but one in the register.
        const std::optional<std::string> held = cp437::fromUtf8(csvUnguarded(cell(c)));
        if (!held) throw Refusal(where(c) + ": a character the register's code page lacks");
        if (held->size() > static_cast<std::size_t>(width))
            throw Refusal(where(c) + ": " + std::to_string(held->size()) + " characters, the field holds " +
                          std::to_string(width));
        return *held;
    }
    // The amount a cell holds, as its text gives it; refused where the
    // register could not hold it to the cent.
    double number(Column c) const {
        // Kept whole for the messages, and because `t` is a view into it.
        const std::string given = cell(c);
        std::string_view t = given;
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        // A blank cell, or a column the table lacks, is an amount of zero.
        if (t.empty()) return 0;
        // A spreadsheet's currency sign, thousands and decimal comma.
        std::string plain(t);
        // Text with none of these marks goes to the scan as it stands; a point matters only where
        // the comma is the decimal mark.
        if (t.find('$') != std::string_view::npos || t.find(',') != std::string_view::npos ||
            (decimalMark == ',' && t.find('.') != std::string_view::npos)) {
            const std::optional<std::string> made = plainAmount(t, decimalMark);
            if (!made) throw Refusal(where(c) + ": '" + given + "' is no number");
            plain = *made;
        }
        const NumberScan scan = scanNumber(plain);
        // The scan has to reach the end of the text, so "12abc" is refused and not read as 12.
        if (!scan.digits || scan.overflow || scan.end != plain.size())
            throw Refusal(where(c) + ": '" + given + "' is no number");
        if (!holdsToTheCent(scan.wide))
            throw Refusal(where(c) + ": " + std::string(t) + " cannot be held to the cent (" + centLimits + ")");
        return scan.wide;
    }
};

// Reads the table into `reg` a row at a time, so that a table too long is
// refused at its first row too many; throws Refusal.
void readBills(const std::string& file, std::string_view bytes, CheckRegister& reg) {
    // A spreadsheet where the decimal mark is a comma parts its cells by ';'.
    const char separator = headerSeparator(bytes);
    CsvReader csv(bytes, separator);
    CsvRow header;
    // next() returns false both at the end of the input and on malformed CSV; error() tells the
    // two apart.
    if (!csv.next(header)) {
        if (!csv.error().empty()) throw Refusal(file + " " + csv.error());
        throw Refusal(file + ": no header line of pay to, for, due, paid");
    }
    // The separator settles the decimal mark for the whole table: cells parted by ';' have decimal
    // commas.
    Table t{file, separator == ';' ? ',' : '.', {}, nullptr};
    const std::string headerLine = file + " line " + std::to_string(header.line);
    for (std::size_t i = 0; i < header.cells.size(); ++i) {
        const std::string name = lowerTrimmed(header.cells[i]);
        if (name.empty()) continue;  // a blank cell names nothing: a spreadsheet's trailing comma
        const std::optional<Column> c = columnNamed(name);
        if (!c)
            throw Refusal(headerLine + ": no column is named '" + header.cells[i] + "'; the columns are " +
                          std::string(knownNames));
        // Other names count as the same column, so "payee" beside "pay to" is refused too.
        if (t.at[*c])
            throw Refusal(headerLine + ": '" + header.cells[i] + "' names the column " + std::string(columnNames[*c]) +
                          " a second time");
        t.at[*c] = i;
    }
    // A record number or balance alone makes no bill, so at least one of these four must be there.
    if (!t.at[payTo] && !t.at[forReference] && !t.at[due] && !t.at[paid])
        throw Refusal(headerLine + ": the header names none of pay to, for, due, paid");
    // One element more than there are records, so that a record number is its own index; element 0
    // stays unused.
    std::array<bool, CheckRegister::recordCount + 1> taken{};
    // The record for a row that gives no number: one past the row before it. After a row numbered
    // 5, an unnumbered one becomes 6.
    int next = 1;
    for (CsvRow row; csv.next(row);) {
        t.row = &row;
        int n = next;
        if (t.at[record]) {
            // The rows export --csv adds after the records.
            const std::string label = lowerTrimmed(t.cell(record));
            if (label == "beginning balance") {
                // This row takes up no record number, and `next` stays where it is.
                if (!reg.setBeginningBalance(t.number(balance)))
                    throw Refusal(t.where(balance) + ": the ending balance would pass what an amount holds");
                continue;
            }
            // Skipped without comparing their amounts, so the totals of an edited table need not
            // be corrected by hand.
            if (label == "totals" || label == "ending balance") continue;  // the register sums them itself
            if (!label.empty()) {
                const NumberScan scan = scanNumber(label);
                // "0", "73" and "7.5" are all refused. The range is tested before the cast, since
                // converting a float that does not fit an int is undefined behaviour.
                if (!scan.digits || scan.end != label.size() || scan.value < 1 ||
                    scan.value > CheckRegister::recordCount ||
                    scan.value != static_cast<float>(static_cast<int>(scan.value)))
                    throw Refusal(t.where(record) + ": '" + t.cell(record) + "' is no record number from 1 to 72");
                n = static_cast<int>(scan.value);
            }
        }
        // An unnumbered row reaches 73 after 72 plain rows, or directly after a row numbered 72;
        // without this it would index past `taken`.
        if (n > CheckRegister::recordCount)
            throw Refusal(file + " line " + std::to_string(t.row->line) + ": a row too many, a register holds 72");
        // Only a record column can lead here: without one the numbers just count upward.
        if (taken[static_cast<std::size_t>(n)])
            throw Refusal(t.where(record) + ": record " + std::to_string(n) + " is on an earlier line too");
        taken[static_cast<std::size_t>(n)] = true;
        next = n + 1;
        // The field widths come from the register's screen layout, so an imported text is no
        // longer than its field there.
        reg.setPayTo(n, t.text(payTo, registerScreen.payTo.width));
        reg.setForReference(n, t.text(forReference, registerScreen.forReference.width));
        const double dueAmount = t.number(due), paidAmount = t.number(paid);
        // Earlier rows and this row's texts are in `reg` by now; a refusal leaves it half filled,
        // and importCommand then drops it.
        if (!reg.setDue(n, dueAmount)) throw Refusal(t.where(due) + ": the totals would pass what an amount holds");
        if (!reg.setPaid(n, paidAmount)) throw Refusal(t.where(paid) + ": the totals would pass what an amount holds");
    }
    // The loop also ends on malformed CSV; without this test the rows up to that point would pass
    // for the whole table.
    if (!csv.error().empty()) throw Refusal(file + " " + csv.error());
}

int importCommand(const CommandLine& line, CommandContext& context) {
    CommandIo& io = context.io;
    if (line.operands.size() != 2) throw UsageError("a table of bills and the register file to make of it");
    const std::string& input = line.operands[0];
    const std::string& output = line.operands[1];
    if (input.empty() || output.empty()) throw UsageError("an empty file name");
    // The name typedFileName returns is the one looked for and written on disk, while messages
    // quote what was typed. "-" is refused because a register goes to a file, not to standard
    // output.
    const Result<std::string> name = typedFileName(output);
    if (!name || output == "-") throw UsageError("'" + output + "' cannot be a register file's name here");

    Input in = io.readInput(input);
    if (in.fault != Input::Fault::none) {
        const std::string why = in.fault == Input::Fault::namedPipe  ? "it is a named pipe"
                                : in.fault == Input::Fault::tooLarge ? "it is too large"
                                                                     : in.why;
        io.error(prefix + std::string("cannot read ") + (input == "-" ? std::string("standard input") : input) + ": " +
                 why + "\n");
        return 1;
    }
    CheckRegister reg;
    try {
        readBills(input == "-" ? "standard input" : input, in.bytes, reg);
    } catch (const Refusal& e) {
        io.error(std::string(prefix) + e.what() + "; nothing written\n");
        return 1;
    }
    Disk& disk = context.disk;
    // Returns 1 after its message, so that each failure below is reported and ended in one
    // statement.
    const auto notWritten = [&](const Failure& f) {
        io.error(prefix + output + " not written: " + f.reason + "\n");
        return 1;
    };
    // The listing is needed even with --replace: if it cannot be read, nothing is written.
    const Result<std::vector<std::string>> there = disk.listFiles();
    if (!there) return notWritten(there.error());
    if (!line.has("replace") && std::find(there->begin(), there->end(), *name) != there->end()) {
        io.error(prefix + output + " is there already; --replace writes over it\n");
        return 1;
    }
    if (const Result<void> written = disk.replaceFile(*name, registerFileBytes(reg)); !written)
        return notWritten(written.error());
    return 0;
}

}  // namespace

const Subcommand& importSubcommand() {
    static const Subcommand entry = {
        "import",
        "BILLS.CSV NEW.REG",
        "a register file made from a table of bills",
        "Makes the register file NEW.REG, as S)ave writes one, from the CSV table\n"
        "BILLS.CSV (- for standard input): a row for each bill, at most 72, in the\n"
        "columns its header line names pay to (or payee), for (or memo), due (or\n"
        "amount due) and paid (or amount paid); a column of any other name is refused.\n"
        "A cell that does not fit is refused with its line and column, and nothing is\n"
        "written.",
        {
            {"replace", 0, "", "write over NEW.REG if it is there"},
        },
        {{0, "NEW.REG was written."},
         {1,
          "BILLS.CSV cannot be read, a row or cell of it does not fit (nothing is written), NEW.REG is "
          "there already without --replace, or it cannot be written."},
         {2, "A usage error: not two files, or NEW.REG is no name a register file can have."}},
        importCommand};
    return entry;
}

}  // namespace draftpen
