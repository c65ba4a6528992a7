#pragma once

#include "cli/Subcommands.hpp"

namespace draftpen {

// draftpen import [OPTION]... BILLS.CSV NEW.REG: a register file made from
// a table of bills, written as S)ave writes one. Returns the exit status:
// 0 done, 1 a refused table or a file that cannot be read or written;
// throws UsageError.
int importCommand(const CommandLine& line, CommandContext& context);

}  // namespace draftpen
