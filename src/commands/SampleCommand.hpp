#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.hpp"
#include "model/AmountWords.hpp"
#include "model/CheckOutput.hpp"
#include "model/PrinterLayout.hpp"

namespace draftpen {

// The record every test print carries, as the field editor returns it.
CheckFields sampleRecord();
inline constexpr float sampleBeginningBalance = 5000;

// What C)hecks sends for `checks` checks of the sample record, the printer
// standing at its first column, and where each field of each check begins.
struct SamplePrint {
    std::string bytes;
    struct Check {
        CheckTrace fields;
        std::size_t end = 0;  // where its bytes end
    };
    std::vector<Check> checks;
};
SamplePrint printSample(const PrinterLayout& layout, const AmountWords& words, bool stubs, bool balances, int checks);

// The table of --explain: each field of each check, whether it is printed,
// the paper line and column it starts at, and that place in inches from
// line 1, column 1 at the given pitch and line spacing.
std::string explainSample(const SamplePrint& sample, const PrinterLayout& layout, double cpi, double lpi);

// `draftpen sample ARGS`: the layout comes from DRAFTPEN.INS on `disk`, the
// bytes or the table go to `out`, complaints to `err`. Returns the exit status.
int sampleCommand(const std::vector<std::string>& args, Disk& disk, std::ostream& out, std::ostream& err);
// The same from main: argv[1] is "sample", the directory is the current one.
int sampleMain(int argc, char** argv);

}  // namespace draftpen
