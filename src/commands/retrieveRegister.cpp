#include "commands/retrieveRegister.hpp"

#include <optional>
#include <string>

#include "model/RegisterFile.hpp"
#include "screen/DirectoryListing.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void retrieveRegister(Program& p) {
    const std::string name = askFileName(p, "Enter File Name to Retrieve: ");
    bool loaded = false;
    try {
        if (const std::optional<std::string> bytes = p.platform.disk().readFile(name))
            loaded = readRegisterFile(*bytes, p.reg);
    } catch (const PlatformError&) {
        loaded = false;
    }
    if (loaded)
        p.reg.homeWindow();
    else
        p.platform.beep();
    p.reg.recomputeTotals();
    drawRegisterScreen(p.screen(), p.reg);
}

}  // namespace draftpen
