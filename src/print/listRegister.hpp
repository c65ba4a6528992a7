#pragma once

#include "program/Program.hpp"

namespace draftpen {

// L)ist: prints the register from record 1 to a chosen last record, with the
// totals of all 72; ESC between lines stops it.
void listRegister(Program& p);

}  // namespace draftpen
