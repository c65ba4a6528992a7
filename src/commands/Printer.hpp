#pragma once

#include "commands/Program.hpp"
#include "model/PrinterBytes.hpp"

namespace draftpen {

// Sends built bytes to the printer. The head stands where they leave it
// only once the printer took them all; a printer that refuses a byte
// throws PlatformError and leaves the column where it was.
void print(Program& p, const PrinterBytes& out);

// Ends a check or a listing: the printer port is let go.
void endPrinting(Program& p);

}  // namespace draftpen
