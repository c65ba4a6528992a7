#pragma once

#include <string>

namespace draftpen {

// The text an amount field offers for `amount`: its number text, or, when
// that is too long for the field, the exponent form with the mantissa
// rounded short enough to fit.
std::string amountFieldText(float amount, int fieldWidth);

// What an amount field gave back, read as the new amount.
struct FieldAmount {
    double amount = 0.0;     // the amount typed, as its text holds it
    bool unchanged = false;  // the amount stays as it is, whatever `amount` says
    bool refused = false;    // and the user is told: the typed amount cannot be held
};

// The amount stays as it was when the user left the field as offered and
// it reads back as the amount held (an amount too long for its field was
// shown only approximately, and is kept whole), or typed a number beyond
// single precision or one the register cannot hold to the cent
// (holdsToTheCent), which is refused.
FieldAmount readAmountField(float amount, int fieldWidth, const std::string& offered, const std::string& result);

}  // namespace draftpen
