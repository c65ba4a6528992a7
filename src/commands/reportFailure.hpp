#pragma once

#include <string_view>

#include "commands/Program.hpp"

namespace draftpen {

// A command that failed ends here: a beep, the register screen again, and
// one line on row 24 saying what failed and why, until the next key.
void reportFailure(Program& p, std::string_view line);

}  // namespace draftpen
