/*
 * Converts an amount to the text of a fixed-width field and back, telling an untouched field from
 * a typed one by rebuilding the text as it was offered.
 */
#include "model/AmountField.hpp"

#include "model/Money.hpp"
#include "model/NumberText.hpp"

namespace draftpen {

std::string amountFieldText(float amount, int fieldWidth) {
    std::string text = numberToText(amount);
    // Sign, one digit, "E+nn": the shortest exponent form there is.
    for (int places = 6; static_cast<int>(text.size()) > fieldWidth && places >= 0; --places)
        text = numberToExponentText(amount, places + 1);
    // Still wider than the field if even one digit with its exponent does not fit.
    return text;
}

FieldAmount readAmountField(float amount, int fieldWidth, const std::string& offered, const std::string& result) {
    const bool tooLong = static_cast<int>(numberToText(amount).size()) > fieldWidth;
    std::string untouched = offered.substr(0, static_cast<std::size_t>(fieldWidth));
    untouched.resize(static_cast<std::size_t>(fieldWidth), ' ');
    // Comes before the scan, which would read back the rounded text as a new amount.
    if (tooLong && result == untouched) return {amount, true, false};
    const NumberScan scan = scanNumber(result);
    if (scan.overflow) return {amount, true, true};
    if (result == untouched && scan.value == amount) return {amount, true, false};
    if (!holdsToTheCent(scan.wide)) return {scan.wide, true, true};
    return {scan.wide, false, false};
}

}  // namespace draftpen
