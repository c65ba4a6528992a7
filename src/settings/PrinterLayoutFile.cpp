#include "settings/PrinterLayoutFile.hpp"

#include <optional>
#include <string>
#include <vector>

namespace draftpen {

void loadPrinterLayout(PrinterLayout& layout, Disk& disk) {
    layout.setDefaults();
    std::optional<std::string> bytes;
    try {
        bytes = disk.readFile(printerLayoutFileName);
    } catch (const PlatformError&) {
        return;  // an unreadable file counts as none: the program still starts
    }
    if (!bytes) return;
    const std::vector<float> values = readPrinterLayoutFile(*bytes);
    for (std::size_t n = 0; n < values.size(); ++n) layout.value(static_cast<int>(n) + 1) = values[n];
}

void savePrinterLayout(const PrinterLayout& layout, Disk& disk) {
    disk.replaceFile(printerLayoutFileName, printerLayoutFileBytes(layout));
}

}  // namespace draftpen
