#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "model/AmountWords.hpp"
#include "model/CheckRegister.hpp"
#include "model/Money.hpp"
#include "model/PrinterBytes.hpp"
#include "model/PrinterLayout.hpp"

namespace draftpen {

// What one printed check carries, and which of its optional fields are wanted.
struct CheckFields {
    std::string checkDate;       // on the stub and the check
    std::string payTo;           // the record's payee
    std::string forReference;    // the record's reference
    float paid = 0;              // the amount of the check
    Money runningBalance;        // the stub's balance, this check already taken off
    bool printStubs = false;     // the stub's fields are printed
    bool printBalances = false;  // only with stubs
};

// Where a field's text begins in the bytes.
struct FieldStart {
    bool printed = false;        // false: the field only moved the paper
    std::size_t byteOffset = 0;  // the size of the bytes as the text began
    bool extraLine = false;      // it lay left of the head, so a CR LF came first
};
using CheckTrace = std::array<FieldStart, PrinterLayout::fieldCount>;

// Adds one check to the printer's bytes: the set-up codes, then each field
// at its column followed by its line feeds; a field left out still moves
// the paper. C)hecks and the test print build the very same bytes here.
CheckTrace appendCheck(PrinterBytes& out, const PrinterLayout& layout, const AmountWords& words,
                       const CheckFields& check);

// The amount as a check and its stub show it in figures: "######.##".
std::string checkAmountField(double amount);
inline std::string checkAmountField(Money amount) { return checkAmountField(amount.value()); }

// The written amount of the check for a record: nullopt where no check can
// carry it, as writtenAmount says, or where its file gave it with cents the
// register does not hold (the check would be for another amount).
std::optional<std::string> writtenCheckAmount(const AmountWords& words, const RegisterRecord& record);

// The printed written amount is filled to this width with "*".
inline constexpr std::size_t writtenAmountWidth = 65;

// Shown in place of the written amount of an amount no check can carry.
inline constexpr const char* unwritableAmount = "THIS AMOUNT CANNOT BE WRITTEN ON A CHECK";

}  // namespace draftpen
