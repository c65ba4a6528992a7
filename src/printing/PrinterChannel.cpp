#include "printing/PrinterChannel.hpp"

#include <algorithm>

#include "register/NumberText.hpp"

namespace draftpen {

void PrinterChannel::send(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 8);
    int column = printerColumn;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(c);
        if (b == 13) {
            out.push_back('\n');
            column = 0;
        } else if (b >= 32) {
            ++column;
        }
    }
    port_.send(out);
    printerColumn = column;
    bytesSent += out.size();
}

void PrinterChannel::sendLine(std::string_view text) {
    std::string line(text);
    line.push_back('\r');
    send(line);
}

void PrinterChannel::moveToColumn(double column) {
    const long long n = roundWhole(column);
    long long target = 0;
    if (n > 255)
        target = (n - 1) % 255;
    else if (n > 1)
        target = n - 1;
    if (target < printerColumn) send("\r");
    if (target > printerColumn) send(std::string(static_cast<std::size_t>(target - printerColumn), ' '));
}

void PrinterChannel::lineFeeds(double count) {
    const long long n = std::clamp<long long>(roundWhole(count), 0, 32767);
    if (n > 0) send(std::string(static_cast<std::size_t>(n), '\n'));
}

unsigned char layoutByte(double value) {
    return static_cast<unsigned char>(std::clamp<long long>(roundWhole(value), 0, 255));
}

}  // namespace draftpen
