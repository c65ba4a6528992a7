#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/PrintHead.hpp"

namespace draftpen {

// Bytes for the printer as the program builds them: every carriage return
// goes with its line feed, and the print head is followed from where it
// stood when the bytes began. Nothing reaches a printer here; the command
// that built the bytes sends them, piece by piece as they were built, and
// follows the head through what the printer took.
class PrinterBytes {
public:
    explicit PrinterBytes(const PrintHead& start = PrintHead()) : head(start) {}

    // Bytes as they are, each CR followed by LF.
    void append(std::string_view bytes);
    // A text and a line end.
    void appendLine(std::string_view text);
    // Moves the head to a 1-based column; a column left of the head starts
    // a new line first, which is why some fields get an extra line.
    void moveToColumn(double column);
    // `count` line feeds, rounded, as many as a 16-bit count holds: none
    // when negative, at most 32767.
    void lineFeeds(double count);

    const std::string& bytes() const { return bytes_; }
    // The bytes of each call above in turn, as the printer is handed them.
    std::vector<std::string_view> pieces() const;

    // Where the head stands once every byte is printed.
    PrintHead head;

private:
    std::string bytes_;              // everything built so far, in order
    std::vector<std::size_t> ends_;  // where each piece of bytes_ ends
};

// A layout value sent as one byte: rounded and held to 0..255.
unsigned char layoutByte(double value);

}  // namespace draftpen
