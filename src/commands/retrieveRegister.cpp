#include "commands/retrieveRegister.hpp"

#include <optional>
#include <string>

#include "model/RegisterFile.hpp"
#include "screen/DirectoryListing.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void retrieveRegister(Program& p) {
    const std::string name = askFileName(p, "Enter File Name to Retrieve: ");
    Platform& platform = p.platform;
    // A pipe or a device is waited for as the printer is: ESC gives up.
    const ReadWait wait{[&platform] { return platform.now(); },
                        [&platform] {
                            const std::optional<Key> k = platform.pollKey();  // any other key is dropped
                            return k && k->code == keycode::Esc;
                        }};
    bool loaded = false;
    try {
        if (const std::optional<std::string> bytes = platform.disk().readFile(name, wait))
            loaded = readRegisterFile(*bytes, p.reg);
    } catch (const PlatformError&) {
        loaded = false;
    }
    if (loaded)
        p.reg.homeWindow();
    else
        platform.beep();
    p.reg.recomputeTotals();
    drawRegisterScreen(p.screen(), p.reg);
}

}  // namespace draftpen
