#pragma once

#include "program/Program.hpp"

namespace draftpen {

// R)etrieve: the register from a file named by the user. A file that
// cannot be read, or ends early, beeps and keeps what was read until then;
// the window stays where it was.
void retrieveRegister(Program& p);

}  // namespace draftpen
