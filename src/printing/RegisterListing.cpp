#include "printing/RegisterListing.hpp"

#include "shell/AskLine.hpp"
#include "shell/RegisterScreen.hpp"
#include "shell/ScreenTexts.hpp"

namespace draftpen {
namespace {

bool escapeWaiting(Program& p) {
    const std::optional<Key> k = p.platform.pollKey();  // any other key is dropped
    return k && k->code == keycode::Esc;
}

}  // namespace

void RegisterListing(Program& p) {
    clearPromptLine(p);
    const Answer a = askLine(p, "Enter last record to be printed: ", false, true, AnswerKind::number);
    const long long last = lastRecordAnswered(a.number);
    clearPromptLine(p);
    p.screen().write("Press ESC to stop printing...");
    p.platform.showScreen();  // a slow printer must not hide the message

    const ScreenTexts& t = screenTexts();
    PrinterChannel& out = p.printerChannel;
    // A failing printer throws out of here: the command loop beeps and
    // draws the register screen again. ESC while the printer takes nothing
    // stops the listing as ESC between lines does.
    bool stopped = false;
    try {
        out.sendLine(t.columnHeader);
        out.sendLine(t.columnRule);
        for (long long r = 1; r <= last && !stopped; ++r) {
            stopped = escapeWaiting(p);
            if (!stopped) out.sendLine(registerRowText(p.reg, static_cast<int>(r)));
        }
        if (!stopped) {
            out.sendLine(t.ruleLine);
            out.sendLine(totalsText(p.reg));
            out.sendLine(t.ruleLine);
        }
    } catch (const PrintingStopped&) {
    }
    out.flush();
    drawTotalsAndMenu(p);
}

}  // namespace draftpen
