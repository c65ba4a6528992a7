#include "model/ScreenTexts.hpp"

namespace draftpen {
namespace {

ScreenTexts build() {
    ScreenTexts t;
    t.blankLine = std::string(79, ' ');
    t.ruleLine = lineOf(79);
    t.frameTop = "\xC9" + std::string(77, '\xCD') + "\xBB";
    t.frameBottom = "\xC8" + std::string(77, '\xCD') + "\xBC";
    t.columnHeader = "R# Pay To                        For/Reference       $ Due    $ Paid   $ Bal";
    t.columnRule = lineOf(2) + " " + lineOf(29) + " " + lineOf(19) + " " + lineOf(8) + " " + lineOf(8) + " " + lineOf(8);
    t.rowTemplate = "## \\" + std::string(27, ' ') + "\\ \\" + std::string(17, ' ') + "\\ #####.## #####.## #####.##";
    t.totalsTemplate = "Beg Bank Bal #######.##   End Bank Bal #######.##    #####.## #####.## #####.##";
    t.menuLine = "E)dit  S)ave  R)etrieve  L)ist  C)hecks  B)eginBal  Z)eroOut  I)nstall  Q)uit";
    return t;
}

}  // namespace

const ScreenTexts& screenTexts() {
    static const ScreenTexts texts = build();
    return texts;
}

}  // namespace draftpen
