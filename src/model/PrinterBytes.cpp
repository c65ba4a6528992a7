#include "model/PrinterBytes.hpp"

#include <algorithm>

#include "model/NumberText.hpp"

namespace draftpen {

void PrinterBytes::send(std::string_view bytes) {
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        bytes_.push_back(c);
        if (b == 13) {
            bytes_.push_back('\n');
            printerColumn = 0;
        } else if (b >= 32) {
            ++printerColumn;
        }
    }
}

void PrinterBytes::sendLine(std::string_view text) {
    send(text);
    send("\r");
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

unsigned char layoutByte(double value) {
    return static_cast<unsigned char>(std::clamp<long long>(roundWhole(value), 0, 255));
}

}  // namespace draftpen
