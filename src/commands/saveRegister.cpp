/*
 * Asks for a file name, replaces that file with the register's bytes, beeps on a PlatformError,
 * and redraws the register screen either way.
 */
#include "commands/saveRegister.hpp"

#include <string>

#include "model/RegisterFile.hpp"
#include "screen/DirectoryListing.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void saveRegister(Program& p) {
    const std::string name = askFileName(p, "Enter File Name for Save: ");
    try {
        p.platform.disk().replaceFile(name, registerFileBytes(p.reg));
    } catch (const PlatformError&) {
        p.platform.beep();
    }
    drawRegisterScreen(p.screen(), p.reg);
}

}  // namespace draftpen
