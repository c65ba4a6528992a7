/*
 * Asks on the prompt row; yes clears the screen and sets p.quit, which leaves the ending to the
 * caller, and no restores the menu.
 */
#include "commands/quitProgram.hpp"

#include "screen/AskLine.hpp"
#include "screen/Drawing.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void quitProgram(Program& p) {
    clearPromptLine(p.screen());
    const Answer a = askLine(p, "Remember to SAVE your work. Are you ready to QUIT? (Y/N): ", {.stayOnRow = true});
    if (isYes(a.text)) {
        clearScreen(p.screen());
        p.quit = true;
        return;
    }
    drawTotalsAndMenu(p.screen(), p.reg);
}

}  // namespace draftpen
