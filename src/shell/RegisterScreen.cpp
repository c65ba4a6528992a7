/*
 * Paints the check register on the 25-row text screen. Column headings fill rows 1 and 2, a window
 * of records starts at row 3, the totals stand between rules from row 21, and row 25 holds the
 * menu or a prompt. Positions derive from topRecord and currentRecord in the program's register,
 * so both must be up to date before a redraw.
 */
#include "shell/RegisterScreen.hpp"

#include "shell/ScreenTexts.hpp"
#include "shell/Templates.hpp"

namespace draftpen {
namespace {

// A row longer than the screen (an overflowing amount) is cut at column 80
// instead of wrapping onto the next row; a shorter one blanks the columns
// after it, so nothing of an earlier, overflowing row stays in column 80.
void writeScreenLine(TextScreen& s, const std::string& text) {
    std::string line = text.substr(0, TextScreen::cols);
    line.resize(TextScreen::cols, ' ');
    s.writeLine(line);
}

void writeRecordNumber(TextScreen& s, int row, int n) {
    s.locate(row, 1);
    s.writeLine(formatTemplate("##", {static_cast<double>(n)}));
}

}  // namespace

std::string registerRowText(const CheckRegister& reg, int n) {
    const RegisterRecord& r = reg.record(n);
    return formatTemplate(screenTexts().rowTemplate,
                          {static_cast<double>(n), r.payTo, r.forReference, static_cast<double>(r.due),
                           static_cast<double>(r.paid), static_cast<double>(r.balance())});
}

std::string totalsText(const CheckRegister& reg) {
    return formatTemplate(screenTexts().totalsTemplate,
                          {static_cast<double>(reg.beginningBalance), static_cast<double>(reg.endingBalance()),
                           static_cast<double>(reg.totalDue), static_cast<double>(reg.totalPaid),
                           static_cast<double>(reg.totalBalance)});
}

void drawRegisterScreen(Program& p) {
    TextScreen& s = p.screen();
    normalColors(s);
    s.showCursor(false);
    s.clear();
    s.writeLine(screenTexts().columnHeader);
    s.writeLine(screenTexts().columnRule);
    // No row is passed down: each record lands where the cursor stands, which relies on the two
    // heading lines having just moved it to row 3.
    for (int n = p.reg.topRecord; n < p.reg.topRecord + CheckRegister::windowRows; ++n) drawRegisterRow(p, n);
    drawTotalsAndMenu(p);
    drawHighlight(p);
}

void drawRegisterRow(Program& p, int n) {
    TextScreen& s = p.screen();
    s.locate(s.cursorRow(), 1);
    writeScreenLine(s, registerRowText(p.reg, n));
}

void drawHighlight(Program& p) {
    TextScreen& s = p.screen();
    // Record topRecord + k is on row k + 3. With topRecord 19 and currentRecord 21, k is 2 and the
    // highlight falls on row 5.
    const int k = p.reg.currentRecord - p.reg.topRecord;
    normalColors(s);
    // The neighbours' numbers are rewritten in normal colors, which wipes the highlight left by a
    // move of one row up or down. The checks on k keep the heading rule and row 21 intact.
    if (k > 0) writeRecordNumber(s, k + 2, p.reg.currentRecord - 1);
    reverseColors(s);
    writeRecordNumber(s, k + 3, p.reg.currentRecord);
    normalColors(s);
    if (k < CheckRegister::windowRows - 1) writeRecordNumber(s, k + 4, p.reg.currentRecord + 1);
}

void redrawCurrentRow(Program& p) {
    p.screen().locate(p.reg.currentRecord - p.reg.topRecord + 3, 1);
    drawRegisterRow(p, p.reg.currentRecord);
    drawHighlight(p);
}

void drawTotalsAndMenu(Program& p) {
    TextScreen& s = p.screen();
    normalColors(s);
    s.locate(21, 1);
    s.writeLine(screenTexts().ruleLine);
    writeScreenLine(s, totalsText(p.reg));
    s.writeLine(screenTexts().ruleLine);
    // The menu covers the whole row, so nothing of a long answer stays after it.
    const std::string& menu = screenTexts().menuLine;
    s.locate(25, 1);
    // The subtraction is unsigned, so the menu must not exceed the screen's width.
    s.write(menu + std::string(TextScreen::cols - menu.size(), ' '));
    s.locate(25, static_cast<int>(menu.size()) + 1);
}

void clearPromptLine(Program& p) {
    TextScreen& s = p.screen();
    normalColors(s);
    s.locate(25, 1);
    s.write(screenTexts().blankLine);
    s.locate(25, 1);
}

}  // namespace draftpen
