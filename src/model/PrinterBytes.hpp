#pragma once

#include <string>
#include <string_view>

namespace draftpen {

// Bytes for the printer as the program builds them: every carriage return
// goes out with its line feed, and the print head's column is tracked from
// where the head stood when the bytes began. Nothing is sent here; the
// command that built the bytes sends them and then keeps `printerColumn`.
class PrinterBytes {
public:
    explicit PrinterBytes(int headColumn = 0) : printerColumn(headColumn) {}

    // Bytes as they are, each CR followed by LF.
    void send(std::string_view bytes);
    // A text and a line end.
    void sendLine(std::string_view text);
    // Moves the head to a 1-based column; a column left of the head starts
    // a new line first, which is why some fields get an extra line.
    void moveToColumn(double column);
    // `count` line feeds, rounded, as many as a 16-bit count holds: none
    // when negative, at most 32767.
    void lineFeeds(double count);

    const std::string& bytes() const { return bytes_; }

    // Where the head stands once the bytes are printed: bytes of 32 and up
    // add 1, CR sets 0, other bytes leave it.
    int printerColumn = 0;

private:
    std::string bytes_;  // everything built so far, in order
};

// A layout value sent as one byte: rounded and held to 0..255.
unsigned char layoutByte(double value);

}  // namespace draftpen
