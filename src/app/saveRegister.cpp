/*
 * Writes the register to a named file; a failed write returns before the remembered name and saved
 * contents change.
 */
#include "app/saveRegister.hpp"

#include <string>

#include "program/reportFailure.hpp"
#include "model/RegisterFile.hpp"
#include "screen/DirectoryListing.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void saveRegister(Program& p) {
    const std::string name = askFileName(p, "Enter File Name for Save: ");
    if (const Result<void> saved = p.platform.disk().replaceFile(name, registerFileBytes(p.reg)); !saved) {
        reportFailure(p, name + " not saved", saved.error().reason);
        return;
    }
    p.registerFile = name;
    // Quitting compares the register with this copy to tell whether changes are unsaved.
    p.savedRegister = registerContents(p.reg);
    drawRegisterScreen(p.screen(), p.reg);
}

}  // namespace draftpen
