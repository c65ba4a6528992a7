// Terminfo looked up for the journeys, apart from the rest: term.h defines
// every capability's name as a macro.
#include <curses.h>
#include <term.h>

#include "terminal/TmuxPane.hpp"

namespace draftpen::terminal {

bool canHideCursor(const std::string& term) {
    int error = 0;
    TERMINAL* before = cur_term;
    if (term.empty() || setupterm(term.c_str(), -1, &error) != OK) return true;
    const char* civis = tigetstr("civis");
    const bool can = civis && civis != reinterpret_cast<const char*>(-1);
    del_curterm(set_curterm(before));
    return can;
}

}  // namespace draftpen::terminal
