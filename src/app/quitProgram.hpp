#pragma once

#include "program/Program.hpp"

namespace draftpen {

// Q)uit: asks, and on "Y" clears the screen and ends the run.
void quitProgram(Program& p);

}  // namespace draftpen
