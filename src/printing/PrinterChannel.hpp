#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Platform.hpp"

namespace draftpen {

// The printer as the program drives it: every carriage return goes out with
// its line feed, and the print head's column is tracked for the whole run.
class PrinterChannel {
public:
    explicit PrinterChannel(PrinterPort& port) : port_(port) {}

    // Sends bytes as they are, each CR followed by LF. Throws PlatformError.
    void send(std::string_view bytes);
    // Sends a text and a line end.
    void sendLine(std::string_view text);
    // Moves the head to a 1-based column; a column left of the head starts
    // a new line first, which is why some fields get an extra line.
    void moveToColumn(double column);
    // Sends `count` line feeds, rounded, as many as a 16-bit count holds:
    // none when negative, at most 32767.
    void lineFeeds(double count);
    void flush() { port_.flush(); }

    // 0 at start; bytes of 32 and up add 1, CR sets 0, other bytes leave it.
    int printerColumn = 0;
    // Bytes the port has taken, line feeds added after CRs included.
    std::size_t bytesSent = 0;

private:
    PrinterPort& port_;
};

// A layout value sent as one byte: rounded and held to 0..255.
unsigned char layoutByte(double value);

}  // namespace draftpen
