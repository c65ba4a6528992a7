#pragma once

#include "program/Program.hpp"

namespace draftpen {

// The title screen and the loading steps, ending with the register screen.
void startUp(Program& p);

}  // namespace draftpen
