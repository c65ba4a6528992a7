/*
 * Builds the fixed texts and templates of the register screen once and hands out the same
 * read-only set on each call. Headings, rules and templates share column positions, so a width
 * changed in one has to change in the others.
 */
#include "shell/ScreenTexts.hpp"

namespace draftpen {
namespace {

std::string rule(int n) { return std::string(static_cast<std::size_t>(n), lineChar); }

ScreenTexts build() {
    ScreenTexts t;
    t.blankLine = std::string(79, ' ');
    t.ruleLine = rule(79);
    t.frameTop = "\xC9" + std::string(77, '\xCD') + "\xBB";
    t.frameBottom = "\xC8" + std::string(77, '\xCD') + "\xBC";
    t.columnHeader = "R# Pay To                        For/Reference       $ Due    $ Paid   $ Bal";
    t.columnRule = rule(2) + " " + rule(29) + " " + rule(19) + " " + rule(8) + " " + rule(8) + " " + rule(8);
    // The widths 2, 29, 19, 8, 8 and 8 with five single spaces make 79 columns, as in columnRule.
    t.rowTemplate = "## \\" + std::string(27, ' ') + "\\ \\" + std::string(17, ' ') + "\\ #####.## #####.## #####.##";
    t.totalsTemplate = "Beg Bank Bal #######.##   End Bank Bal #######.##    #####.## #####.## #####.##";
    t.menuLine = "E)dit  S)ave  R)etrieve  L)ist  C)hecks  B)eginBal  Z)eroOut  I)nstall  Q)uit";
    return t;
}

}  // namespace

const ScreenTexts& screenTexts() {
    // Built on the first call; the language makes that initialization happen once even when
    // threads race for it.
    static const ScreenTexts texts = build();
    return texts;
}

}  // namespace draftpen
