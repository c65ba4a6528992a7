#pragma once

// Check stock of several forms to a sheet on a printer that takes pages as
// jobs (a CUPS queue): the checks of one sheet are gathered and go as one
// job, one PDF page with each check on its form; the first free form of the
// sheet in the printer is kept between runs in draftpen.form.

#include <string>
#include <vector>

#include "model/JournalLine.hpp"
#include "program/Program.hpp"

namespace draftpen {

// Where checks gather into sheets: a printer that takes jobs, and more than
// one check to a sheet. LPT1 takes each check's bytes as it always did.
bool gathersSheets(const ProgramSettings& settings);

// The checks gathered for the sheet in the printer.
struct SheetOfChecks {
    explicit SheetOfChecks(int first = 1) : firstForm(first) {}

    int firstForm;                      // the form, from 1, its first check goes on
    std::string bytes;                  // the job: form feeds to the first form, each check, a form feed between
    std::vector<std::string> numbers;   // the checks on it, in the order of their forms
    std::vector<JournalEntry> entries;  // each as the journal will keep it, once the printer has taken it

    bool empty() const { return numbers.empty(); }
    // The form the next check goes on, from 1.
    int nextForm() const { return firstForm + static_cast<int>(numbers.size()); }
    // Adds a check, its bytes laid from the head at line 1, column 1.
    void add(const std::string& number, std::string_view checkBytes, JournalEntry entry);
};

// The job's title: "Checks 1001-1003", or "Check 1001" for one.
std::string sheetTitle(const std::vector<std::string>& numbers);

// Row 24 of the preview: "Check 1002 prints on form 2 of 3 of this sheet".
std::string formNote(const std::string& number, int form, int forms);

// The form a check run starts on: the one --first-form gave, once, or the
// one draftpen.form keeps. `unusable` is set when that file held no form.
int firstFormOfRun(Program& p, bool& unusable);

// Sends the sheet as one job and journals each of its checks with the job's
// number; then draftpen.form keeps the form after its last check (1 when it
// is full). Throws CommandFailure naming the checks when the printer did not
// take it (the form is then left as it was) or when it was taken but the
// journal or draftpen.form could not be written.
void sendSheet(Program& p, SheetOfChecks& sheet);

}  // namespace draftpen
