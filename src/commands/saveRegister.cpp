#include "commands/saveRegister.hpp"

#include <optional>
#include <string>
#include <vector>

#include "model/RegisterFile.hpp"
#include "screen/AskLine.hpp"
#include "screen/DirectoryListing.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {
namespace {

// The cleared screen with the names already there, the cursor on the row
// after them.
void showDirectory(Program& p) {
    TextScreen& s = p.screen();
    normalColors(s);
    s.showCursor(false);
    s.clear();
    std::vector<std::string> names;
    try {
        names = p.platform.disk().listFiles();
    } catch (const PlatformError&) {
        // A directory that cannot be listed shows nothing; the question still comes.
    }
    for (const std::string& line : directoryListingLines(names)) s.writeLine(line);
}

std::string askFileName(Program& p, std::string_view prompt) {
    showDirectory(p);
    return askLine(p, prompt, false, false, AnswerKind::text).text;
}

}  // namespace

void saveRegister(Program& p) {
    const std::string name = askFileName(p, "Enter File Name for Save: ");
    try {
        p.platform.disk().replaceFile(name, registerFileBytes(p.reg));
    } catch (const PlatformError&) {
        p.platform.beep();
    }
    drawRegisterScreen(p);
}

void retrieveRegister(Program& p) {
    const std::string name = askFileName(p, "Enter File Name to Retrieve: ");
    bool loaded = false;
    try {
        if (const std::optional<std::string> bytes = p.platform.disk().readFile(name))
            loaded = readRegisterFile(*bytes, p.reg);
    } catch (const PlatformError&) {
        loaded = false;
    }
    if (loaded) {
        p.reg.topRecord = 1;
        p.reg.currentRecord = 1;
    } else {
        p.platform.beep();
    }
    p.reg.recomputeTotals();
    drawRegisterScreen(p);
}

}  // namespace draftpen
