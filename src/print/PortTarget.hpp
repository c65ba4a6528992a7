#pragma once

#include <cstdint>
#include <string>

#include "print/PrintTarget.hpp"

namespace draftpen {

// Hands the built bytes to the port piece by piece; `head` follows every
// byte the port takes, so after a failure it is where the printer stopped.
// A printer that takes nothing for DeviceWait::silence has failed. Throws
// PlatformError, and PrintingStopped when `wait` gave up. `taken`, where
// given, counts the bytes the port took.
void sendPieces(PrinterPort& port, const PrinterBytes& out, PrintHead& head, const DeviceWait& wait,
                std::uint64_t* taken = nullptr);

// Waits until the port has taken the job ended by its last flush whole
// (a spooler, its ticket), by the printer's rule: nothing for
// DeviceWait::silence fails, and giving up throws PrintingStopped at once.
void awaitJobTaken(PrinterPort& port, const DeviceWait& wait);

// The platform's printer port, LPT1: a file, a device, a pipe, or a
// spooler's pipe that gets each job's ticket. Bytes go out as they are
// sent, timed by the platform's clock, ESC giving up while the printer
// takes nothing; on a failure or when the user gave up the port is let go
// before the throw, so the rest of the job never reaches the printer as
// part of the next.
class PortTarget : public PrintTarget {
public:
    PortTarget(Platform& platform, PaperFeed feed) : PrintTarget(feed), platform_(platform) {}

    const std::string& name() const override { return name_; }
    void beginJob(const JobTicket& ticket) override;
    void send(const PrinterBytes& out) override;
    // The port is let go, and the job waited for until a spooler serving
    // it has taken it whole.
    JobEnd endJob() override;
    bool mayBeSpooled() const override { return true; }
    bool formSpoiled() const override;

private:
    DeviceWait wait() const;
    Platform& platform_;
    const std::string name_{parallelPortName};
    std::uint64_t taken_ = 0;  // of the job being printed, the bytes the port has taken
};

}  // namespace draftpen
