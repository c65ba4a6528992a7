/*
 * Keeps the register's amounts, totals and window consistent. The stored totals follow the records
 * only when recomputeTotals runs, while sums works from the records afresh and is what storeAmount
 * uses to try a change. The window moves keep the highlighted record inside the 18 rows on view.
 */
#include "model/CheckRegister.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/NumberText.hpp"

namespace draftpen {

RegisterRecord& CheckRegister::record(int n) {
    // Slot 0 is never written: nothing may store into a record outside 1-72.
    if (n < 1 || n > recordCount) throw std::out_of_range("record number outside 1-72");
    return records_[static_cast<std::size_t>(n)];
}

const RegisterRecord& CheckRegister::record(int n) const {
    // Reading admits record 0, which the writable overload refuses.
    if (n < 0 || n > recordCount) throw std::out_of_range("record number outside 0-72");
    return records_[static_cast<std::size_t>(n)];
}

RegisterTotals CheckRegister::sums() const {
    RegisterTotals t;
    for (int n = 1; n <= recordCount; ++n) {
        // The order of the additions affects the result in single precision: a total of 16777216
        // stays the same when 1 is added.
        t.due = records_[static_cast<std::size_t>(n)].due + t.due;
        t.paid = records_[static_cast<std::size_t>(n)].paid + t.paid;
    }
    t.balance = t.due - t.paid;
    t.ending = beginningBalance - t.paid;
    return t;
}

void CheckRegister::recomputeTotals() {
    const RegisterTotals t = sums();
    totalDue = t.due;
    totalPaid = t.paid;
    totalBalance = t.balance;
}

bool CheckRegister::storeAmount(float& amount, float value) {
    const RegisterTotals before = sums();
    const float old = amount;
    amount = value;
    const RegisterTotals after = sums();
    // A sum that was already infinite does not count as lost, so such a register can still be
    // edited. The new value is stored first because sums reads the records themselves.
    const auto lost = [](float was, float now) { return std::isfinite(was) && !std::isfinite(now); };
    if (lost(before.due, after.due) || lost(before.paid, after.paid) || lost(before.balance, after.balance) ||
        lost(before.ending, after.ending)) {
        amount = old;
        return false;
    }
    return true;
}

void CheckRegister::zeroAmounts() {
    for (int n = 1; n <= recordCount; ++n) {
        record(n).due = 0.0f;
        record(n).paid = 0.0f;
    }
    beginningBalance = 0.0f;
}

bool CheckRegister::highlightDown() {
    if (currentRecord >= topRecord + windowRows - 1) return false;
    ++currentRecord;
    return true;
}

bool CheckRegister::highlightUp() {
    if (currentRecord <= topRecord) return false;
    --currentRecord;
    return true;
}

bool CheckRegister::pageDown() {
    // Pages begin at 1, 19, 37 and 55; 72 - 18 + 1 = 55 is the last.
    if (topRecord >= recordCount - windowRows + 1) return false;
    topRecord += windowRows;
    currentRecord = topRecord;
    return true;
}

bool CheckRegister::pageUp() {
    if (topRecord <= 1) return false;
    topRecord -= windowRows;
    currentRecord = topRecord;
    return true;
}

std::string withoutPadding(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

int lastRecordAnswered(float answer) {
    // Tested before rounding, so 72.4 and 100 both give 72, while -3 goes on to be raised to 0.
    if (answer == 0.0f || answer > CheckRegister::recordCount) return CheckRegister::recordCount;
    return static_cast<int>(std::max<long long>(roundWhole(answer), 0));
}

}  // namespace draftpen
