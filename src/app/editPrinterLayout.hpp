#pragma once

#include "program/Program.hpp"

namespace draftpen {

// I)nstall: shows the printer layout as 18 numbered items, changes the ones
// the user picks (at once, for the rest of the run), offers to write the
// printer layout file, and returns with the register screen drawn afresh. A file
// that cannot be written is said on row 24; the edited layout stays.
void editPrinterLayout(Program& p);

}  // namespace draftpen
