/*
 * Turns keys into actions on one shared Program. The loop waits for a key, and dispatchKey tries
 * the arrow and paging codes before looking the key up by letter in the table that menuCommands
 * also hands out. A command runs to its end inside the dispatch, and the quit flag it may set is
 * tested before the next key is awaited.
 */
#include "app/CommandLoop.hpp"

#include <array>

#include "app/editPrinterLayout.hpp"
#include "app/editRecord.hpp"
#include "app/enterBeginningBalance.hpp"
#include "print/listRegister.hpp"
#include "print/printChecks.hpp"
#include "app/quitProgram.hpp"
#include "program/reportFailure.hpp"
#include "app/retrieveRegister.hpp"
#include "app/saveRegister.hpp"
#include "app/zeroOut.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {
namespace {

// The menu's commands, in the menu's order.
constexpr std::array commands{
    MenuCommand{'E', "E)dit", editRecord},           MenuCommand{'S', "S)ave", saveRegister},
    MenuCommand{'R', "R)etrieve", retrieveRegister}, MenuCommand{'L', "L)ist", listRegister},
    MenuCommand{'C', "C)hecks", printChecks},        MenuCommand{'B', "B)eginBal", enterBeginningBalance},
    MenuCommand{'Z', "Z)eroOut", zeroOut},           MenuCommand{'I', "I)nstall", editPrinterLayout},
    MenuCommand{'Q', "Q)uit", quitProgram},
};

MenuCommand::Run commandFor(const Key& key) {
    // A text that is empty or longer than one byte names no command; the null result makes
    // dispatchKey ignore the key.
    if (key.text.size() != 1) return nullptr;
    char c = key.text[0];
    // The table holds capitals only: 's' is 115, and 115 - 97 + 65 = 83, which is 'S'.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const MenuCommand& b : commands)
        if (b.letter == c) return b.run;
    return nullptr;
}

}  // namespace

std::span<const MenuCommand> menuCommands() { return commands; }

void dispatchKey(Program& p, const Key& key) {
    CheckRegister& reg = p.reg;
    TextScreen& s = p.screen();
    // Done before the key acts, so a failure reported by this key's own command stays up until the
    // next key.
    if (p.failureShown) {
        clearFailureLine(s);  // it was said until this key
        p.failureShown = false;
    }
    switch (key.code) {
    case keycode::Down:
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
    default: break;
    }
    const MenuCommand::Run run = commandFor(key);
    if (!run) return;
    // Both kinds of failure end here as a report, so the loop goes on to the next key.
    try {
        run(p);
    } catch (const CommandFailure& e) {
        reportFailure(p, e.failed(), e.why());
    } catch (const PlatformError& e) {
        // The error trap: the register is kept, the screen comes back whole
        // with what failed.
        reportFailure(p, e.reason());
    }
}

void runCommandLoop(Program& p) {
    while (!p.quit) dispatchKey(p, p.waitForKey());
}

void runProgram(Platform& platform, const ProgramSettings& settings) {
    Program p(platform, settings);
    startUp(p);
    runCommandLoop(p);
}

}  // namespace draftpen
