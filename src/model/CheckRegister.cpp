/*
 * Holds the register's amounts and keeps the totals in step with them. The three amount setters go
 * through store, which writes the new value, works out the totals that follow and puts the old
 * value back if the change is refused. Totals are summed in Money, not in the single precision the
 * amounts are stored in.
 */
#include "model/CheckRegister.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "model/NumberText.hpp"
#include "model/Trimmed.hpp"

namespace draftpen {

RegisterRecord& CheckRegister::slot(int n) {
    // Slot 0 is never written: nothing may store into a record outside 1-72.
    if (n < 1 || n > recordCount) throw std::out_of_range("record number outside 1-72");
    return records_[static_cast<std::size_t>(n)];
}

const RegisterRecord& CheckRegister::record(int n) const {
    // Reading accepts the spare slot 0, which slot refuses for writing.
    if (n < 0 || n > recordCount) throw std::out_of_range("record number outside 0-72");
    return records_[static_cast<std::size_t>(n)];
}

RegisterTotals CheckRegister::sums() const {
    RegisterTotals t;
    for (int n = 1; n <= recordCount; ++n) {
        t.due = t.due + Money::of(records_[static_cast<std::size_t>(n)].due);
        t.paid = t.paid + Money::of(records_[static_cast<std::size_t>(n)].paid);
    }
    t.balance = t.due - t.paid;
    t.ending = Money::of(beginningBalance_) - t.paid;
    return t;
}

namespace {

// What single precision holds at all; nothing infinite is ever stored.
bool fitsSingle(double amount) { return std::fabs(amount) <= std::numeric_limits<float>::max(); }

// The number an amount was given, where the register holds it with other cents.
std::optional<double> givenNumber(double amount) {
    if (holdsToTheCent(amount)) return std::nullopt;
    return amount;
}

}  // namespace

bool CheckRegister::store(float& amount, std::optional<double>& given, Money RegisterTotals::*total, double value,
                          PastCents past) {
    // NaN fails the comparison in fitsSingle just as infinity does, so neither is stored.
    if (!fitsSingle(value)) return false;
    const float oldAmount = amount;
    const std::optional<double> oldGiven = given;
    // Written before the totals are worked out, because sums reads the stored amounts. That is why
    // the old pair is kept for a refusal.
    amount = static_cast<float>(value);
    given = givenNumber(value);
    // Whole cents add and take away exactly, so only the change is summed;
    // past what cents hold, everything is summed afresh.
    RegisterTotals after = totals_;
    // With 500.00 due in total, changing one bill from 120.00 to 95.50 gives 500.00 - 120.00 +
    // 95.50 = 475.50.
    if (total != nullptr) after.*total = after.*total - Money::of(oldAmount) + Money::of(amount);
    if (after.due.beyond() || after.paid.beyond()) {
        after = sums();
    } else {
        after.balance = after.due - after.paid;
        after.ending = Money::of(beginningBalance_) - after.paid;
    }
    // A total that was already beyond does not count as lost, so a register loaded in that state
    // can still be edited.
    const auto lost = [](Money was, Money now) { return !was.beyond() && now.beyond(); };
    if (past == PastCents::refuse && (lost(totals_.due, after.due) || lost(totals_.paid, after.paid) ||
                                      lost(totals_.balance, after.balance) || lost(totals_.ending, after.ending))) {
        amount = oldAmount;
        given = oldGiven;
        return false;
    }
    totals_ = after;
    return true;
}

bool CheckRegister::setDue(int n, double amount, PastCents past) {
    return store(slot(n).due, slot(n).dueGiven, &RegisterTotals::due, amount, past);
}

bool CheckRegister::setPaid(int n, double amount, PastCents past) {
    return store(slot(n).paid, slot(n).paidGiven, &RegisterTotals::paid, amount, past);
}

bool CheckRegister::setBeginningBalance(double amount, PastCents past) {
    // No total is named, since the beginning balance enters just the ending balance, which store
    // derives anew.
    return store(beginningBalance_, beginningGiven_, nullptr, amount, past);
}

void CheckRegister::zeroAmounts() {
    for (int n = 1; n <= recordCount; ++n) {
        slot(n).due = 0.0f;
        slot(n).paid = 0.0f;
        slot(n).dueGiven = slot(n).paidGiven = std::nullopt;
    }
    beginningBalance_ = 0.0f;
    beginningGiven_ = std::nullopt;
    // The loop above bypasses store, so the totals are stale until this call.
    recomputeTotals();
}

std::string withoutPadding(std::string_view text) { return std::string(trimmed(text, " ", TrimEnds::back)); }

int lastRecordAnswered(float answer) {
    // An answer of 0 or 100 gives 72, and -3 ends as 0. Capping before the conversion keeps a huge
    // answer away from the cast.
    if (answer == 0.0f || answer > CheckRegister::recordCount) return CheckRegister::recordCount;
    return static_cast<int>(std::max<long long>(roundWhole(answer), 0));
}

}  // namespace draftpen
