#pragma once

// Comma-separated text as RFC 4180 has it: cells with a comma, a quote or
// a line end in double quotes, quotes doubled, lines ended by CR LF.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace draftpen {

// One cell as a line holds it.
std::string csvCell(std::string_view text);
// A text cell guarded against a spreadsheet's formulas: one that begins
// with =, +, -, @, a tab or a CR gets a "'" in front, which the spreadsheet
// shows as text; so does one that begins with "'", so that the guard is
// taken off again without doubt (csvUnguarded).
std::string csvTextCell(std::string_view text);
std::string csvUnguarded(std::string_view cell);

// The cells joined by commas, then CR LF.
std::string csvLine(const std::vector<std::string>& cells);

struct CsvRow {
    std::size_t line = 0;  // the line of the text it begins on, from 1
    std::vector<std::string> cells;
};

struct CsvRead {
    std::vector<CsvRow> rows;  // lines with nothing on them are no rows
    std::string error;         // "line N: what is wrong"; the rows before it are kept
};

// Reads the text a row at a time, so that a reader that wants only so many
// rows holds no more than one: CR LF, LF or CR alone ends a line, a byte
// order mark at the start is passed over, a quoted cell may hold line ends.
class CsvReader {
public:
    // Cells are parted by `separator`: a comma, or the ';' of a table whose
    // numbers have a decimal comma.
    explicit CsvReader(std::string_view text, char separator = ',');
    // The next row; false at the end of the text or at a fault, said in error().
    bool next(CsvRow& row);
    const std::string& error() const { return error_; }

private:
    std::string_view text_;
    char separator_;
    std::size_t at_ = 0, line_ = 1;
    std::string error_;
};

// The separator a table's header line uses: ';' where it has more of them
// than commas outside quotes (a spreadsheet's export where the decimal mark
// is a comma), else ','.
char headerSeparator(std::string_view text);

// Reads the whole text, as CsvReader does.
CsvRead readCsv(std::string_view text);

}  // namespace draftpen
