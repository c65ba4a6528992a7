#include "screen/RegisterScreen.hpp"

#include "model/ScreenTexts.hpp"
#include "model/Templates.hpp"
#include "screen/Drawing.hpp"
#include "screen/RegisterGeometry.hpp"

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

void drawRegisterScreen(TextScreen& s, const CheckRegister& reg, const RegisterView& view) {
    clearScreen(s);
    s.writeLine(screenTexts().columnHeader);
    s.writeLine(screenTexts().columnRule);
    for (int n = view.topRecord; n < view.topRecord + RegisterView::rows; ++n) drawRegisterRow(s, reg, view, n);
    drawTotalsAndMenu(s, reg);
    drawHighlight(s, view);
}

void drawRegisterRow(TextScreen& s, const CheckRegister& reg, const RegisterView& view, int n) {
    s.locate(registerScreen.recordRow(view.topRecord, n), 1);
    writeScreenLine(s, registerRowText(reg, n));
}

void drawHighlight(TextScreen& s, const RegisterView& view) {
    const int current = view.currentRecord;
    const int row = registerScreen.recordRow(view.topRecord, current);
    normalColors(s);
    if (current > view.topRecord) writeRecordNumber(s, row - 1, current - 1);
    reverseColors(s);
    writeRecordNumber(s, row, current);
    normalColors(s);
    if (current < view.topRecord + RegisterView::rows - 1) writeRecordNumber(s, row + 1, current + 1);
}

void redrawCurrentRow(TextScreen& s, const CheckRegister& reg, const RegisterView& view) {
    drawRegisterRow(s, reg, view, view.currentRecord);
    drawHighlight(s, view);
}

void drawTotalsAndMenu(TextScreen& s, const CheckRegister& reg) {
    normalColors(s);
    s.locate(registerScreen.upperRuleRow, 1);
    s.writeLine(screenTexts().ruleLine);
    writeScreenLine(s, totalsText(reg));
    s.writeLine(screenTexts().ruleLine);
    // The menu covers the whole row, so nothing of a long answer stays after it.
    const std::string& menu = screenTexts().menuLine;
    blankRowFrom(s, registerScreen.promptRow, 1);
    writeAt(s, registerScreen.promptRow, 1, menu);
}

void showFailureLine(TextScreen& s, std::string_view text) {
    normalColors(s);
    blankRowFrom(s, registerScreen.messageRow, 1);
    writeCutAt(s, registerScreen.messageRow, 1, text);
}

void clearFailureLine(TextScreen& s) {
    normalColors(s);
    blankRowFrom(s, registerScreen.messageRow, 1);
}

void clearPromptLine(TextScreen& s) {
    normalColors(s);
    writeAt(s, registerScreen.promptRow, 1, screenTexts().blankLine);
    s.locate(registerScreen.promptRow, 1);
}

}  // namespace draftpen
