/*
 * Fits a failure and its reason to one screen row, then beeps, redraws the register screen and
 * shows that line on it.
 */
#include "program/reportFailure.hpp"

#include "platform/TextScreen.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

std::string failureLine(std::string_view failed, std::string_view why) {
    constexpr auto width = static_cast<std::size_t>(TextScreen::cols);
    std::string line = std::string(failed).append(": ").append(why);
    if (line.size() <= width) return line;
    // Too long together, so the reason leads and what failed gets the rest.
    line = std::string(why).substr(0, width);
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 'a' + 'A');
    if (line.size() + 3 > width) return line;  // no room for what failed
    // The 3 are the blank and two brackets: at 80 columns, a 30-character reason leaves 47.
    const std::size_t room = width - line.size() - 3;
    return line.append(" (").append(failed.substr(0, room)).append(")");
}

void reportFailure(Program& p, std::string_view failed, std::string_view why) {
    reportFailure(p, failureLine(failed, why));
}

void reportFailure(Program& p, std::string_view line) {
    p.platform.beep();
    drawRegisterScreen(p.screen(), p.reg);
    // Written after the redraw, so it lands on top.
    showFailureLine(p.screen(), line);
    p.failureShown = true;
}

}  // namespace draftpen
