/*
 * Feeds built bytes to a printer port one DeviceWait::slice at a time, so that the clock and the
 * user's wish to stop are looked at between slices. A job runs beginJob, then send as often as
 * there are pieces, then endJob. beginJob zeroes taken_, send raises it through sendPieces, and
 * formSpoiled reads it after a failure. Error results from the port turn into PlatformError here.
 */
#include "print/PortTarget.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace draftpen {
namespace {

// One piece, waited for as long as the printer is taking bytes.
void sendPiece(PrinterPort& port, std::string_view piece, PrintHead& head, const DeviceWait& wait,
               std::uint64_t* taken) {
    using std::chrono::milliseconds;
    std::string_view rest = piece;
    milliseconds lastTaken = wait.clock ? wait.clock() : milliseconds{0};
    std::optional<milliseconds> stopAt;  // set once the user gave up
    while (!rest.empty()) {
        const Result<std::size_t> sent = port.send(rest, DeviceWait::slice);
        if (!sent) throw PlatformError(sent.error());
        // Capped, as remove_prefix past the end of the view is undefined.
        const std::size_t n = std::min(*sent, rest.size());
        // Read after the send, so the time spent waiting inside it counts as silence.
        const milliseconds now = wait.clock ? wait.clock() : lastTaken;
        head.take(rest.substr(0, n));
        rest.remove_prefix(n);
        if (taken) *taken += n;
        // Any byte taken restarts the silence, and giveUp is asked only after a slice that took
        // nothing.
        if (n > 0) {
            lastTaken = now;
            continue;
        }
        if (!wait.clock) throw PlatformError("the printer took nothing");
        if (stopAt) {
            if (now >= *stopAt) throw PrintingStopped();
        } else if (wait.giveUp && wait.giveUp()) {
            stopAt = now + DeviceWait::finishTime;
        } else if (now - lastTaken >= DeviceWait::silence) {
            throw PlatformError("the printer took nothing for " + std::to_string(DeviceWait::silence.count() / 1000) +
                                " seconds");
        }
    }
    // The piece went out whole after the user gave up; throwing here keeps the pieces after it
    // from being sent.
    if (stopAt) throw PrintingStopped();
}

}  // namespace

void sendPieces(PrinterPort& port, const PrinterBytes& out, PrintHead& head, const DeviceWait& wait,
                std::uint64_t* taken) {
    for (std::string_view piece : out.pieces()) sendPiece(port, piece, head, wait, taken);
}

void awaitJobTaken(PrinterPort& port, const DeviceWait& wait) {
    const std::chrono::milliseconds since = wait.clock ? wait.clock() : std::chrono::milliseconds{0};
    for (;;) {
        // Asked before the clock is looked at, so a job already taken returns even without one.
        // `since` never moves, so the silence bounds the whole wait.
        const Result<bool> taken = port.jobTaken(DeviceWait::slice);
        if (!taken) throw PlatformError(taken.error());
        if (*taken) return;
        if (!wait.clock) throw PlatformError("the printer did not take the job");
        if (wait.giveUp && wait.giveUp()) throw PrintingStopped();
        if (wait.clock() - since >= DeviceWait::silence)
            throw PlatformError("the spooler did not take the job within " +
                                std::to_string(DeviceWait::silence.count() / 1000) + " seconds");
    }
}

DeviceWait PortTarget::wait() const {
    // The lambdas hold the platform and not `this`, so the wait depends only on the platform
    // staying alive.
    Platform& platform = platform_;
    return {[&platform] { return platform.now(); }, [&platform] { return escapeWaiting(platform); }};
}

void PortTarget::beginJob(const JobTicket& ticket) {
    // Zeroed before describeJob, so that if it throws, formSpoiled does not answer for the job
    // before.
    taken_ = 0;
    platform_.printer().describeJob(ticket);
    startNextJob();
}

void PortTarget::send(const PrinterBytes& out) {
    PrinterPort& port = platform_.printer();
    try {
        sendPieces(port, out, head_, wait(), &taken_);
    } catch (const PlatformError&) {
        // Failed or given up: the port is let go here, so the rest of this
        // job and whatever is printed next never reach the printer as one job.
        (void)port.abandonJob();  // the failure said is the first one
        throw;
    }
}

JobEnd PortTarget::endJob() {
    PrinterPort& port = platform_.printer();
    // The flush must come first: awaitJobTaken waits for the job that the last flush ended.
    if (const Result<void> flushed = port.flush(); !flushed) throw PlatformError(flushed.error());
    awaitJobTaken(port, wait());
    JobEnd end;
    end.spooled = port.jobSpooled();
    return end;
}

bool PortTarget::formSpoiled() const { return taken_ > 0 && !platform_.printer().jobSpooled(); }

}  // namespace draftpen
