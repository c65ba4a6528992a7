/*
 * Shows the title until a key is pressed, then loads words, field names and printer layout before
 * drawing the register.
 */
#include "app/StartUp.hpp"

#include "settings/PrinterLayoutFile.hpp"
#include "screen/RegisterScreen.hpp"
#include "screen/TitleScreen.hpp"

namespace draftpen {

void startUp(Program& p) {
    drawTitleScreen(p.screen());
    p.waitForKey();
    p.words.load();
    p.layout.loadFieldNames();
    loadPrinterLayout(p.layout, p.platform.disk());
    p.reg.homeWindow();
    drawRegisterScreen(p.screen(), p.reg);
}

}  // namespace draftpen
