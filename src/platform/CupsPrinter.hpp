#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/Platform.hpp"

namespace draftpen {

// The PWG media name of a page size: the standard one where the size is
// one ("na_letter_8.5x11in", "iso_a4_210x297mm"), else a custom size
// ("custom_8.5x5in_8.5x5in"). Empty for a size that is not one.
std::string cupsMediaName(double widthIn, double heightIn);

// A CUPS destination: a queue of the print server libcups finds
// (CUPS_SERVER, client.conf, else the local scheduler), or a printer's own
// ipp:// or ipps:// URI. Each job goes as one PDF at its own paper size,
// never scaled, so a queue whose default paper differs still prints the
// page where it belongs.
class CupsPrinter {
public:
    // The longest a job may take, from the connection to the server's
    // answer, so an unreachable, stalled or trickling server fails and never hangs.
    static constexpr std::chrono::milliseconds defaultTimeout{5000};

    explicit CupsPrinter(std::string destination, std::chrono::milliseconds timeout = defaultTimeout)
            : destination_(std::move(destination)), timeout_(timeout) {}

    // Sends the job and returns what the server said of it once it has
    // accepted it, or fails with a one-line reason: the printer does not
    // exist, is not accepting jobs, cannot be reached or did not take the
    // job within the time limit, refused the job, or the user gave up
    // (job.giveUp, asked while the server is silent).
    Result<PagesAccepted> print(const PageJob& job) const;

    const std::string& destination() const { return destination_; }

private:
    std::string destination_;            // a queue name or a printer URI
    std::chrono::milliseconds timeout_;  // see defaultTimeout
};

}  // namespace draftpen
