/*
 * Gathers checks into one string of bytes, a form feed moving on from form to form, and prints it
 * as a single job. firstFormOfRun gives the form to start on, add puts each check on, and
 * sendSheet prints, journals, stores the next free form and starts a new sheet. nextForm counts
 * `numbers`, so checks must go on through add, which keeps bytes, numbers and entries in step.
 */
#include "print/SheetOfChecks.hpp"

#include "print/CheckJournal.hpp"
#include "print/Printer.hpp"
#include "program/reportFailure.hpp"
#include "settings/FirstFreeForm.hpp"

namespace draftpen {

bool gathersSheets(const ProgramSettings& settings) {
    return settings.printsJobs() && settings.paper.checksPerSheet > 1;
}

// With firstForm 3 the first check gets two form feeds before it and the second gets one. empty()
// looks at `numbers`, so the feeds must go in before the number does.
void SheetOfChecks::add(const std::string& number, std::string_view checkBytes, JournalEntry entry) {
    // A form feed goes on to the next form, so as many as the forms before
    // the first check, then one between checks.
    bytes.append(empty() ? static_cast<std::size_t>(firstForm - 1) : 1, '\f');
    bytes += checkBytes;
    numbers.push_back(number);
    entries.push_back(std::move(entry));
}

// `numbers` must not be empty; sendSheet returns before this for an empty sheet.
std::string sheetTitle(const std::vector<std::string>& numbers) {
    if (numbers.size() == 1) return "Check " + numbers.front();
    return "Checks " + numbers.front() + "-" + numbers.back();
}

std::string formNote(const std::string& number, int form, int forms) {
    return "Check " + number + " prints on form " + std::to_string(form) + " of " + std::to_string(forms) +
           " of this sheet";
}

int firstFormOfRun(Program& p, bool& unusable) {
    unusable = false;
    if (p.settings.firstForm) {
        const int form = *p.settings.firstForm;
        p.settings.firstForm.reset();  // given for one run
        return form;
    }
    const FreeForm kept = readFirstFreeForm(p.platform.disk(), p.settings.paper.checksPerSheet);
    unusable = kept.unusable;
    return kept.form;
}

void sendSheet(Program& p, SheetOfChecks& sheet) {
    if (sheet.empty()) return;
    const std::string what = sheetTitle(sheet.numbers);
    JobTicket ticket;
    ticket.title = what;
    beginPrinting(p, ticket);
    // Must follow beginPrinting, which clears pageJob.
    p.pageJob = std::move(sheet.bytes);
    PagesAccepted accepted;
    try {
        accepted = endPrinting(p);
    } catch (const PlatformError& e) {
        // None of the sheet was printed: its forms are free still.
        throw CommandFailure(e.what(), what + " not printed", e.reason());
    }
    const int forms = p.settings.paper.checksPerSheet;
    // With three forms and firstForm 2, one check leaves form 3 next; two give 4, past the last,
    // so 1.
    const int next = sheet.nextForm() > forms ? 1 : sheet.nextForm();
    try {
        if (const std::optional<std::string> journal = journalName(p)) {
            const std::string detail = accepted.id > 0 ? "job " + std::to_string(accepted.id) : "";
            for (JournalEntry& e : sheet.entries) {
                e.statusDetail = detail;
                p.platform.disk().appendLines(*journal, journalLine(e), journalHeader());
            }
        }
    } catch (const PlatformError& e) {
        try {
            // The forms are used up although the journal failed. A failure here is swallowed, so
            // that the journal's is the one told.
            writeFirstFreeForm(p.platform.disk(), next);
        } catch (const PlatformError&) {
        }
        throw CommandFailure(e.what(), what + " printed, not journalled", e.reason());
    }
    try {
        writeFirstFreeForm(p.platform.disk(), next);
    } catch (const PlatformError& e) {
        throw CommandFailure(e.what(), what + " printed, " + std::string(firstFreeFormFileName) + " not written",
                             e.reason());
    }
    // Renewed before the throw below, as a stopped printer has accepted the job and its checks
    // must not be sent again.
    sheet = SheetOfChecks{next};
    if (const std::optional<std::string> held = heldJobLine(p, accepted, what))
        throw PlatformError("the printer is stopped", *held);
}

}  // namespace draftpen
