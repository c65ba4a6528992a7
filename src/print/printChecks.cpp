#include "print/printChecks.hpp"

#include <utility>

#include "print/CheckJournal.hpp"
#include "print/makePrintTarget.hpp"
#include "program/reportFailure.hpp"
#include "model/CheckOutput.hpp"
#include "model/JournalLine.hpp"
#include "model/NumberText.hpp"
#include "platform/Cp437.hpp"
#include "screen/AskLine.hpp"
#include "screen/CheckPreview.hpp"
#include "screen/Drawing.hpp"
#include "screen/RegisterScreen.hpp"
#include "settings/FirstFreeForm.hpp"

namespace draftpen {
namespace {

Answer ask(Program& p, std::string_view prompt, AnswerKind kind) { return askLine(p, prompt, {.kind = kind}); }

void askQuestions(Program& p, CheckRun& run) {
    clearScreen(p.screen());
    const float start = ask(p, "Enter Starting Record Number to Print: ", AnswerKind::number).number;
    const float end = ask(p, "Enter Ending Record Number to Print: ", AnswerKind::number).number;
    run.checkDate = ask(p, "Enter Date to be Printed on Checks: ", AnswerKind::text).text;
    run.firstCheckNumber = ask(p, "Enter Starting Check Number: ", AnswerKind::number).number;
    run.printStubs = isYes(ask(p, "Print Stubs ? (Y/N): ", AnswerKind::text).text);
    if (run.printStubs)
        run.printBalances = isYes(ask(p, "Print Running Balances on Stubs? (Y/N): ", AnswerKind::text).text);

    // Record numbers are whole: the range rules look at the typed value,
    // the walk uses it rounded.
    constexpr int last = CheckRegister::recordCount;
    run.checkRecord = start >= 1 && start <= last ? static_cast<int>(roundWhole(start)) : 1;
    run.endRecord = lastRecordAnswered(end);
    run.runningBalance = Money::of(p.reg.beginningBalance());
    run.checksPrinted = 0;
}

CheckOnOffer onOffer(const Program& p, const CheckRun& run) {
    return {run.checkNumber(), run.checkDate, p.reg.record(run.checkRecord), p.words};
}

enum class Offer { printed, skipped, quit };

// Row 24 of the preview, when the journal has the number on offer as
// printed already: the last such check's day and payee. The user decides.
// Whether it said so.
bool noteNumberUsed(Program& p, const CheckRun& run) {
    const std::string number = numberToFileText(run.checkNumber());
    const std::vector<JournalEntry> before = printedAs(p, number);
    if (before.empty()) return false;
    const JournalEntry& last = before.back();
    std::string note = "Check " + number + " is in the journal as printed on " + last.printedAt.substr(0, 10);
    if (!last.payTo.empty()) note += " to " + cp437::fromUtf8(last.payTo).value_or("?");
    writeCutAt(p.screen(), 24, 1, note);
    return true;
}

// Row 24 of the preview, on a sheet of several forms: the form the check
// on offer goes on ("Check 1002 prints on form 2 of 3 of this sheet"), and
// once, that draftpen.form held none.
void noteForm(Program& p, const CheckRun& run, bool& unusableForm) {
    const PrintTarget& target = printTarget(p);
    std::string note = "Check " + numberToFileText(run.checkNumber()) + " prints on form " +
                       std::to_string(target.nextForm()) + " of " + std::to_string(target.formsPerSheet()) +
                       " of this sheet";
    if (unusableForm) note += "; " + std::string(firstFreeFormFileName) + " held no form";
    unusableForm = false;
    writeCutAt(p.screen(), 24, 1, note);
}

// The form a check run starts on: the one --first-form gave, once, or the
// one draftpen.form keeps, which may hold none (`unusable`).
int firstFormOfRun(Program& p, bool& unusable) {
    unusable = false;
    if (p.settings.firstForm) return *std::exchange(p.settings.firstForm, std::nullopt);  // given for one run
    const FreeForm kept = readFirstFreeForm(p.platform.disk(), p.settings.paper.checksPerSheet);
    unusable = kept.unusable;
    return kept.form;
}

// A sheet of checks the printer has taken: each of its checks journalled
// with the sheet's job, and draftpen.form keeps the form after its last.
void sheetSent(Program& p, CheckRun& run, const JobEnd& end) {
    const std::vector<JournalEntry> checks = std::exchange(run.onSheet, {});
    // Both are tried whatever becomes of the other; the first failure is said.
    std::optional<CommandFailure> failed;
    try {
        if (const std::optional<std::string> journal = journalName(p)) {
            const std::string printedAt = journalTimestamp(p);  // the sheet's, not the key's
            for (JournalEntry e : checks) {
                e.printedAt = printedAt;
                e.statusDetail = end.jobDetail();
                addToJournal(p, *journal, e);
            }
        }
    } catch (const PlatformError& e) {
        failed.emplace(e.what(), end.document + " printed, not journalled", e.reason());
    }
    if (const Result<void> kept = writeFirstFreeForm(p.platform.disk(), printTarget(p).nextForm()); !kept && !failed)
        failed.emplace(kept.error().reason,
                       end.document + " printed, " + std::string(firstFreeFormFileName) + " not written",
                       kept.error().reason);
    if (failed) throw *failed;
    if (const std::optional<std::string> held = end.heldLine(end.document, checks.size() > 1))
        throw PlatformError("the printer is stopped", *held);
}

// Waits for the user's decision on the record on offer.
Offer offerCheck(Program& p, CheckRun& run, bool& unusableForm) {
    TextScreen& s = p.screen();
    drawCheckPreview(s, onOffer(p, run));
    // A number printed before says more than the form: it takes the row.
    if (!noteNumberUsed(p, run) && printTarget(p).formsPerSheet() > 1) noteForm(p, run, unusableForm);
    for (;;) {
        const Key& key = p.waitForKey();
        if (key.isExtended()) continue;
        const char c = key.text[0];
        if (c == 'P' || c == 'p') {
            if (!writtenCheckAmount(p.words, p.reg.record(run.checkRecord))) {
                p.platform.beep();  // no check can carry this amount
                continue;
            }
            printCheck(p, run);
            return Offer::printed;
        }
        if (c == 'S' || c == 's') return Offer::skipped;
        if (c == keycode::Esc) {
            placeQuitQuestion(s);
            if (isYes(ask(p, "      Quit printing? (Y/N):", AnswerKind::text).text)) return Offer::quit;
            s.showCursor(false);
            showEscapeHint(s);
            drawCheckImage(s, onOffer(p, run));
        }
    }
}

}  // namespace

void printCheck(Program& p, CheckRun& run) {
    const RegisterRecord& r = p.reg.record(run.checkRecord);
    run.runningBalance = run.runningBalance - Money::of(r.paid);  // the stub's balance already counts this check
    const std::string number = numberToFileText(run.checkNumber());
    const std::string check = "Check " + number;
    const std::string payee = withoutPadding(r.payTo);
    PrintTarget& target = printTarget(p);
    JobTicket ticket{check + " " + payee, number, payee, amountText(r.paid), 0, {}, {}};
    // A spooler that takes the job journals it once its command has said.
    if (target.mayBeSpooled()) {
        try {
            if (const std::optional<std::string> journal = journalName(p)) {
                ticket.journal = *journal;
                ticket.entry = journalLine(journalEntry(p, run, CheckStatus::printed));
            }
        } catch (const PlatformError& e) {
            throw CommandFailure(e.what(), check + " not printed", "the journal " + e.reason());
        }
    }
    target.beginJob(ticket);
    PrinterBytes out(target.head());
    appendCheck(
        out, p.layout, p.words,
        {run.checkDate, r.payTo, r.forReference, r.paid, run.runningBalance, run.printStubs, run.printBalances});
    JobEnd end;
    try {
        target.send(out);
        end = target.endJob();
    } catch (const PlatformError& e) {
        // A server that did not accept the job prints none of it; a port
        // that took no byte has a blank form. Only part of a check on the
        // form spoils it, and the journal says so.
        // A sheet of forms the printer refused is named whole.
        const std::string sheet = target.documentName();
        std::string said = (sheet.empty() ? check : sheet) + " not printed";
        if (target.formSpoiled()) {
            try {
                journalCheck(p, run, CheckStatus::spoiled);
            } catch (const PlatformError&) {
                said = check + " not printed nor journalled";
            }
        }
        throw CommandFailure(e.what(), said, e.reason());
    }
    if (target.formsPerSheet() > 1) {
        // Journalled with its sheet, once the printer has taken that.
        run.onSheet.push_back(journalEntry(p, run, CheckStatus::printed));
        ++run.checksPrinted;
        if (!end.kept) sheetSent(p, run, end);
        return;
    }
    // A check the spooler took is journalled by the spooler, once its command has said.
    if (!end.spooled) {
        try {
            journalCheck(p, run, CheckStatus::printed, end.jobDetail());
        } catch (const PlatformError& e) {
            throw CommandFailure(e.what(), check + " printed, not journalled", e.reason());
        }
    }
    ++run.checksPrinted;
    // Printed, as the server has it; the user must know it will not come
    // out, before printing more into that printer.
    if (const std::optional<std::string> held = end.heldLine(check))
        throw PlatformError("the printer is stopped", *held);
}

void printChecks(Program& p) {
    CheckRun run;
    askQuestions(p, run);
    // On stock of several forms to a sheet the checks gather into sheets,
    // from the first form free on the sheet in the printer.
    PrintTarget& target = printTarget(p);
    bool unusableForm = false;
    if (target.formsPerSheet() > 1) target.startAtForm(firstFormOfRun(p, unusableForm));
    try {
        for (; run.checkRecord <= run.endRecord; ++run.checkRecord) {
            if (p.reg.record(run.checkRecord).paid == 0) continue;
            if (offerCheck(p, run, unusableForm) == Offer::quit) break;
        }
    } catch (const PlatformError&) {
        // Checks already on the sheet still go out and are journalled; the
        // failure that ended the run is the one row 24 says.
        try {
            if (const std::optional<JobEnd> kept = target.endKept()) sheetSent(p, run, *kept);
        } catch (const PlatformError&) {
        }
        throw;
    }
    // A run that ends part way through a sheet sends it as it is.
    std::optional<JobEnd> end;
    try {
        end = target.endKept();
    } catch (const PlatformError& e) {
        throw CommandFailure(e.what(), target.documentName() + " not printed", e.reason());
    }
    if (end) sheetSent(p, run, *end);
    drawRegisterScreen(p.screen(), p.reg, p.view);
}

}  // namespace draftpen
