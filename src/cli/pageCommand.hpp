#pragma once

#include <string>
#include <vector>

#include "cli/Subcommands.hpp"

namespace draftpen {

// draftpen page [OPTION]... [FILE]: the paper a printer byte stream makes,
// as text, PDF or PNG. Returns the exit status: 0 done, 1 input unreadable
// or output unwritable; throws UsageError.
int pageCommand(const CommandLine& line, CommandContext& context);

}  // namespace draftpen
