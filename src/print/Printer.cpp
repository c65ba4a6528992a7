/*
 * Prints a check or listing in one of two ways, picked by settings.printsJobs(): bytes go to the
 * port as they come, or gather in p.pageJob and are drawn as a PDF when the job ends. Call
 * beginPrinting, then sendToPrinter as needed, then endPrinting; what they share lives in Program.
 * Each call reads the setting anew, so it must not change during a job.
 */
#include "print/Printer.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "render/PaperRender.hpp"

namespace draftpen {
namespace {

// One piece, waited for as long as the printer is taking bytes.
void sendPiece(PrinterPort& port, std::string_view piece, PrintHead& head, const PrinterWait& wait,
               std::uint64_t* taken) {
    using std::chrono::milliseconds;
    std::string_view rest = piece;
    milliseconds lastTaken = wait.clock ? wait.clock() : milliseconds{0};
    std::optional<milliseconds> stopAt;  // set once the user gave up
    while (!rest.empty()) {
        // Capped, as remove_prefix past the end of the view is undefined.
        const std::size_t n = std::min(port.send(rest, PrinterWait::waitSlice), rest.size());
        const milliseconds now = wait.clock ? wait.clock() : lastTaken;
        head.take(rest.substr(0, n));
        rest.remove_prefix(n);
        if (taken) *taken += n;
        if (n > 0) {
            lastTaken = now;
            continue;
        }
        if (!wait.clock) throw PlatformError("the printer took nothing");
        if (stopAt) {
            if (now >= *stopAt) throw PrintingStopped();
        } else if (wait.giveUp && wait.giveUp()) {
            // Giving up at 5000 ms sets 5200: a slice that took nothing and ends at 5200 or later
            // throws, while bytes still taken keep the loop going until the piece is whole.
            stopAt = now + PrinterWait::finishTime;
        } else if (now - lastTaken >= PrinterWait::printerTimeout) {
            throw PlatformError("the printer took nothing for " +
                                std::to_string(PrinterWait::printerTimeout.count() / 1000) + " seconds");
        }
    }
    // Even a piece finished in time ends in the throw, so the next piece is not begun.
    if (stopAt) throw PrintingStopped();
}

}  // namespace

void sendPieces(PrinterPort& port, const PrinterBytes& out, PrintHead& head, const PrinterWait& wait,
                std::uint64_t* taken) {
    for (std::string_view piece : out.pieces()) sendPiece(port, piece, head, wait, taken);
}

void awaitJobTaken(PrinterPort& port, const PrinterWait& wait) {
    // Taken once and never moved, so printerTimeout bounds the whole wait, unlike in sendPiece,
    // where each byte taken restarts it.
    const std::chrono::milliseconds since = wait.clock ? wait.clock() : std::chrono::milliseconds{0};
    while (!port.jobTaken(PrinterWait::waitSlice)) {
        if (!wait.clock) throw PlatformError("the printer did not take the job");
        if (wait.giveUp && wait.giveUp()) throw PrintingStopped();
        if (wait.clock() - since >= PrinterWait::printerTimeout)
            throw PlatformError("the spooler did not take the job within " +
                                std::to_string(PrinterWait::printerTimeout.count() / 1000) + " seconds");
    }
}

void beginPrinting(Program& p, const JobTicket& job) {
    // A job that failed before endPrinting may have left bytes here, which would otherwise be
    // drawn with this one.
    p.pageJob.clear();
    p.job = job;
    p.jobBytesTaken = 0;
    if (!p.settings.printsJobs()) p.platform.printer().describeJob(job);
    p.head = headForNextCheck(p.head, p.settings.paperFeed());
}

void sendToPrinter(Program& p, const PrinterBytes& out) {
    if (p.settings.printsJobs()) {
        // Nothing has reached a printer yet, so jobBytesTaken stays 0 on this way, though the head
        // moves on.
        p.pageJob += out.bytes();
        p.head.take(out.bytes());
        return;
    }
    Platform& platform = p.platform;
    const PrinterWait wait{[&platform] { return platform.now(); }, [&platform] { return escapeWaiting(platform); }};
    PrinterPort& port = platform.printer();
    try {
        sendPieces(port, out, p.head, wait, &p.jobBytesTaken);
    } catch (const PlatformError&) {
        // Failed or given up: the port is let go here, so the rest of this
        // job and whatever is printed next never reach the printer as one job.
        try {
            // A second failure is swallowed here, so that the rethrow below passes on the first
            // one, with its own type, such as PrintingStopped.
            port.abandonJob();
        } catch (const PlatformError&) {
        }
        throw;
    }
}

PagesAccepted endPrinting(Program& p) {
    Platform& platform = p.platform;
    if (!p.settings.printsJobs()) {
        PrinterPort& port = platform.printer();
        // Flushed first, as awaitJobTaken waits for the job that the last flush ended.
        port.flush();
        awaitJobTaken(port, {[&platform] { return platform.now(); }, [&platform] { return escapeWaiting(platform); }});
        return {};
    }
    const std::string job = std::move(p.pageJob);
    // A moved-from string may still hold anything, so it is emptied outright.
    p.pageJob.clear();
    const PaperOptions& paper = p.settings.paper;
    // Drawn where the job is sent, so that a printer sending from a process
    // of its own loads the renderer there and not in the program.
    auto draw = [&job, &paper] {
        // `job` and `paper` are held by reference, so this must run before endPrinting returns.
        // Drawing errors become PlatformError, the type that sendSheet catches.
        try {
            return renderPdf(job, paper);
        } catch (const std::exception& e) {
            throw PlatformError(e.what(), "the page could not be drawn");
        }
    };
    return platform.printPages(
        p.settings.printer,
        {{}, p.job.title, paper.widthIn, paper.heightIn, [&platform] { return escapeWaiting(platform); }, draw});
}

std::optional<std::string> heldJobLine(const Program& p, const PagesAccepted& accepted, std::string_view what) {
    if (!accepted.printerStopped) return std::nullopt;
    return std::string(what) + " waits in " + p.settings.printer + ", which is stopped";
}

}  // namespace draftpen
