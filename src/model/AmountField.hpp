#pragma once

#include <string>

namespace draftpen {

// The text an amount field offers for `amount`: its number text, or, when
// that is too long for the field, the exponent form with the mantissa
// rounded short enough to fit.
std::string amountFieldText(float amount, int fieldWidth);

// What an amount field gave back, read as the new amount.
struct FieldAmount {
    float amount = 0.0f;   // the amount to hold: the old one when nothing may change
    bool refused = false;  // a number beyond single precision was typed
};

// The amount stays as it was when the user left an amount too long for its
// field untouched (the field showed it only approximately), or typed a
// number beyond single precision, which is refused.
FieldAmount readAmountField(float amount, int fieldWidth, const std::string& offered, const std::string& result);

}  // namespace draftpen
