#pragma once

// The program's way to a printer that takes pages: the job drawn and sent
// through the paper module in a child of the program where the program
// runs one thread, so that the program keeps none of the module's memory.

#include <string>

#include "base/Result.hpp"
#include "platform/Platform.hpp"

namespace draftpen {

Result<PagesAccepted> printPagesApart(const std::string& destination, const PageJob& job);

}  // namespace draftpen
