#pragma once

#include "program/Program.hpp"

namespace draftpen {

// Z)eroOut: on a "Y", every amount of the register becomes 0; texts stay.
void zeroOut(Program& p);

}  // namespace draftpen
