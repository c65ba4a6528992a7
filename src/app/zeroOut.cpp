/*
 * Any answer but a yes leaves the amounts alone; the register screen is drawn again either way.
 */
#include "app/zeroOut.hpp"

#include "screen/AskLine.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void zeroOut(Program& p) {
    clearPromptLine(p.screen());
    const Answer a = askLine(p, "All Dollar Values will be ZEROED... are you sure ? (Y/N): ", {.stayOnRow = true});
    if (isYes(a.text)) p.reg.zeroAmounts();
    drawRegisterScreen(p.screen(), p.reg);
}

}  // namespace draftpen
