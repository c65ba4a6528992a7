#pragma once

#include <string>

namespace draftpen {

// The temporary files of a save in progress, noted where a signal handler
// can still remove them when the program is ended in the middle of a save.
namespace temporaryFiles {

// Notes a path before the file is made; the slot to forget it by, or -1
// when no slot is free or the path is too long to note.
int note(const std::string& path);
void forget(int slot);
// Removes every noted file. Async-signal-safe.
void removeAll();

}  // namespace temporaryFiles

// The signals that end the program (INT, TERM, HUP, QUIT) and the crash
// signals (SEGV, ABRT, BUS, FPE): each removes a save's temporary files,
// calls `restore` (it puts the terminal back; may be null), and then takes
// the signal's default action, so a crash still dumps its core.
void installExitSignals(void (*restore)());

}  // namespace draftpen
