#include "model/PrinterLayout.hpp"

#include "model/FileFormat.hpp"
#include "model/NumberText.hpp"

namespace draftpen {
namespace {

// The settings reader's blanks; a line feed is no blank here but a line end.
bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void PrinterLayout::loadFieldNames() {
    for (int i = 1; i <= fieldCount; ++i) names_[slot(i)] = std::string(layoutFields[slot(i)].name);
}

void PrinterLayout::setDefaults() {
    for (int i = 1; i <= fieldCount; ++i) {
        tab(i) = layoutFields[slot(i)].tab;
        feeds(i) = layoutFields[slot(i)].feeds;
    }
    for (std::size_t j = 0; j < defaultControlCodes.size(); ++j) codes_[j] = defaultControlCodes[j];
}

std::vector<float> readPrinterLayoutFile(std::string_view bytes) {
    const std::string_view data = fileData(bytes);
    std::vector<float> values;
    std::size_t i = 0;
    while (values.size() < static_cast<std::size_t>(PrinterLayout::valueCount)) {
        // Line ends before an item are passed over like blanks.
        while (i < data.size() && (isSpaceOrTab(data[i]) || data[i] == '\r' || data[i] == '\n')) ++i;
        if (i >= data.size()) break;
        const std::size_t start = i;
        // A lone LF ends a line too, so a file edited elsewhere still reads.
        while (i < data.size() && !isSpaceOrTab(data[i]) && data[i] != ',' && data[i] != '\r' && data[i] != '\n') ++i;
        const NumberScan scan = scanNumber(data.substr(start, i - start));
        if (scan.overflow) break;
        values.push_back(scan.value);
        // The item's end: blanks, then at most one comma or one line end.
        while (i < data.size() && isSpaceOrTab(data[i])) ++i;
        i = passItemEnd(data, i, true);
    }
    return values;
}

std::string printerLayoutFileBytes(const PrinterLayout& layout) {
    std::string out;
    out.reserve(fileRecordLength);
    for (int i = 1; i <= PrinterLayout::fieldCount; ++i) {
        appendFileNumber(out, layout.tab(i));
        out.push_back(',');
        appendFileNumber(out, layout.feeds(i));
        out += "\r\n";
    }
    for (int j = 1; j <= PrinterLayout::codeCount; ++j) {
        appendFileNumber(out, layout.controlCode(j));
        out += "\r\n";
    }
    endFileData(out);
    return out;
}

}  // namespace draftpen
