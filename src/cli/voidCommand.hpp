#pragma once

#include "cli/Subcommands.hpp"

namespace draftpen {

// draftpen void [OPTION]... NUMBER: adds a void line for check NUMBER, as
// the journal last has it printed, to the journal. Returns the exit status:
// 0 done, 1 the journal unreadable or the check not one to void; throws
// UsageError.
int voidCommand(const CommandLine& line, CommandContext& context);

}  // namespace draftpen
