#pragma once

#include <string>

#include "model/PaperPage.hpp"
#include "print/PrintTarget.hpp"

namespace draftpen {

// A CUPS queue, or a printer's ipp:// URI: each job's bytes are kept as
// they are sent, then laid on the settings' paper as a PDF named by the
// job's title and handed to the platform, which returns once the server
// has accepted it (ESC gives up on a silent server).
class CupsTarget : public PrintTarget {
public:
    CupsTarget(Platform& platform, std::string destination, PaperOptions paper, PaperFeed feed)
            : PrintTarget(feed), platform_(platform), destination_(std::move(destination)), paper_(paper) {}

    const std::string& name() const override { return destination_; }
    void beginJob(const JobTicket& ticket) override;
    void send(const PrinterBytes& out) override;
    JobEnd endJob() override;

protected:
    // Lays the bytes on the paper as a PDF titled so, and has the platform
    // send it. Throws PlatformError.
    JobEnd printDocument(const std::string& bytes, const std::string& title);

private:
    Platform& platform_;
    std::string destination_;  // the queue or URI, as the settings name it
    PaperOptions paper_;       // the sheet the job is laid on
    std::string title_;        // the job's name, its ticket's title
    std::string bytes_;        // what the job has been sent so far
};

}  // namespace draftpen
