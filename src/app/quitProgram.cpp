#include "app/quitProgram.hpp"

#include "screen/AskLine.hpp"
#include "screen/Drawing.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void quitProgram(Program& p) {
    // The question is asked as it always was; above it, whether quitting
    // loses what the register holds.
    const bool unsaved = registerContents(p.reg) != p.savedRegister;
    if (unsaved) showFailureLine(p.screen(), "The register has changes not saved");
    clearPromptLine(p.screen());
    const Answer a = askLine(p, "Remember to SAVE your work. Are you ready to QUIT? (Y/N): ", {.stayOnRow = true});
    if (isYes(a.text)) {
        clearScreen(p.screen());
        p.quit = true;
        return;
    }
    if (unsaved) clearFailureLine(p.screen());
    drawTotalsAndMenu(p.screen(), p.reg);
}

}  // namespace draftpen
