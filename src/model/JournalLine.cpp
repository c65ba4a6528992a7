#include "model/JournalLine.hpp"

#include <array>
#include <optional>

#include "model/CsvText.hpp"

namespace draftpen {
namespace {

// The columns in the order written; `text`: a cell a spreadsheet must not run.
struct Column {
    std::string_view name;
    // A pointer to member lets one loop reach each text field, for writing as well as for reading.
    std::string JournalEntry::*cell;
    bool text;
};
// The order here fixes the order written, while the reader goes by name. Changing a text flag
// affects journals already written: cells guarded under the old flag would keep their apostrophe,
// or unguarded ones lose a leading one.
constexpr std::array<Column, 11> columns{{
    {"printed at", &JournalEntry::printedAt, false},
    {"check", &JournalEntry::checkNumber, false},
    {"check date", &JournalEntry::checkDate, true},
    {"date", &JournalEntry::date, false},
    {"pay to", &JournalEntry::payTo, true},
    {"for", &JournalEntry::forReference, true},
    {"amount", &JournalEntry::amount, false},
    {"balance", &JournalEntry::balance, false},
    {"register file", &JournalEntry::registerFile, true},
    {"record", &JournalEntry::record, false},
    {"printer", &JournalEntry::printer, true},
}};
constexpr std::string_view statusColumn = "status";

struct StatusName {
    std::string_view word;
    CheckStatus status;
};
// "failed" is what journals said of a spoiled form before the other words came.
constexpr std::array<StatusName, 5> statusNames{{{"printed", CheckStatus::printed},
                                                 {"spoiled", CheckStatus::spoiled},
                                                 {"refused", CheckStatus::refused},
                                                 {"void", CheckStatus::voided},
                                                 {"failed", CheckStatus::spoiled}}};

// A check number is digits, nothing else: the exports write it as it is.
bool isCheckNumber(std::string_view cell) {
    return !cell.empty() && cell.find_first_not_of("0123456789") == std::string_view::npos;
}

// A cell as a message quotes it, on one line.
std::string quoted(std::string_view cell) {
    std::string t(cell);
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return "'" + t + "'";
}

}  // namespace

std::string_view statusWord(CheckStatus status) {
    for (const StatusName& s : statusNames)
        if (s.status == status) return s.word;
    return "printed";
}

std::string journalHeader() {
    std::vector<std::string> cells;
    cells.reserve(std::size(columns) + 1);
    for (const Column& c : columns) cells.emplace_back(c.name);
    cells.emplace_back(statusColumn);
    return csvLine(cells);
}

std::string journalLine(const JournalEntry& entry) {
    std::vector<std::string> cells;
    cells.reserve(std::size(columns) + 1);
    for (const Column& c : columns) cells.push_back(c.text ? csvTextCell(entry.*c.cell) : csvCell(entry.*c.cell));
    std::string status(statusWord(entry.status));
    if (!entry.statusDetail.empty()) status.append(": ").append(entry.statusDetail);
    cells.push_back(csvCell(status));
    return csvLine(cells);
}

JournalRead readJournal(std::string_view text) {
    JournalRead read;
    CsvRead csv = readCsv(text);
    if (csv.rows.empty()) {
        read.error = csv.error;
        return read;
    }
    // Where each column stands in the header; a journal lacking one is no journal.
    const CsvRow& header = csv.rows.front();
    std::array<std::size_t, columns.size() + 1> at{};
    for (std::size_t k = 0; k <= columns.size(); ++k) {
        const std::string_view name = k < columns.size() ? columns[k].name : statusColumn;
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < header.cells.size(); ++i)
            if (header.cells[i] == name) found = i;
        if (!found) {
            read.error = "line " + std::to_string(header.line) + ": no column '" + std::string(name) + "'";
            return read;
        }
        at[k] = *found;
    }
    for (std::size_t r = 1; r < csv.rows.size(); ++r) {
        const CsvRow& row = csv.rows[r];
        const std::string line = "line " + std::to_string(row.line);
        // A line a crash cut short has too few cells, or ends in part of
        // its status; one glued to the next (before appends began on a
        // fresh line) has too many. Each is named and passed over.
        if (row.cells.size() != header.cells.size()) {
            read.torn.push_back(line + ": a torn line (" + std::to_string(row.cells.size()) +
                                " cells where the header has " + std::to_string(header.cells.size()) + ")");
            continue;
        }
        JournalEntry e;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const std::string& cell = row.cells[at[k]];
            e.*columns[k].cell = columns[k].text ? csvUnguarded(cell) : cell;
        }
        const std::string& status = row.cells[at[columns.size()]];
        const std::size_t colon = status.find(':');
        const std::string_view word = std::string_view(status).substr(0, colon);
        const StatusName* known = nullptr;
        for (const StatusName& s : statusNames)
            if (s.word == word) known = &s;
        if (!known) {
            // A crash mid-write leaves part of a word; one with details
            // after the colon is whole up to there.
            bool torn = colon == std::string::npos;
            if (torn) {
                torn = false;
                for (const StatusName& s : statusNames) torn = torn || s.word.starts_with(status);
            }
            if (torn) {
                read.torn.push_back(
                    std::string(line).append(": a torn line (its status is '").append(status).append("')"));
                continue;
            }
            read.error = std::string(line)
                             .append(": status '")
                             .append(status)
                             .append("' is none of printed, spoiled, refused, void");
            return read;
        }
        if (!isCheckNumber(e.checkNumber)) {
            read.error = line + ": the check " + quoted(e.checkNumber) + " is no check number, only digits are";
            return read;
        }
        e.status = known->status;
        if (colon != std::string::npos) {
            std::string_view detail = std::string_view(status).substr(colon + 1);
            if (detail.starts_with(' ')) detail.remove_prefix(1);
            e.statusDetail = std::string(detail);
        }
        read.entries.push_back(std::move(e));
    }
    read.error = csv.error;
    return read;
}

}  // namespace draftpen
