#pragma once

#include <string>

#include "commands/Program.hpp"

namespace draftpen {

// E)dit: the four fields of the highlighted record, in place on its row.
void editRecord(Program& p);

// B)eginBal: the beginning bank balance, in place on the totals line.
void enterBeginningBalance(Program& p);

// Z)eroOut: on a "Y", every amount of the register becomes 0; texts stay.
void zeroOut(Program& p);

// The text an amount field offers for `amount`: its number text, or, when
// that is too long for the field, the exponent form with the mantissa
// rounded short enough to fit.
std::string amountFieldText(float amount, int fieldWidth);

// Stores what an amount field gave back. The amount stays as it was when the
// user left an amount too long for its field untouched, or typed a number
// beyond single precision; the latter beeps.
void storeAmount(Program& p, float& amount, int fieldWidth, const std::string& offered, const std::string& result);

}  // namespace draftpen
