#include "print/PrintTarget.hpp"

#include "print/CupsTarget.hpp"
#include "print/PortTarget.hpp"

namespace draftpen {

std::optional<std::string> JobEnd::heldLine(std::string_view what) const {
    if (heldBy.empty()) return std::nullopt;
    return std::string(what) + " waits in " + heldBy + ", which is stopped";
}

std::unique_ptr<PrintTarget> makePrintTarget(const ProgramSettings& settings, Platform& platform) {
    if (!settings.printsJobs()) return std::make_unique<PortTarget>(platform, settings.paperFeed());
    return std::make_unique<CupsTarget>(platform, settings.printer, settings.paper, settings.paperFeed());
}

PrintTarget& printTarget(Program& p) {
    if (!p.target) p.target = makePrintTarget(p.settings, p.platform);
    return *p.target;
}

}  // namespace draftpen
