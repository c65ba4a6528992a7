#pragma once

// The check journal: one CSV line for each thing that became of a check
// number (printed, spoiled, refused by a spooler's command, voided), with a
// header line when the file is new.

#include <string>
#include <string_view>
#include <vector>

namespace draftpen {

// What became of a check, as its line's status cell says it: the word, then
// ": " and what more is known where there is more ("printed: job 42",
// "refused: kept in LPT1-failed-20270102-104501.prn", "void: wrong amount").
enum class CheckStatus {
    printed,  // the printer took it whole: the port every byte, a CUPS server the job
    spoiled,  // part of it reached the printer: that form is no check (older journals say "failed")
    refused,  // the spooler's command did not take it: nothing of it was printed
    voided,   // written "void": a check printed before, voided since
};

// One check as the journal keeps it, every text in UTF-8.
struct JournalEntry {
    std::string printedAt;     // when, ISO 8601 with the UTC offset: 2025-03-15T09:30:00-04:00
    std::string checkNumber;   // 1043
    std::string checkDate;     // the date as typed for the check
    std::string date;          // the date it stands for, YYYY-MM-DD; empty when it reads as none
    std::string payTo;         // the payee, without the field's trailing blanks
    std::string forReference;  // what it pays, likewise
    std::string amount;        // the figures on the check: 1234.50, .05
    std::string balance;       // the stub's running balance where one was printed, else empty
    std::string registerFile;  // the register file it came from; empty when none
    std::string record;        // its record number
    std::string printer;       // the printer it went to: LPT1, a queue, an ipp:// URI
    CheckStatus status = CheckStatus::printed;
    std::string statusDetail;  // what more the status cell says, after ": "; empty for none
};

// The status cell's word: printed, spoiled, refused, void.
std::string_view statusWord(CheckStatus status);

// The header line a new journal begins with.
std::string journalHeader();
// The entry's line, CR LF ended; text cells guarded against formulas.
std::string journalLine(const JournalEntry& entry);

struct JournalRead {
    std::vector<JournalEntry> entries;
    std::string error;  // "line N: what is wrong"; empty when all was read
    // Lines a crash cut short, passed over: "line N: a torn line (...)".
    std::vector<std::string> torn;
};

// A journal's text read back, its columns found by the header's names.
JournalRead readJournal(std::string_view text);

}  // namespace draftpen
