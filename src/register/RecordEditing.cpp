/*
 * Edits the register held by Program in place: one record's fields, the beginning balance, or all
 * amounts at once. An amount travels as text: amountFieldText fits it to its field, editField lets
 * the user change it, and storeAmount turns the result back into a float or keeps the old value.
 * Redrawing comes after storing, so the screen shows the stored values.
 */
#include "register/RecordEditing.hpp"

#include "register/NumberText.hpp"
#include "shell/AskLine.hpp"
#include "shell/FieldEditor.hpp"
#include "shell/RegisterScreen.hpp"

namespace draftpen {
namespace {

constexpr int amountWidth = 9;
constexpr int balanceWidth = 10;

void editAmount(Program& p, float& amount, int row, int column) {
    const std::string offered = amountFieldText(amount, amountWidth);
    const std::string result = editField(p, offered, amountWidth, row, column);
    storeAmount(p, amount, amountWidth, offered, result);
}

}  // namespace

// Text that fits is returned plain. Otherwise the exponent form is tried with a count of 7, then
// 6, down to 1, stopping at the first that fits, which keeps as many digits as possible.
std::string amountFieldText(float amount, int fieldWidth) {
    std::string text = numberToText(amount);
    // Sign, one digit, "E+nn": the shortest exponent form there is.
    for (int places = 6; static_cast<int>(text.size()) > fieldWidth && places >= 0; --places)
        text = numberToExponentText(amount, places + 1);
    return text;
}

void storeAmount(Program& p, float& amount, int fieldWidth, const std::string& offered, const std::string& result) {
    const bool tooLong = static_cast<int>(numberToText(amount).size()) > fieldWidth;
    // Cut or padded to the exact width for the comparison: an offered text of 8 characters in a
    // field of 9 gains one blank.
    std::string untouched = offered.substr(0, static_cast<std::size_t>(fieldWidth));
    untouched.resize(static_cast<std::size_t>(fieldWidth), ' ');
    // The field showed such an amount only approximately; reading it back
    // would change the amount without the user asking.
    if (tooLong && result == untouched) return;
    const NumberScan scan = scanNumber(result);
    // An overflowing entry leaves the amount as it was.
    if (scan.overflow) {
        p.platform.beep();
        return;
    }
    amount = scan.value;
}

void editRecord(Program& p) {
    CheckRegister& reg = p.reg;
    RegisterRecord& rec = reg.record(reg.currentRecord);
    // The top record sits on row 3: with topRecord 11, record 15 is on row 7.
    const int row = reg.currentRecord - reg.topRecord + 3;
    clearPromptLine(p);
    p.screen().write("Enter Information or press [RETURN] to leave field unchanged.");
    rec.payTo = editField(p, rec.payTo, 28, row, 4);
    redrawCurrentRow(p);
    rec.forReference = editField(p, rec.forReference, 19, row, 34);
    redrawCurrentRow(p);
    editAmount(p, rec.due, row, 55);
    redrawCurrentRow(p);
    editAmount(p, rec.paid, row, 64);
    redrawCurrentRow(p);
    reg.recomputeTotals();
    drawTotalsAndMenu(p);
}

void enterBeginningBalance(Program& p) {
    clearPromptLine(p);
    p.screen().write("Enter Starting Bank Balance..");
    float& balance = p.reg.beginningBalance;
    const std::string offered = amountFieldText(balance, balanceWidth);
    const std::string result = editField(p, offered, balanceWidth, 22, 15);
    storeAmount(p, balance, balanceWidth, offered, result);
    drawTotalsAndMenu(p);
}

void zeroOut(Program& p) {
    clearPromptLine(p);
    const Answer a = askLine(p, "All Dollar Values will be ZEROED... are you sure ? (Y/N): ", false, true, AnswerKind::text);
    CheckRegister& reg = p.reg;
    // Texts stay even on yes; any other answer still recomputes and redraws.
    if (isYes(a.text)) {
        for (int n = 1; n <= CheckRegister::recordCount; ++n) {
            reg.record(n).due = 0.0f;
            reg.record(n).paid = 0.0f;
        }
        reg.beginningBalance = 0.0f;
    }
    reg.recomputeTotals();
    drawRegisterScreen(p);
}

}  // namespace draftpen
