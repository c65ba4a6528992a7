#pragma once

#include <string>
#include <vector>

#include "platform/CommandIo.hpp"

namespace draftpen {

// draftpen page [options] [FILE]: the paper a printer byte stream makes, as
// text, PDF or PNG. `args` are the arguments after "page". Returns the exit
// status: 0 done, 1 input unreadable or output unwritable, 2 a usage error.
int runPageCommand(const std::vector<std::string>& args, CommandIo& io);

// The usage line of the page command, with its line end.
extern const char* const pageUsage;

}  // namespace draftpen
