#pragma once

#include <string>
#include <vector>

#include "cli/Subcommand.hpp"
#include "model/AmountWords.hpp"
#include "model/CheckOutput.hpp"
#include "model/PrinterLayout.hpp"
#include "render/PaperBackend.hpp"

namespace draftpen {

// The record every test print carries, as the field editor returns it.
CheckFields sampleRecord();
inline constexpr float sampleBeginningBalance = 5000;

// What C)hecks sends for `checks` checks of the sample record, the printer
// standing at its first column, and where each field of each check begins.
// On pages, and on forms of a sheet of several, each check starts from a
// fresh head, a form feed between them.
struct SamplePrint {
    std::string bytes;
    struct Check {
        CheckTrace fields;
        std::size_t end = 0;  // where its bytes end
    };
    std::vector<Check> checks;
};
SamplePrint printSample(const PrinterLayout& layout, const AmountWords& words, bool stubs, bool balances, int checks,
                        PaperFeed feed = PaperFeed::continuous, int checksPerSheet = 1);

// The table of --explain: each field of each check, whether it is printed,
// the paper line and column it starts at, and that place in inches from
// line 1, column 1 at the given pitch and line spacing; on forms of a sheet
// of several, the line and column are the form's, the inches from the first
// form's line 1.
std::string explainSample(const SamplePrint& sample, const PrinterLayout& layout, double cpi, double lpi,
                          PaperFeed feed = PaperFeed::continuous, int checksPerSheet = 1, double formHeightIn = 0);

// Each printed field's name at the sheet, form, line and column it starts at on
// the paper of `options`, to be written beside it.
std::vector<PaperNote> fieldNameNotes(const SamplePrint& sample, const PrinterLayout& layout,
                                      const PaperOptions& options);

}  // namespace draftpen
