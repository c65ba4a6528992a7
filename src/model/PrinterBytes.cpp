#include "model/PrinterBytes.hpp"

#include <algorithm>

#include "model/NumberText.hpp"

namespace draftpen {

int columnAfter(int column, std::string_view bytes) {
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 13) column = 0;
        else if (b >= 32) ++column;
    }
    return column;
}

void PrinterBytes::send(std::string_view bytes) {
    if (bytes.empty()) return;
    for (char c : bytes) {
        bytes_.push_back(c);
        if (c == '\r') bytes_.push_back('\n');
    }
    printerColumn = columnAfter(printerColumn, bytes);
    ends_.push_back(bytes_.size());
}

void PrinterBytes::sendLine(std::string_view text) {
    std::string line(text);
    line.push_back('\r');
    send(line);
}

void PrinterBytes::moveToColumn(double column) {
    const long long n = roundWhole(column);
    long long target = 0;
    if (n > 255)
        target = (n - 1) % 255;
    else if (n > 1)
        target = n - 1;
    if (target < printerColumn) send("\r");
    if (target > printerColumn) send(std::string(static_cast<std::size_t>(target - printerColumn), ' '));
}

void PrinterBytes::lineFeeds(double count) {
    const long long n = std::clamp<long long>(roundWhole(count), 0, 32767);
    if (n > 0) send(std::string(static_cast<std::size_t>(n), '\n'));
}

std::vector<std::string_view> PrinterBytes::pieces() const {
    std::vector<std::string_view> all;
    std::size_t from = 0;
    for (std::size_t end : ends_) {
        all.push_back(std::string_view(bytes_).substr(from, end - from));
        from = end;
    }
    return all;
}

unsigned char layoutByte(double value) {
    return static_cast<unsigned char>(std::clamp<long long>(roundWhole(value), 0, 255));
}

}  // namespace draftpen
