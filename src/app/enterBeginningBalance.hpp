#pragma once

#include "program/Program.hpp"

namespace draftpen {

// B)eginBal: the beginning bank balance, in place on the totals line.
void enterBeginningBalance(Program& p);

}  // namespace draftpen
