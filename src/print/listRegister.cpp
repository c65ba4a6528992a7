#include "print/listRegister.hpp"

#include "print/makePrintTarget.hpp"
#include "program/reportFailure.hpp"
#include "model/ScreenTexts.hpp"
#include "screen/AskLine.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {
namespace {

// One line of the listing, sent at once, so that ESC can stop between lines.
void printLine(PrintTarget& target, const std::string& text) {
    PrinterBytes out(target.head());
    out.appendLine(text);
    target.send(out);
}

}  // namespace

void listRegister(Program& p) {
    TextScreen& s = p.screen();
    clearPromptLine(s);
    const Answer a = askLine(p, "Enter last record to be printed: ", {.stayOnRow = true, .kind = AnswerKind::number});
    const long long last = lastRecordAnswered(a.number);
    clearPromptLine(s);
    s.write("Press ESC to stop printing...");
    p.platform.showScreen();  // a slow printer must not hide the message

    // A failing printer throws out of here: the command loop beeps and
    // draws the register screen again. ESC while the printer takes nothing
    // stops the listing as ESC between lines does.
    bool stopped = false;
    JobEnd end;
    PrintTarget& target = printTarget(p);
    JobTicket listing;
    listing.title = "Register listing";
    target.beginJob(listing);
    try {
        try {
            for (const std::string& line : listingHeadLines()) printLine(target, line);
            for (long long r = 1; r <= last && !stopped; ++r) {
                stopped = escapeWaiting(p.platform);
                if (!stopped) printLine(target, registerRowText(p.reg, static_cast<int>(r)));
            }
            if (!stopped)
                for (const std::string& line : listingTotalsLines(p.reg)) printLine(target, line);
        } catch (const PrintingStopped&) {
        }
        end = target.endJob();  // a listing stopped goes as far as it was printed
    } catch (const PlatformError& e) {
        throw CommandFailure(e.what(), "Listing not printed whole", e.reason());
    }
    if (const std::optional<std::string> held = end.heldLine("Listing"))
        throw PlatformError("the printer is stopped", *held);
    drawTotalsAndMenu(s, p.reg);
}

}  // namespace draftpen
