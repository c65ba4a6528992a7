/*
 * Words what became of a finished job, giving nothing when no printer holds it or it has no
 * number.
 */
#include "print/PrintTarget.hpp"

namespace draftpen {

std::optional<std::string> JobEnd::heldLine(std::string_view what, bool several) const {
    if (heldBy.empty()) return std::nullopt;
    return std::string(what) + (several ? " wait in " : " waits in ") + heldBy + ", which is stopped";
}

std::string JobEnd::jobDetail() const { return serverJob > 0 ? "job " + std::to_string(serverJob) : ""; }

}  // namespace draftpen
