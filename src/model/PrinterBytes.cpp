/*
 * Builds printer output in one buffer; each adding call ends in append, which keeps the head and
 * the piece ends in step with the bytes.
 */
#include "model/PrinterBytes.hpp"

#include <algorithm>

#include "model/NumberText.hpp"

namespace draftpen {

void PrinterBytes::append(std::string_view bytes) {
    if (bytes.empty()) return;
    const std::size_t from = bytes_.size();
    for (char c : bytes) {
        bytes_.push_back(c);
        if (c == '\r') bytes_.push_back('\n');
    }
    // Fed from the buffer, not the argument, so the added line feeds move the head too.
    head.take(std::string_view(bytes_).substr(from));
    ends_.push_back(bytes_.size());
}

void PrinterBytes::appendLine(std::string_view text) {
    std::string line(text);
    line.push_back('\r');
    append(line);
}

void PrinterBytes::moveToColumn(double column) {
    if (head.needsNewLine(column)) append("\r");
    // Read after any CR: for column 10 with the head at 12, the CR resets it to 0 and 9 blanks
    // follow.
    const long long blanks = PrintHead::targetOf(column) - head.printerColumn();
    if (blanks > 0) append(std::string(static_cast<std::size_t>(blanks), ' '));
}

void PrinterBytes::lineFeeds(double count) {
    const long long n = std::clamp<long long>(roundWhole(count), 0, 32767);
    if (n > 0) append(std::string(static_cast<std::size_t>(n), '\n'));
}

// The views point into bytes_, so a later append can invalidate them.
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
