#include "printing/CheckPrinter.hpp"


#include "printing/AmountWords.hpp"
#include "printing/CheckOutput.hpp"
#include "register/NumberText.hpp"
#include "shell/AskLine.hpp"
#include "shell/RegisterScreen.hpp"
#include "shell/ScreenTexts.hpp"
#include "shell/Templates.hpp"

namespace draftpen {
namespace {

// A number as the preview shows it: sign position, digits, one blank.
std::string numberFormat(float x) { return numberToText(x) + " "; }

std::string amountField(float x) { return formatTemplate("######.##", {static_cast<double>(x)}); }

// Writes at a place on the screen, never past column 80, so a long text
// read from a file cannot break the frame.
void writeAt(TextScreen& s, int row, int col, std::string_view text) {
    s.locate(row, col);
    s.write(text.substr(0, static_cast<std::size_t>(TextScreen::cols - col + 1)));
}

Answer ask(Program& p, std::string_view prompt, AnswerKind kind) { return askLine(p, prompt, false, false, kind); }

void askQuestions(Program& p, CheckRun& run) {
    TextScreen& s = p.screen();
    normalColors(s);
    s.showCursor(false);
    s.clear();
    const float start = ask(p, "Enter Starting Record Number to Print: ", AnswerKind::number).number;
    const float end = ask(p, "Enter Ending Record Number to Print: ", AnswerKind::number).number;
    run.checkDate = ask(p, "Enter Date to be Printed on Checks: ", AnswerKind::text).text;
    run.firstCheckNumber = ask(p, "Enter Starting Check Number: ", AnswerKind::number).number;
    run.printStubs = isYes(ask(p, "Print Stubs ? (Y/N): ", AnswerKind::text).text);
    if (run.printStubs) run.printBalances = isYes(ask(p, "Print Running Balances on Stubs? (Y/N): ", AnswerKind::text).text);

    // Record numbers are whole: the range rules look at the typed value,
    // the walk uses it rounded.
    constexpr int last = CheckRegister::recordCount;
    run.checkRecord = start >= 1 && start <= last ? static_cast<int>(roundWhole(start)) : 1;
    run.endRecord = lastRecordAnswered(end);
    run.runningBalance = p.reg.beginningBalance;
    run.checksPrinted = 0;
}

// The check itself: the frame and what the check carries (rows 10 to 23).
void drawCheckImage(Program& p, const CheckRun& run) {
    TextScreen& s = p.screen();
    const ScreenTexts& t = screenTexts();
    const RegisterRecord& r = p.reg.record(run.checkRecord);
    const std::optional<std::string> words = writtenAmount(p.words, r.paid);

    writeAt(s, 10, 1, t.frameTop);
    for (int row = 11; row <= 22; ++row) {
        writeAt(s, row, 1, "\xBA");
        writeAt(s, row, 79, "\xBA");
    }
    writeAt(s, 23, 1, t.frameBottom);
    writeAt(s, 11, 74, numberFormat(run.checkNumber()));
    writeAt(s, 12, 60, run.checkDate);
    writeAt(s, 15, 7, "Pay: " + r.payTo);
    writeAt(s, 15, 68, "$" + amountField(r.paid));
    const std::string shown = words ? *words : unwritableAmount;
    writeAt(s, 17, 3, shown);
    // A long written amount already reaches past column 60.
    writeAt(s, 3 + static_cast<int>(shown.size()) > 60 ? 18 : 17, 60, "Dollars");
    writeAt(s, 22, 3, "For: " + r.forReference);
    writeAt(s, 22, 47, lineOf(28));
}

void showEscapeHint(TextScreen& s) { writeAt(s, 7, 15, "Press ESC to quit printing. "); }

enum class Offer { printed, skipped, quit };

// Waits for the user's decision on the record on offer.
Offer offerCheck(Program& p, CheckRun& run) {
    previewCheck(p, run);
    for (;;) {
        const Key& key = p.waitForKey();
        if (key.isExtended()) continue;
        const char c = key.text[0];
        if (c == 'P' || c == 'p') {
            if (!writtenAmount(p.words, p.reg.record(run.checkRecord).paid)) {
                p.platform.beep();  // no check can carry this amount
                continue;
            }
            printCheck(p, run);
            return Offer::printed;
        }
        if (c == 'S' || c == 's') return Offer::skipped;
        if (c == keycode::Esc) {
            TextScreen& s = p.screen();
            s.locate(7, 15);
            if (isYes(ask(p, "      Quit printing? (Y/N):", AnswerKind::text).text)) return Offer::quit;
            s.showCursor(false);
            showEscapeHint(s);
            drawCheckImage(p, run);
        }
    }
}

}  // namespace

void previewCheck(Program& p, const CheckRun& run) {
    TextScreen& s = p.screen();
    normalColors(s);
    s.showCursor(false);
    s.clear();
    writeAt(s, 1, 1, "Position check number " + numberFormat(run.checkNumber()) + " in printer.");
    writeAt(s, 3, 5, "Press 'P' to PRINT.");
    writeAt(s, 5, 10, "Press 'S' to SKIP this check.");
    showEscapeHint(s);
    drawCheckImage(p, run);
}

void printCheck(Program& p, CheckRun& run) {
    const RegisterRecord& r = p.reg.record(run.checkRecord);
    run.runningBalance -= r.paid;  // the stub's balance already counts this check
    sendCheck(p.printerChannel, p.layout, p.words,
              {run.checkDate, r.payTo, r.forReference, r.paid, run.runningBalance, run.printStubs, run.printBalances});
    p.printerChannel.flush();
    ++run.checksPrinted;
}

void CheckPrinter(Program& p) {
    CheckRun run;
    askQuestions(p, run);
    for (; run.checkRecord <= run.endRecord; ++run.checkRecord) {
        if (p.reg.record(run.checkRecord).paid == 0) continue;
        if (offerCheck(p, run) == Offer::quit) break;
    }
    drawRegisterScreen(p);
}

}  // namespace draftpen
