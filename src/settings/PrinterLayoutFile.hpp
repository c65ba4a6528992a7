#pragma once

#include "model/PrinterLayout.hpp"
#include "platform/Platform.hpp"

namespace draftpen {

// Reads the layout's numbers from the printer layout file. With no file, or one
// that cannot be read, the defaults apply; a file that holds fewer than 28
// good numbers keeps those it holds and takes defaults for the rest. Never
// throws and shows nothing.
void loadPrinterLayout(PrinterLayout& layout, Disk& disk);

// Replaces the printer layout file whole; when it cannot be written, the
// old file is kept.
Result<void> savePrinterLayout(const PrinterLayout& layout, Disk& disk);

}  // namespace draftpen
