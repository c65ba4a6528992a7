#pragma once

#include "commands/Program.hpp"
#include "commands/printChecks.hpp"

namespace draftpen {

// Adds the check on offer to the journal the settings name, if any: one
// line in one synced append, marked failed when its printing failed part
// way. Throws PlatformError when the journal cannot be written.
void journalCheck(Program& p, const CheckRun& run, bool failed);

}  // namespace draftpen
