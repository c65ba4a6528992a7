/*
 * Loads and saves the printer layout through the disk, laying the numbers read over defaults set
 * beforehand.
 */
#include "settings/PrinterLayoutFile.hpp"

#include <optional>
#include <string>
#include <vector>

namespace draftpen {

void loadPrinterLayout(PrinterLayout& layout, Disk& disk) {
    layout.setDefaults();
    const Result<std::optional<std::string>> bytes = disk.readFile(printerLayoutFileName);
    // An unreadable file counts as none: the program still starts.
    if (!bytes || !*bytes) return;
    const std::vector<float> values = readPrinterLayoutFile(**bytes);
    // Layout values count from 1, the vector from 0, so values[0] goes to value(1).
    for (std::size_t n = 0; n < values.size(); ++n) layout.value(static_cast<int>(n) + 1) = values[n];
}

Result<void> savePrinterLayout(const PrinterLayout& layout, Disk& disk) {
    return disk.replaceFile(printerLayoutFileName, printerLayoutFileBytes(layout));
}

}  // namespace draftpen
