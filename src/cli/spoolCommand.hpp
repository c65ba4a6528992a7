#pragma once

#include "cli/Subcommands.hpp"
#include "spool/SpoolRequest.hpp"

namespace draftpen {

// The request the arguments make over the settings file on `disk`; throws
// UsageError, and SettingsError for the file.
SpoolRequest spoolRequestFrom(const CommandLine& line, Disk& disk);

// draftpen spool [OPTION]...: serves LPT1 in the current directory until
// INT, TERM or HUP. Returns the exit status; throws UsageError.
int spoolCommand(const CommandLine& line, CommandContext& context);

}  // namespace draftpen
