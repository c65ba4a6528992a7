#pragma once

#include "cli/Subcommands.hpp"

namespace draftpen {

// draftpen export [OPTION]... FILE: the check journal FILE as QIF, ledger
// entries or a Positive Pay list, or with --csv the register file FILE as
// CSV. Returns the exit status: 0 done, 1 input unreadable or refused,
// output unwritable; throws UsageError.
int exportCommand(const CommandLine& line, CommandContext& context);

}  // namespace draftpen
