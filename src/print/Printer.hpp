#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "program/Program.hpp"
#include "model/PrinterBytes.hpp"
#include "platform/Platform.hpp"

namespace draftpen {

// The user gave up on output that the printer was not taking.
class PrintingStopped : public PlatformError {
public:
    PrintingStopped() : PlatformError("printing stopped while the printer took nothing", "given up with ESC") {}
};

// How a printer that takes nothing is waited for.
struct PrinterWait {
    // The time now; without a clock, a port that takes nothing has failed at
    // once (for ports that always take everything, such as a string).
    std::function<std::chrono::milliseconds()> clock;
    // Asked every waitSlice while the printer takes nothing; true gives up:
    // the rest of the piece still goes out if the printer takes it within
    // finishTime, then PrintingStopped is thrown.
    std::function<bool()> giveUp;

    // A printer that takes no byte for this long has failed.
    // The same rule a pipe or a device read by R)etrieve is waited by.
    static constexpr std::chrono::milliseconds printerTimeout = ReadWait::silence;
    static constexpr std::chrono::milliseconds waitSlice = ReadWait::slice;
    static constexpr std::chrono::milliseconds finishTime{200};
};

// Hands the built bytes to the port piece by piece; `head` follows every
// byte the port takes, so after a failure it is where the printer stopped.
// Throws PlatformError, and PrintingStopped when `wait` gave up.
// `taken`, where given, counts the bytes the port took.
void sendPieces(PrinterPort& port, const PrinterBytes& out, PrintHead& head, const PrinterWait& wait,
                std::uint64_t* taken = nullptr);

// Waits until the port has taken the job ended by its last flush whole
// (a spooler, its ticket), by the printer's rule: nothing for
// printerTimeout fails, and giving up throws PrintingStopped at once.
void awaitJobTaken(PrinterPort& port, const PrinterWait& wait);

// Begins a check or a listing, which `job` describes. A printer that takes
// pages starts each on a fresh sheet, the head at line 1, column 1; on
// continuous forms the head stays where the last one left it.
void beginPrinting(Program& p, const JobTicket& job);

// Sends to the run's printer: its port, the platform's clock, and ESC while
// the printer takes nothing gives up; the head is the run's. On a failure
// or when the user gave up the port is let go before the throw. For a CUPS
// printer the bytes are kept for the job endPrinting sends.
void sendToPrinter(Program& p, const PrinterBytes& out);

// Ends a check or a listing: the printer port is let go, and the job
// waited for until a spooler serving it has taken it whole; or the job,
// laid on the settings' paper as a PDF and named by its title, goes to the
// CUPS printer, which has accepted it when this returns (ESC gives up on a
// silent server). Throws PlatformError.
PagesAccepted endPrinting(Program& p);

// What row 24 says of a job the printer took and holds as it is stopped
// ("Check 1001 waits in Office, which is stopped"), or nothing.
std::optional<std::string> heldJobLine(const Program& p, const PagesAccepted& accepted, std::string_view what);

}  // namespace draftpen
