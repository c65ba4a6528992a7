#include "app/saveRegister.hpp"

#include <string>

#include "program/reportFailure.hpp"
#include "model/RegisterFile.hpp"
#include "screen/DirectoryListing.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void saveRegister(Program& p) {
    const std::string name = askFileName(p, "Enter File Name for Save: ");
    try {
        p.platform.disk().replaceFile(name, registerFileBytes(p.reg));
    } catch (const PlatformError& e) {
        reportFailure(p, name + " not saved", e.reason());
        return;
    }
    p.registerFile = name;
    p.savedRegister = registerContents(p.reg);
    drawRegisterScreen(p.screen(), p.reg);
}

}  // namespace draftpen
