#pragma once

#include "print/CheckRun.hpp"
#include "program/Program.hpp"

namespace draftpen {

// C)hecks: asks for a range and the check details, then offers each record
// of the range with a paid amount for printing.
void printChecks(Program& p);

// Sends one check and its stub to the printer; throws PlatformError. On a
// sheet of several forms the check goes on the next form, and the sheet to
// the printer once its last form is taken.
void printCheck(Program& p, CheckRun& run);

}  // namespace draftpen
