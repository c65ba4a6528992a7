#pragma once

#include "commands/Program.hpp"

namespace draftpen {

// S)ave: the register to a file named by the user, over any file of that
// name. A save that fails beeps; the old file and the register stay.
void saveRegister(Program& p);

// R)etrieve: the register from a file named by the user. A file that
// cannot be read, or ends early, beeps and keeps what was read until then;
// the window stays where it was.
void retrieveRegister(Program& p);

}  // namespace draftpen
