/*
 * Turns each key read into an act on the register until a command sets the quit flag. dispatchKey
 * handles the four movement keys itself and looks other keys up in the table of letters, which
 * names the function to run. The commands share their state through Program, and runProgram calls
 * startUp before the first key is read.
 */
#include "commands/CommandLoop.hpp"

#include <array>

#include "commands/editPrinterLayout.hpp"
#include "commands/editRecord.hpp"
#include "commands/enterBeginningBalance.hpp"
#include "commands/listRegister.hpp"
#include "commands/printChecks.hpp"
#include "commands/quitProgram.hpp"
#include "commands/retrieveRegister.hpp"
#include "commands/saveRegister.hpp"
#include "commands/zeroOut.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {
namespace {

using Command = void (*)(Program&);

struct Binding {
    char letter;  // upper case; the lower-case letter does the same
    Command run;  // the command the letter starts
};

// The menu's letters, in the menu's order.
constexpr std::array commands{
    Binding{'E', editRecord},
    Binding{'S', saveRegister},
    Binding{'R', retrieveRegister},
    Binding{'L', listRegister},
    Binding{'C', printChecks},
    Binding{'B', enterBeginningBalance},
    Binding{'Z', zeroOut},
    Binding{'I', editPrinterLayout},
    Binding{'Q', quitProgram},
};

// A key with no text, or with more than one byte of it, is bound to nothing. Lower case is folded
// first: 'q' becomes 'Q' and finds quitProgram, while '5' matches no entry and gives nullptr.
Command commandFor(const Key& key) {
    if (key.text.size() != 1) return nullptr;
    char c = key.text[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Binding& b : commands)
        if (b.letter == c) return b.run;
    return nullptr;
}

}  // namespace

void dispatchKey(Program& p, const Key& key) {
    CheckRegister& reg = p.reg;
    TextScreen& s = p.screen();
    switch (key.code) {
    case keycode::Down:
        // Drawn only when the register reports a move; paging redraws the whole register screen
        // instead.
        if (reg.highlightDown()) drawHighlight(s, reg);
        return;
    case keycode::Up:
        if (reg.highlightUp()) drawHighlight(s, reg);
        return;
    case keycode::PgDn:
        if (reg.pageDown()) drawRegisterScreen(s, reg);
        return;
    case keycode::PgUp:
        if (reg.pageUp()) drawRegisterScreen(s, reg);
        return;
    default:
        break;
    }
    Command run = commandFor(key);
    if (!run) return;
    try {
        run(p);
    } catch (const PlatformError&) {
        // The error trap: the register is kept, the screen comes back whole.
        p.platform.beep();
        drawRegisterScreen(s, reg);
    }
}

void runCommandLoop(Program& p) {
    while (!p.quit) dispatchKey(p, p.waitForKey());
}

void runProgram(Platform& platform) {
    Program p(platform);
    startUp(p);
    runCommandLoop(p);
}

}  // namespace draftpen
