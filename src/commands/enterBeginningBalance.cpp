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
    balance = editAmount(p, p.insertMode, balance, registerScreen.beginningBalance);
    drawTotalsAndMenu(s, p.reg);
}

}  // namespace draftpen
