/*
 * Writes and reads comma-separated text. On the way out a cell is quoted where needed and csvLine
 * joins the finished cells. On the way in CsvReader steps through the text with a position and a
 * line number that last from one call to the next, and readCsv collects its rows until the end or
 * the first fault.
 */
#include "model/CsvText.hpp"

namespace draftpen {

std::string csvCell(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string cell = "\"";
    for (char c : text) {
        if (c == '"') cell += '"';
        cell += c;
    }
    return cell += '"';
}

std::string csvTextCell(std::string_view text) {
    // The guard goes on before csvCell quotes, so it stands inside the quotes: "=A1,B1" is written
    // as "'=A1,B1" with the double quotes around it.
    if (!text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos)
        return csvCell(std::string("'").append(text));  // appended: GCC -O3 warns falsely on "x" + string
    return csvCell(text);
}

std::string csvUnguarded(std::string_view cell) {
    // Takes off a single apostrophe, so a text that began with its own gets that one back.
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

CsvReader::CsvReader(std::string_view text, char separator) : text_(text), separator_(separator) {
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
}

char headerSeparator(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t commas = 0, semicolons = 0;
    bool quoted = false;
    for (const char c : text) {
        // A doubled quote inside a cell flips the state twice and leaves it as it was.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\r' || c == '\n') break;
        commas += c == ',' ? 1 : 0;
        semicolons += c == ';' ? 1 : 0;
    }
    // A tie, such as a header with one column and no separator, falls to the comma.
    return semicolons > commas ? ';' : ',';
}

bool CsvReader::next(CsvRow& row) {
    const std::string_view text = text_;
    const char sep = separator_;
    // References to the members, so that the next call goes on where this one stops.
    std::size_t& i = at_;
    std::size_t& line = line_;
    // The length of the line end at `k`, 0 where there is none.
    const auto lineEnd = [&text](std::size_t k) -> std::size_t {
        if (k >= text.size()) return 0;
        if (text[k] == '\n') return 1;
        if (text[k] == '\r') return k + 1 < text.size() && text[k + 1] == '\n' ? 2 : 1;
        return 0;
    };
    // Once error_ is set the loop is not entered again, and later calls keep returning false.
    while (error_.empty() && i < text.size()) {
        row = CsvRow{line, {}};
        std::string cell;
        for (;;) {
            if (i < text.size() && text[i] == '"') {
                const std::size_t opened = line;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        // Names the line where the quote opened, since the reader has by now run
                        // to the end of the text.
                        error_ = "line " + std::to_string(opened) + ": a quoted cell is never closed";
                        return false;
                    }
                    const char c = text[i];
                    if (c == '"') {
                        ++i;
                        // Two quotes in a row stand for one in the cell; a quote followed by
                        // anything else closes it.
                        if (i < text.size() && text[i] == '"') {
                            cell += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (const std::size_t end = lineEnd(i)) {
                        cell.append(text.substr(i, end));
                        i += end;
                        // The line end stays in the cell, but is counted so that later rows and
                        // faults name the right line.
                        ++line;
                        continue;
                    }
                    cell += c;
                    ++i;
                }
                if (i < text.size() && text[i] != sep && lineEnd(i) == 0) {
                    error_ = "line " + std::to_string(line) + ": text after a quoted cell";
                    return false;
                }
            }
            while (i < text.size() && text[i] != sep && lineEnd(i) == 0) cell += text[i++];
            row.cells.push_back(std::move(cell));
            cell.clear();
            // Checked after the cell is stored, so "a," at the end of the text gives two cells,
            // the second empty.
            if (i >= text.size()) break;
            if (text[i] == sep) {
                ++i;
                continue;
            }
            i += lineEnd(i);
            ++line;
            break;
        }
        // A blank line yields one empty cell and is passed over; a line of "," has two and is
        // returned.
        if (!(row.cells.size() == 1 && row.cells[0].empty())) return true;
    }
    return false;
}

CsvRead readCsv(std::string_view text) {
    CsvRead read;
    CsvReader reader(text);
    CsvRow row;
    while (reader.next(row)) read.rows.push_back(std::move(row));
    read.error = reader.error();
    return read;
}

}  // namespace draftpen
