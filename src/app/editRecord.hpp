#pragma once

#include "program/Program.hpp"

namespace draftpen {

// E)dit: the four fields of the highlighted record, in place on its row.
void editRecord(Program& p);

}  // namespace draftpen
