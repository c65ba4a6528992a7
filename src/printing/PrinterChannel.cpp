/*
 * Turns text, column moves and line feeds into bytes for the port, all through send. It counts the
 * head's column from the bytes the port really took, and moveToColumn relies on that count to
 * choose between padding with blanks and starting a new line.
 */
#include "printing/PrinterChannel.hpp"

#include <algorithm>
#include <optional>

#include "register/NumberText.hpp"

namespace draftpen {

void PrinterChannel::send(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 8);
    for (char c : bytes) {
        out.push_back(c);
        if (c == '\r') out.push_back('\n');
    }
    std::string_view rest = out;
    std::chrono::milliseconds lastTaken = clock_ ? clock_() : std::chrono::milliseconds{0};
    std::optional<std::chrono::milliseconds> stopAt;  // set once the user gave up
    while (!rest.empty()) {
        // The port may take only part, so the column, bytesSent and the rest advance by n alone.
        const std::size_t n = std::min(port_.send(rest, waitSlice), rest.size());
        const std::chrono::milliseconds now = clock_ ? clock_() : lastTaken;
        for (char c : rest.substr(0, n)) {
            const auto b = static_cast<unsigned char>(c);
            if (b == 13) printerColumn = 0;
            else if (b >= 32) ++printerColumn;
        }
        rest.remove_prefix(n);
        bytesSent += n;
        if (n > 0) {
            // Each byte taken restarts the timeout, so a slow printer that keeps moving never
            // fails.
            lastTaken = now;
            continue;
        }
        if (!clock_) throw PlatformError("the printer took nothing");
        if (stopAt) {
            if (now >= *stopAt) throw PrintingStopped();
        } else if (whileWaiting && whileWaiting()) {
            stopAt = now + finishTime;
        } else if (now - lastTaken >= printerTimeout) {
            throw PlatformError("the printer took nothing for " + std::to_string(printerTimeout.count() / 1000) +
                                " seconds");
        }
    }
    // Even when the last bytes got out in time, the caller must learn that the user gave up.
    if (stopAt) throw PrintingStopped();
}

void PrinterChannel::sendLine(std::string_view text) {
    std::string line(text);
    line.push_back('\r');
    send(line);
}

void PrinterChannel::moveToColumn(double column) {
    const long long n = roundWhole(column);
    long long target = 0;
    // The target counts from 0 and wraps past 255: column 300 gives 299 % 255 = 44 blanks from the
    // margin.
    if (n > 255)
        target = (n - 1) % 255;
    else if (n > 1)
        target = n - 1;
    // The CR sets printerColumn to 0, so the next test then pads from the margin.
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
