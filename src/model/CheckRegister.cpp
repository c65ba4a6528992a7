#include "model/CheckRegister.hpp"

#include <algorithm>
#include <stdexcept>

#include "model/NumberText.hpp"

namespace draftpen {

RegisterRecord& CheckRegister::record(int n) {
    // Slot 0 is never written: nothing may store into a record outside 1-72.
    if (n < 1 || n > recordCount) throw std::out_of_range("record number outside 1-72");
    return records_[static_cast<std::size_t>(n)];
}

const RegisterRecord& CheckRegister::record(int n) const {
    if (n < 0 || n > recordCount) throw std::out_of_range("record number outside 0-72");
    return records_[static_cast<std::size_t>(n)];
}

void CheckRegister::recomputeTotals() {
    float due = 0.0f;
    float paid = 0.0f;
    for (int n = 1; n <= recordCount; ++n) {
        due = records_[static_cast<std::size_t>(n)].due + due;
        paid = records_[static_cast<std::size_t>(n)].paid + paid;
    }
    totalDue = due;
    totalPaid = paid;
    totalBalance = due - paid;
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

int lastRecordAnswered(float answer) {
    if (answer == 0.0f || answer > CheckRegister::recordCount) return CheckRegister::recordCount;
    return static_cast<int>(std::max<long long>(roundWhole(answer), 0));
}

}  // namespace draftpen
