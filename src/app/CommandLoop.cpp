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
#include "model/ScreenTexts.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {
namespace {

// What each letter of the menu runs, in the menu's order.
constexpr std::array commands{
    MenuCommand{'E', editRecord},   MenuCommand{'S', saveRegister},      MenuCommand{'R', retrieveRegister},
    MenuCommand{'L', listRegister}, MenuCommand{'C', printChecks},       MenuCommand{'B', enterBeginningBalance},
    MenuCommand{'Z', zeroOut},      MenuCommand{'I', editPrinterLayout}, MenuCommand{'Q', quitProgram},
};

// Each entry of the menu has its command, and no letter off the menu has one.
static_assert([] {
    if (commands.size() != menuEntries.size()) return false;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i].letter != menuEntries[i].letter) return false;
    return true;
}());

MenuCommand::Run commandFor(const Key& key) {
    if (key.text.size() != 1) return nullptr;
    char c = key.text[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const MenuCommand& b : commands)
        if (b.letter == c) return b.run;
    return nullptr;
}

}  // namespace

std::span<const MenuCommand> menuCommands() { return commands; }

void dispatchKey(Program& p, const Key& key) {
    RegisterView& view = p.view;
    TextScreen& s = p.screen();
    if (p.failureShown) {
        clearFailureLine(s);  // it was said until this key
        p.failureShown = false;
    }
    switch (key.code) {
    case keycode::Down:
        if (view.highlightDown()) drawHighlight(s, view);
        return;
    case keycode::Up:
        if (view.highlightUp()) drawHighlight(s, view);
        return;
    case keycode::PgDn:
        if (view.pageDown()) drawRegisterScreen(s, p.reg, view);
        return;
    case keycode::PgUp:
        if (view.pageUp()) drawRegisterScreen(s, p.reg, view);
        return;
    default: break;
    }
    const MenuCommand::Run run = commandFor(key);
    if (!run) return;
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
