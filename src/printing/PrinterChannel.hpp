#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Platform.hpp"

namespace draftpen {

// The user gave up on output that the printer was not taking.
class PrintingStopped : public PlatformError {
public:
    PrintingStopped() : PlatformError("printing stopped while the printer took nothing") {}
};

// The printer as the program drives it: every carriage return goes out with
// its line feed, and the print head's column is tracked for the whole run.
// A printer that takes nothing is waited for with the keyboard watched.
class PrinterChannel {
public:
    using Clock = std::function<std::chrono::milliseconds()>;
    // Without a clock, a port that takes nothing has failed at once: for
    // ports that always take everything, such as a string.
    explicit PrinterChannel(PrinterPort& port, Clock clock = nullptr) : port_(port), clock_(std::move(clock)) {}
    // The platform's printer, timed by the platform's clock.
    explicit PrinterChannel(Platform& platform)
        : PrinterChannel(platform.printer(), [&platform] { return platform.now(); }) {}

    // Sends bytes as they are, each CR followed by LF. Throws PlatformError,
    // PrintingStopped when `whileWaiting` gave up on them.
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

    // Asked about every `waitSlice` while the printer takes nothing; true
    // gives up: the rest of the bytes still go out if the printer takes
    // them within `finishTime`, then PrintingStopped is thrown.
    std::function<bool()> whileWaiting;

    // A printer that takes no byte for this long has failed.
    static constexpr std::chrono::milliseconds printerTimeout{10000};
    static constexpr std::chrono::milliseconds waitSlice{50};
    static constexpr std::chrono::milliseconds finishTime{200};

private:
    PrinterPort& port_;
    Clock clock_;
};

// A layout value sent as one byte: rounded and held to 0..255.
unsigned char layoutByte(double value);

}  // namespace draftpen
