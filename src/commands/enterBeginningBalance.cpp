#include "commands/enterBeginningBalance.hpp"

#include "screen/FieldEditor.hpp"
#include "screen/RegisterGeometry.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void enterBeginningBalance(Program& p) {
    TextScreen& s = p.screen();
    clearPromptLine(s);
    s.write("Enter Starting Bank Balance..");
    float& balance = p.reg.beginningBalance;
    // A balance that would carry the ending balance past single range is refused.
    if (!p.reg.storeAmount(balance, editAmount(p, p.insertMode, balance, registerScreen.beginningBalance)))
        p.platform.beep();
    drawTotalsAndMenu(s, p.reg);
}

}  // namespace draftpen
