#include "app/retrieveRegister.hpp"

#include <optional>
#include <string>

#include "program/reportFailure.hpp"
#include "model/RegisterFile.hpp"
#include "screen/DirectoryListing.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void retrieveRegister(Program& p) {
    const std::string name = askFileName(p, "Enter File Name to Retrieve: ");
    Platform& platform = p.platform;
    // A pipe or a device is waited for as the printer is: ESC gives up.
    const DeviceWait wait{[&platform] { return platform.now(); }, [&platform] { return escapeWaiting(platform); }};
    std::string failure, why;  // what went wrong and why, for the line under the totals
    const Result<std::optional<std::string>> bytes = platform.disk().readFile(name, wait);
    if (!bytes) {
        failure = name + " not retrieved", why = bytes.error().reason;
    } else if (*bytes) {
        p.registerFile = name;  // what the register holds came from it, even a part
        // What was read before the file ended stays in the register.
        if (const Result<void> read = readRegisterFile(**bytes, p.reg); !read)
            failure = name + " " + read.error().reason, why = "what it held is loaded";
    } else {
        failure = name + " not retrieved", why = "no such file";
    }
    if (!failure.empty()) {
        reportFailure(p, failure, why);  // the window stays where it was
        return;
    }
    p.savedRegister = registerContents(p.reg);  // a whole file read: what the register holds is kept there
    p.view.home();
    drawRegisterScreen(p.screen(), p.reg, p.view);
}

}  // namespace draftpen
