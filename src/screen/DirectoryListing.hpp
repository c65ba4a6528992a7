#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/Console.hpp"

namespace draftpen {

// One name as the listing shows it: an 8.3 name in 12 columns (name
// blank-filled to 8, a point or a blank, extension blank-filled to 3); any
// other name whole, blank-filled to fill the 13-column slots it takes.
std::string listingEntry(const std::string& name);

// The listing's screen lines, none longer than 80 columns: entries in
// 13-column slots, six to a line. A name too long for one line fills lines
// of its own. No names, no lines.
std::vector<std::string> directoryListingLines(const std::vector<std::string>& names);

// Clears the screen, lists the files of the disk and asks for a file name
// under them. A directory that cannot be listed shows nothing; the
// question still comes.
std::string askFileName(Console& console, std::string_view prompt);

}  // namespace draftpen
