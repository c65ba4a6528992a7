#include "app/editPrinterLayout.hpp"

#include <string_view>

#include "settings/PrinterLayoutFile.hpp"
#include "program/reportFailure.hpp"
#include "model/NumberText.hpp"
#include "screen/AskLine.hpp"
#include "screen/PrinterLayoutScreen.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {
namespace {

// A code is one byte to the printer; a tab or feeds value is a 16-bit whole
// number, which check printing acts on as it stands.
struct Range {
    long long lowest;   // the smallest whole number taken
    long long highest;  // the largest
};
constexpr Range codeRange{0, 255};
constexpr Range placeRange{-32768, 32767};

// Asks for one new value on the prompt line. An empty answer keeps the old
// one; an answer that rounds outside the range is asked for again, without
// a word.
void askValue(Program& p, std::string_view prompt, float& value, Range range) {
    for (;;) {
        clearPromptLine(p.screen());
        const Answer answer = askLine(p, prompt, {.stayOnRow = true});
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

void editPrinterLayout(Program& p) {
    TextScreen& s = p.screen();
    drawPrinterLayoutScreen(s, p.layout);
    for (;;) {
        clearPromptLine(s);
        const float n =
            askLine(p, "Enter item number to edit or 0 to exit: ", {.stayOnRow = true, .kind = AnswerKind::number})
                .number;
        // Items 1..10 are the fields, 11..18 the codes.
        constexpr int fields = PrinterLayout::fieldCount;
        if (n < 1 || n > fields + PrinterLayout::codeCount) break;
        if (n <= fields) {
            const int i = static_cast<int>(roundWhole(n));
            askValue(p, "Horizontal tab position (or RETURN to leave unchanged):", p.layout.tab(i), placeRange);
            askValue(p, "Vertical feeds to next field (or RETURN to leave unchanged):", p.layout.feeds(i), placeRange);
            // Drawn over the old table: the screen is not cleared.
            drawLayoutItems(s, p.layout);
        } else {
            const int j = static_cast<int>(roundWhole(n - fields));
            if (j < 1) continue;  // just above 10 names no code: ask for the item again
            askValue(p, "ASCII Control Code (or RETURN to leave unchanged):", p.layout.controlCode(j), codeRange);
            drawControlCodes(s, p.layout);
        }
    }
    clearPromptLine(s);
    const Answer answer = askLine(p, "Make these changes permanent? (Y/N):", {.questionMark = true, .stayOnRow = true});
    if (isYes(answer.text)) {
        if (const Result<void> saved = savePrinterLayout(p.layout, p.platform.disk()); !saved) {
            reportFailure(p, std::string(printerLayoutFileName) + " not saved", saved.error().reason);
            return;
        }
    }
    drawRegisterScreen(s, p.reg);
}

}  // namespace draftpen
