/*
 * Turns the check on offer into a journal entry, appends it as one line, and reads such lines back
 * to find checks already printed under a number. journalCheck runs the writing path: journalName,
 * then journalEntry, then addToJournal. printedAs shares only journalName with it. A failed write
 * throws PlatformError, while a failed read just finds nothing.
 */
#include "print/CheckJournal.hpp"

#include <optional>
#include <string>

#include "model/CheckDate.hpp"
#include "model/CheckOutput.hpp"
#include "model/NumberText.hpp"
#include "model/Trimmed.hpp"
#include "platform/Cp437.hpp"
#include "platform/FileNames.hpp"
#include "print/makePrintTarget.hpp"

namespace draftpen {

std::optional<std::string> journalName(const Program& p) {
    const std::string& journal = p.settings.journal;
    if (journal.empty()) return std::nullopt;
    Result<std::string> name = typedFileName(journal);
    if (!name) throw PlatformError("cannot use the journal's name " + journal, "its name cannot be spelled here");
    return std::move(*name);
}

std::string journalTimestamp(Program& p) { return isoTimestamp(p.platform.localTime()); }

JournalEntry journalEntry(Program& p, const CheckRun& run, CheckStatus status) {
    // One clock reading serves both the time stamp and the date given to readCheckDate, so they
    // cannot fall on different days.
    const LocalTime printed = p.platform.localTime();
    const RegisterRecord& r = p.reg.record(run.checkRecord);
    JournalEntry e;
    e.printedAt = isoTimestamp(printed);
    // The number is the first one plus checksPrinted, so the entry must be built before this check
    // is counted: 101 with 2 printed gives 103.
    e.checkNumber = numberToFileText(run.checkNumber());
    e.checkDate = cp437::toUtf8(run.checkDate);
    // A date that cannot be read leaves e.date unset; checkDate still keeps the text.
    if (const std::optional<CalendarDate> d = readCheckDate(run.checkDate, p.settings.dateOrder, printed.date))
        e.date = isoDate(*d);
    // The field editor pads a text with blanks to its width; no one reads them.
    e.payTo = cp437::toUtf8(trimmed(r.payTo));
    e.forReference = cp437::toUtf8(trimmed(r.forReference));
    e.amount = amountText(r.paid);
    if (run.printStubs && run.printBalances) e.balance = trimmed(checkAmountField(run.runningBalance));
    e.registerFile = cp437::toUtf8(p.registerFile);
    e.record = std::to_string(run.checkRecord);
    e.printer = printTarget(p).name();
    e.status = status;
    return e;
}

void addToJournal(Program& p, const std::string& journal, const JournalEntry& entry) {
    if (const Result<void> added = p.platform.disk().appendLines(journal, journalLine(entry), journalHeader()); !added)
        throw PlatformError(added.error());
}

void journalCheck(Program& p, const CheckRun& run, CheckStatus status, std::string detail) {
    const std::optional<std::string> name = journalName(p);
    // Having no journal is no error: the check simply goes unrecorded.
    if (!name) return;
    JournalEntry e = journalEntry(p, run, status);
    e.statusDetail = std::move(detail);
    addToJournal(p, *name, e);
}

// Numbers are compared as text, so the caller must spell this one as numberToFileText does.
std::vector<JournalEntry> printedAs(Program& p, const std::string& number) {
    std::vector<JournalEntry> found;
    try {
        const std::optional<std::string> name = journalName(p);
        if (!name) return found;
        const Result<std::optional<std::string>> text = p.platform.disk().readFile(*name);
        if (!text || !*text) return found;
        // What could be read: a line torn further on leaves those before it.
        for (JournalEntry& e : readJournal(**text).entries)
            if (e.checkNumber == number && e.status == CheckStatus::printed) found.push_back(std::move(e));
    } catch (const PlatformError&) {
    }
    // Also reached after a caught PlatformError, such as a journal name that cannot be spelled.
    return found;
}

}  // namespace draftpen
