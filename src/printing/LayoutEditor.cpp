#include "printing/LayoutEditor.hpp"

#include <string>
#include <string_view>

#include "register/NumberText.hpp"
#include "shell/AskLine.hpp"
#include "shell/RegisterScreen.hpp"
#include "shell/ScreenTexts.hpp"
#include "shell/Templates.hpp"

namespace draftpen {
namespace {

constexpr std::string_view fieldTemplate = "  ##       \\                    \\    ###           ###";
constexpr std::string_view codesTemplate = "Codes    ###  ###  ###  ###  ###  ###  ###  ### ";
constexpr int fieldColumn = 13;
constexpr int firstFieldRow = 4;
constexpr int codesRow = 21;
constexpr int codesColumn = 18;
// A code is one byte to the printer; a tab or feeds value is a 16-bit whole
// number, which check printing acts on as it stands.
struct Range {
    long long lowest;
    long long highest;
};
constexpr Range codeRange{0, 255};
constexpr Range placeRange{-32768, 32767};

void writeAt(TextScreen& s, int row, int col, std::string_view text) {
    s.locate(row, col);
    s.write(text);
}

void drawHead(TextScreen& s) {
    writeAt(s, 1, 13, "Item Num   Description            Horizontal    Vert feeds");
    writeAt(s, 2, 50, "Tab      to next field");
    writeAt(s, 3, 13, lineOf(9) + "  " + lineOf(21) + "  " + lineOf(10) + "    " + lineOf(10));
}

void drawFields(Program& p) {
    const PrinterLayout& layout = p.layout;
    for (int i = 1; i <= PrinterLayout::fieldCount; ++i) {
        const std::vector<TemplateValue> values{static_cast<double>(i), layout.fieldName(i),
                                                static_cast<double>(layout.tab(i)),
                                                static_cast<double>(layout.feeds(i))};
        writeAt(p.screen(), firstFieldRow + i - 1, fieldColumn, formatTemplate(fieldTemplate, values));
    }
}

void drawCodeBlock(TextScreen& s) {
    writeAt(s, 16, 25, "       Printer Control Codes");
    writeAt(s, 17, 25, "   (sent once to set up printer)");
    writeAt(s, 19, 18, "Item Num  11   12   13   14   15   16   17   18");
    std::string underline;
    for (int j = 1; j <= PrinterLayout::codeCount; ++j) underline.append(" ").append(lineOf(4));
    writeAt(s, 20, 26, underline);
}

void drawCodes(Program& p) {
    std::vector<TemplateValue> values;
    for (int j = 1; j <= PrinterLayout::codeCount; ++j) values.emplace_back(static_cast<double>(p.layout.controlCode(j)));
    writeAt(p.screen(), codesRow, codesColumn, formatTemplate(codesTemplate, values));
}

// Asks for one new value on the prompt line. An empty answer keeps the old
// one; an answer that rounds outside the range is asked for again, without
// a word.
void askValue(Program& p, std::string_view prompt, float& value, Range range) {
    for (;;) {
        clearPromptLine(p);
        const Answer answer = askLine(p, prompt, false, true, AnswerKind::text);
        if (answer.text.empty()) return;
        const NumberScan scan = scanNumber(answer.text);
        if (scan.overflow) continue;
        const long long whole = roundWhole(scan.value);
        if (whole < range.lowest || whole > range.highest) continue;
        value = scan.value;  // held as typed; the printer rounds it
        return;
    }
}

}  // namespace

void LayoutEditor(Program& p) {
    TextScreen& s = p.screen();
    normalColors(s);
    s.showCursor(false);
    s.clear();
    drawHead(s);
    drawFields(p);
    drawCodeBlock(s);
    drawCodes(p);
    for (;;) {
        clearPromptLine(p);
        const float n = askLine(p, "Enter item number to edit or 0 to exit: ", false, true, AnswerKind::number).number;
        if (n < 1 || n > 18) break;
        if (n <= 10) {
            const int i = static_cast<int>(roundWhole(n));
            askValue(p, "Horizontal tab position (or RETURN to leave unchanged):", p.layout.tab(i), placeRange);
            askValue(p, "Vertical feeds to next field (or RETURN to leave unchanged):", p.layout.feeds(i), placeRange);
            // Drawn over the old table: the screen is not cleared.
            drawFields(p);
            drawCodeBlock(s);
            drawCodes(p);
        } else {
            const int j = static_cast<int>(roundWhole(n - 10));
            if (j < 1) continue;  // just above 10 names no code: ask for the item again
            askValue(p, "ASCII Control Code (or RETURN to leave unchanged):", p.layout.controlCode(j), codeRange);
            drawCodes(p);
        }
    }
    clearPromptLine(p);
    const Answer answer = askLine(p, "Make these changes permanent? (Y/N):", true, true, AnswerKind::text);
    if (isYes(answer.text)) savePrinterLayout(p.layout, p.platform.disk());
    drawRegisterScreen(p);
}

}  // namespace draftpen
