#pragma once

#include <optional>
#include <string>

#include "program/Program.hpp"
#include "print/CheckRun.hpp"
#include "model/JournalLine.hpp"

namespace draftpen {

// The journal the settings name, spelled as the disk has it; nullopt when
// none is named. Throws PlatformError when the name cannot be spelled here.
std::optional<std::string> journalName(const Program& p);

// Now, as the journal keeps when a check was printed.
std::string journalTimestamp(Program& p);

// The check on offer as the journal keeps it, printed now, with `status`.
JournalEntry journalEntry(Program& p, const CheckRun& run, CheckStatus status);

// Adds an entry to the journal named `journal`: one line in one synced
// append. Throws PlatformError when the journal cannot be written.
void addToJournal(Program& p, const std::string& journal, const JournalEntry& entry);

// Adds the check on offer to the journal the settings name, if any: one
// line in one synced append. Throws PlatformError when the journal cannot
// be written.
void journalCheck(Program& p, const CheckRun& run, CheckStatus status, std::string detail = {});

// The journal's lines that say check `number` was printed, read from the
// journal the settings name; none when there is no journal or it cannot be
// read. The check preview warns of a number used before.
std::vector<JournalEntry> printedAs(Program& p, const std::string& number);

}  // namespace draftpen
