// The paper backend where it is linked in (the tests, the benchmarks):
// always there, nothing to load or let go.
#include "render/PaperBackend.hpp"

namespace draftpen {

PaperHold::PaperHold() : backend_(&linkedPaperBackend()) {}
PaperHold::~PaperHold() = default;

}  // namespace draftpen
