#include "print/PrintTarget.hpp"

namespace draftpen {

std::optional<std::string> JobEnd::heldLine(std::string_view what) const {
    if (heldBy.empty()) return std::nullopt;
    return std::string(what) + " waits in " + heldBy + ", which is stopped";
}

}  // namespace draftpen
