/*
 * Builds the fixed texts of the register screen, listing and check preview once, then fills two of
 * them with a register's figures. The row and totals functions pass their values to
 * formatTemplate, which matches them to the fields by position and kind. The listing functions
 * return copies, so callers may change them freely.
 */
#include "model/ScreenTexts.hpp"

#include "model/Templates.hpp"

namespace draftpen {
namespace {

ScreenTexts build() {
    ScreenTexts t;
    t.blankLine = std::string(79, ' ');
    t.ruleLine = lineOf(79);
    t.frameTop = "\xC9" + std::string(77, '\xCD') + "\xBB";
    t.frameBottom = "\xC8" + std::string(77, '\xCD') + "\xBC";
    t.columnHeader = "R# Pay To                        For/Reference       $ Due    $ Paid   $ Bal";
    t.columnRule =
        lineOf(2) + " " + lineOf(29) + " " + lineOf(19) + " " + lineOf(8) + " " + lineOf(8) + " " + lineOf(8);
    // The backslashes count towards a text field's width: 27 blanks and two backslashes give 29,
    // the width of the rule above.
    t.rowTemplate = "## \\" + std::string(27, ' ') + "\\ \\" + std::string(17, ' ') + "\\ #####.## #####.## #####.##";
    // The first amount starts after 53 characters, as in rowTemplate (2+1+29+1+19+1), so the
    // totals stand under their columns.
    t.totalsTemplate = "Beg Bank Bal #######.##   End Bank Bal #######.##    #####.## #####.## #####.##";
    for (const MenuEntry& e : menuEntries) {
        // Puts blanks only between labels: 61 characters and eight gaps make 77, within
        // blankLine's 79.
        if (!t.menuLine.empty()) t.menuLine.append("  ");
        t.menuLine.append(e.label);
    }
    return t;
}

}  // namespace

const ScreenTexts& screenTexts() {
    // Built on the first call; the reference stays good until the program exits.
    static const ScreenTexts texts = build();
    return texts;
}

std::string registerRowText(const CheckRegister& reg, int n) {
    const RegisterRecord& r = reg.record(n);
    return formatTemplate(screenTexts().rowTemplate,
                          {static_cast<double>(n), r.payTo, r.forReference, static_cast<double>(r.due),
                           static_cast<double>(r.paid), r.balance().value()});
}

std::string totalsText(const CheckRegister& reg) {
    // Built one by one: an initializer list of variants trips GCC's -O3
    // uninitialized-use warning.
    std::vector<TemplateValue> values;
    values.reserve(5);
    const RegisterTotals& t = reg.totals();
    // This order must follow totalsTemplate's five fields.
    for (double x : {static_cast<double>(reg.beginningBalance()), t.ending.value(), t.due.value(), t.paid.value(),
                     t.balance.value()})
        values.emplace_back(x);
    return formatTemplate(screenTexts().totalsTemplate, values);
}

std::array<std::string, 2> listingHeadLines() { return {screenTexts().columnHeader, screenTexts().columnRule}; }

std::array<std::string, 3> listingTotalsLines(const CheckRegister& reg) {
    return {screenTexts().ruleLine, totalsText(reg), screenTexts().ruleLine};
}

}  // namespace draftpen
