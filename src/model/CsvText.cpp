/*
 * Writes and reads comma-separated text. On the way out a cell is guarded if need be, then quoted,
 * then joined by csvLine, which adds no quotes itself and so needs finished cells. readCsv undoes
 * the quoting only; taking the guard off is left to its caller, who knows which columns carry one.
 */
#include "model/CsvText.hpp"

namespace draftpen {

std::string csvCell(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string cell = "\"";
    for (char c : text) {
        // With the outer quotes, a "b" becomes "a ""b""".
        if (c == '"') cell += '"';
        cell += c;
    }
    return cell += '"';
}

std::string csvTextCell(std::string_view text) {
    if (!text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos)
        return csvCell(std::string("'").append(text));  // appended: GCC -O3 warns falsely on "x" + string
    return csvCell(text);
}

std::string csvUnguarded(std::string_view cell) {
    // One apostrophe comes off at most: 'abc was written as ''abc and returns as 'abc.
    if (cell.starts_with('\'')) cell.remove_prefix(1);
    return std::string(cell);
}

std::string csvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += ',';
        line += cells[i];
    }
    return line += "\r\n";
}

CsvRead readCsv(std::string_view text) {
    CsvRead read;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t line = 1, i = 0;
    while (i < text.size()) {
        CsvRow row{line, {}};
        std::string cell;
        for (;;) {
            if (i < text.size() && text[i] == '"') {
                const std::size_t opened = line;
                ++i;
                for (;;) {
                    // The error names the line the quote opened on, since the text may have run on
                    // for many lines; the unfinished row is dropped.
                    if (i >= text.size()) {
                        read.error = "line " + std::to_string(opened) + ": a quoted cell is never closed";
                        return read;
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        // Two quotes together stand for one in the text; a single one closes the
                        // cell.
                        if (i < text.size() && text[i] == '"') {
                            cell += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    cell += c;
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    read.error = "line " + std::to_string(line) + ": text after a quoted cell";
                    return read;
                }
            }
            // A CR without an LF after it stays in the cell, as does a quote that is not at the
            // cell's start.
            while (i < text.size() && text[i] != ',' && text[i] != '\n' &&
                   !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                cell += text[i++];
            row.cells.push_back(std::move(cell));
            cell.clear();
            if (i >= text.size()) break;
            if (text[i] == ',') {
                // A comma promises another cell, so "a," at the end of the text gives two cells,
                // the second empty.
                ++i;
                continue;
            }
            i += text[i] == '\r' ? 2 : 1;
            ++line;
            break;
        }
        if (!(row.cells.size() == 1 && row.cells[0].empty())) read.rows.push_back(std::move(row));
    }
    return read;
}

}  // namespace draftpen
