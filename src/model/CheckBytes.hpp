#pragma once

#include <string>

#include "model/AmountWords.hpp"
#include "model/CheckRegister.hpp"
#include "model/PrinterBytes.hpp"
#include "model/PrinterLayout.hpp"

namespace draftpen {

// What one check prints beside its record.
struct CheckForm {
    std::string date;            // on the stub and the check
    bool printStubs = false;     // the stub's fields are printed
    bool printBalances = false;  // the stub's running balance too (only with stubs)
    float runningBalance = 0;    // the stub's balance, this check already counted
};

// The printer's bytes of one check and its stub: the set-up codes, then the
// ten fields at their columns, each followed by its line feeds; a field
// left out still moves the paper. The head starts at `headColumn`.
PrinterBytes checkBytes(int headColumn, const PrinterLayout& layout, const AmountWords& words,
                        const RegisterRecord& record, const CheckForm& form);

// The amount as a check and its stub show it in figures: "######.##".
std::string checkAmountField(float amount);

// The printed written amount is filled to this width with "*".
inline constexpr std::size_t writtenAmountWidth = 65;

// Shown in place of the written amount of an amount no check can carry.
inline constexpr const char* unwritableAmount = "THIS AMOUNT CANNOT BE WRITTEN ON A CHECK";

}  // namespace draftpen
