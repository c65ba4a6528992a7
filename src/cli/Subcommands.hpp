#pragma once

// The program's subcommands (draftpen page, sample, spool, ...) as one list,
// one way in, one reader of their arguments, one wording of a usage error.

#include <span>
#include <string>
#include <vector>

#include "cli/Subcommand.hpp"

namespace draftpen {

// Every subcommand, in the order the help lists them.
std::span<const Subcommand> subcommands();

// draftpen ARGS, the arguments after the program's name: a subcommand,
// --help or --version, or the register program with its options (none
// given is the register program too). Returns the exit status.
int runCommandLine(const std::vector<std::string>& args, CommandContext& context);

// The options of the register program itself: the printer and its paper.
std::span<const OptionSpec> programOptions();
// The exit statuses of the register program.
std::span<const ExitStatus> programExitStatuses();

// The help of one subcommand: usage, summary, every option.
std::string subcommandHelp(const Subcommand& command);

}  // namespace draftpen
