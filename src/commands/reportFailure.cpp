/*
 * Beeps and redraws the register first, so that the failure line lands on top.
 */
#include "commands/reportFailure.hpp"

#include "screen/RegisterScreen.hpp"

namespace draftpen {

void reportFailure(Program& p, std::string_view line) {
    p.platform.beep();
    drawRegisterScreen(p.screen(), p.reg);
    showFailureLine(p.screen(), line);
    p.failureShown = true;
}

}  // namespace draftpen
