#include "commands/quitProgram.hpp"

#include "screen/AskLine.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void quitProgram(Program& p) {
    clearPromptLine(p);
    const Answer a = askLine(p, "Remember to SAVE your work. Are you ready to QUIT? (Y/N): ", false, true, AnswerKind::text);
    if (isYes(a.text)) {
        normalColors(p.screen());
        p.screen().clear();
        p.quit = true;
        return;
    }
    drawTotalsAndMenu(p);
}

}  // namespace draftpen
