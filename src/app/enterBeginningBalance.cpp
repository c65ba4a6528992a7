#include "app/enterBeginningBalance.hpp"

#include "screen/FieldEditor.hpp"
#include "screen/RegisterGeometry.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void enterBeginningBalance(Program& p) {
    TextScreen& s = p.screen();
    clearPromptLine(s);
    s.write("Enter Starting Bank Balance..");
    // A balance that would carry the ending balance past what cents hold is refused.
    if (const auto balance = editAmount(p, p.insertMode, p.reg.beginningBalance(), registerScreen.beginningBalance))
        if (!p.reg.setBeginningBalance(*balance)) p.platform.beep();
    drawTotalsAndMenu(s, p.reg);
}

}  // namespace draftpen
