/*
 * Shows a title screen until a key is struck, then loads the amount words, the layout's field
 * names and the printer layout, and draws the register with record 1 both on top and current.
 */
#include <string>

#include "commands/CommandLoop.hpp"
#include "screen/RegisterScreen.hpp"
#include "model/ScreenTexts.hpp"

namespace draftpen {
namespace {

void drawTitleScreen(TextScreen& s) {
    normalColors(s);
    s.showCursor(false);
    s.clear();
    // 23 characters from column 29 end at column 51, which centres the lines in 80 columns.
    const std::string line(23, lineChar);
    auto at = [&](int row, int col, std::string_view text) {
        s.locate(row, col);
        s.write(text);
    };
    at(8, 29, line);
    at(9, 36, "DRAFTPEN");
    at(10, 29, line);
    at(11, 29, "Automatic Check Writer");
    at(14, 30, "Written for terminals");
    at(15, 30, "Keeps up to 72 bills.");
    at(21, 27, "Strike any key to continue.");
}

}  // namespace

void startUp(Program& p) {
    drawTitleScreen(p.screen());
    p.waitForKey();
    p.words.load();
    p.layout.loadFieldNames();
    loadPrinterLayout(p.layout, p.platform.disk());
    p.reg.topRecord = 1;
    p.reg.currentRecord = 1;
    drawRegisterScreen(p);
}

}  // namespace draftpen
