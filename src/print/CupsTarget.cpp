#include "print/CupsTarget.hpp"

#include <utility>

#include "render/PaperBackend.hpp"

namespace draftpen {

void CupsTarget::beginJob(const JobTicket& ticket) {
    bytes_.clear();
    title_ = ticket.title;
    startNextJob();
}

void CupsTarget::send(const PrinterBytes& out) {
    bytes_ += out.bytes();
    head_.take(out.bytes());
}

JobEnd CupsTarget::endJob() { return printDocument(std::exchange(bytes_, {}), title_); }

JobEnd CupsTarget::printDocument(const std::string& job, const std::string& title) {
    const PaperOptions& paper = paper_;
    // Drawn where the job is sent, so that a printer sending from a process
    // of its own loads the renderer there and not in the program.
    auto draw = [&job, &paper]() -> Result<std::string> {
        const PaperHold renderer;
        Result<std::string> pdf = renderer ? renderer->renderPdf(job, paper, {}) : fail(renderer.failure());
        if (!pdf) return fail("the page could not be drawn");
        return pdf;
    };
    Platform& platform = platform_;
    const Result<PagesAccepted> sent = platform.printPages(
        destination_,
        {{}, title, paper.widthIn, paper.heightIn, [&platform] { return escapeWaiting(platform); }, draw});
    if (!sent) throw PlatformError(sent.error());
    const PagesAccepted& accepted = *sent;
    JobEnd end;
    end.serverJob = accepted.id;
    if (accepted.printerStopped) end.heldBy = destination_;
    return end;
}

}  // namespace draftpen
