#pragma once

#include "cli/Subcommand.hpp"
#include "spool/SpoolRequest.hpp"

namespace draftpen {

// The request the arguments make over the settings file on `disk`; throws
// UsageError, and SettingsError for the file.
SpoolRequest spoolRequestFrom(const CommandLine& line, Disk& disk);

}  // namespace draftpen
