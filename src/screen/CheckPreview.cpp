/*
 * Draws a picture of a check on the text screen: a frame in rows 10 to 23, with the check's fields
 * at fixed cells inside it. drawCheckPreview clears the screen first and puts the key hints above;
 * drawCheckImage clears nothing and draws over what stands there. Each text is cut at column 80,
 * so a long one cannot wrap onto the next row.
 */
#include "screen/CheckPreview.hpp"

#include <optional>

#include "model/CheckOutput.hpp"
#include "model/NumberText.hpp"
#include "model/ScreenTexts.hpp"
#include "screen/Drawing.hpp"

namespace draftpen {

void drawCheckImage(TextScreen& s, const CheckOnOffer& check) {
    const ScreenTexts& t = screenTexts();
    const RegisterRecord& r = check.record;
    const std::optional<std::string> words = writtenCheckAmount(check.words, r);

    writeCutAt(s, 10, 1, t.frameTop);
    for (int row = 11; row <= 22; ++row) {
        writeCutAt(s, row, 1, "\xBA");
        writeCutAt(s, row, 79, "\xBA");
    }
    writeCutAt(s, 23, 1, t.frameBottom);
    writeCutAt(s, 11, 74, printedNumber(check.checkNumber));
    writeCutAt(s, 12, 60, check.date);
    writeCutAt(s, 15, 7, "Pay: " + r.payTo);
    writeCutAt(s, 15, 68, std::string("$").append(checkAmountField(r.paid)));
    const std::string shown = words ? *words : unwritableAmount;
    // The amount starts in column 3, so 57 characters end at column 59 and leave "Dollars" on row
    // 17; 58 give 61 and move it to row 18.
    writeCutAt(s, 17, 3, shown);
    // A long written amount already reaches past column 60.
    writeCutAt(s, 3 + static_cast<int>(shown.size()) > 60 ? 18 : 17, 60, "Dollars");
    writeCutAt(s, 22, 3, "For: " + r.forReference);
    writeCutAt(s, 22, 47, lineOf(28));
}

namespace {

constexpr int hintRow = 7;
constexpr int hintColumn = 15;

}  // namespace

void showEscapeHint(TextScreen& s) { writeCutAt(s, hintRow, hintColumn, "Press ESC to quit printing. "); }

// Writes nothing: the hint stays on the row until the caller writes over it.
void placeQuitQuestion(TextScreen& s) { s.locate(hintRow, hintColumn); }

void drawCheckPreview(TextScreen& s, const CheckOnOffer& check) {
    clearScreen(s);
    writeCutAt(s, 1, 1, "Position check number " + printedNumber(check.checkNumber) + " in printer.");
    writeCutAt(s, 3, 5, "Press 'P' to PRINT.");
    writeCutAt(s, 5, 10, "Press 'S' to SKIP this check.");
    showEscapeHint(s);
    drawCheckImage(s, check);
}

}  // namespace draftpen
