#pragma once

#include "program/Program.hpp"

namespace draftpen {

// S)ave: the register to a file named by the user, over any file of that
// name. A save that fails beeps; the old file and the register stay.
void saveRegister(Program& p);

}  // namespace draftpen
