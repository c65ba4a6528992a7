#include "print/makePrintTarget.hpp"

#include "print/CupsTarget.hpp"
#include "print/PortTarget.hpp"
#include "print/SheetTarget.hpp"

namespace draftpen {

std::unique_ptr<PrintTarget> makePrintTarget(const ProgramSettings& settings, Platform& platform) {
    if (!settings.printsJobs()) return std::make_unique<PortTarget>(platform, settings.paperFeed());
    // LPT1 takes each check as it always did; a queue takes a sheet of forms at a time.
    if (settings.paper.checksPerSheet > 1)
        return std::make_unique<SheetTarget>(platform, settings.printer, settings.paper);
    return std::make_unique<CupsTarget>(platform, settings.printer, settings.paper, settings.paperFeed());
}

PrintTarget& printTarget(Program& p) {
    if (!p.target) p.target = makePrintTarget(p.settings, p.platform);
    return *p.target;
}

}  // namespace draftpen
