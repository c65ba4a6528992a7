#pragma once

#include <string>
#include <vector>

#include "model/JournalLine.hpp"
#include "model/CheckRegister.hpp"
#include "model/Money.hpp"

namespace draftpen {

// What one run of C)hecks asked for and has done so far.
struct CheckRun {
    int checkRecord = 1;                         // the record on offer
    int endRecord = CheckRegister::recordCount;  // the last record the walk may offer
    std::string checkDate;                       // printed on the stub and the check
    float firstCheckNumber = 0;                  // the form the user puts in first
    bool printStubs = false;                     // the stubs' fields are printed
    bool printBalances = false;                  // only asked, and only true, with stubs
    int checksPrinted = 0;                       // checks sent in this run
    Money runningBalance;                        // beginning balance less the checks printed in this run
    // The checks a sheet of several forms holds until it goes to the
    // printer, as the journal will keep them once it has.
    std::vector<JournalEntry> onSheet;

    float checkNumber() const { return firstCheckNumber + static_cast<float>(checksPrinted); }
};

}  // namespace draftpen
