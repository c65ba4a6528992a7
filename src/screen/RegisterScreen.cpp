#include "screen/RegisterScreen.hpp"

#include "model/ScreenTexts.hpp"
#include "model/Templates.hpp"

namespace draftpen {
namespace {

// A row longer than the screen (an overflowing amount) is cut at column 80
// instead of wrapping onto the next row.
void writeScreenLine(TextScreen& s, const std::string& text) {
    s.writeLine(std::string_view(text).substr(0, TextScreen::cols));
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
    const int k = p.reg.currentRecord - p.reg.topRecord;
    normalColors(s);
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
    s.locate(25, 1);
    s.write(screenTexts().menuLine);
}

void clearPromptLine(Program& p) {
    TextScreen& s = p.screen();
    normalColors(s);
    s.locate(25, 1);
    s.write(screenTexts().blankLine);
    s.locate(25, 1);
}

}  // namespace draftpen
