#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/Money.hpp"

namespace draftpen {

// One bill or check. Texts are held exactly as entered or read.
struct RegisterRecord {
    std::string payTo;         // whom the check is for
    std::string forReference;  // what it pays
    float due = 0.0f;          // the amount billed
    float paid = 0.0f;         // the amount paid, which C)hecks prints
    // Where a register file gave an amount that single precision holds with
    // other cents: the number the file gave, which S)ave writes again. No
    // check is printed for such a paid amount.
    std::optional<double> dueGiven{};
    std::optional<double> paidGiven{};

    // Due less paid, each to the cent.
    Money balance() const { return Money::of(due) - Money::of(paid); }
};

// The three totals and the ending balance, as the totals line shows them.
struct RegisterTotals {
    Money due;      // due over records 1-72
    Money paid;     // paid over records 1-72
    Money balance;  // due - paid
    Money ending;   // the beginning balance less paid
};

// How many characters each field of a record holds, as typed on the
// register screen and as read from an imported table.
struct RecordWidths {
    int payTo = 28;
    int forReference = 19;
    int amount = 9;             // a due or paid amount, as typed
    int beginningBalance = 10;  // the beginning balance, as typed
};

inline constexpr RecordWidths recordWidths{};

// The whole working data: 72 records, the beginning balance and the
// totals. The amounts change only through the register, which keeps its
// totals right with every change.
class CheckRegister {
public:
    static constexpr int recordCount = 72;  // records 1 to 72

    // Records 1 to 72; record 0 is the spare slot and always reads empty.
    const RegisterRecord& record(int n) const;

    void setPayTo(int n, std::string text) { slot(n).payTo = std::move(text); }
    void setForReference(int n, std::string text) { slot(n).forReference = std::move(text); }
    // What a change of an amount does where a total or the ending balance
    // would pass what cents hold, having been within: typed amounts are
    // refused, a file's are loaded as they stand (the total shows "%INF").
    enum class PastCents { refuse, store };
    // Each stores the amount rounded to single precision and sums the totals
    // again; false, nothing changed, where the amount is beyond single
    // precision or `PastCents::refuse` refuses it. An amount not held to the
    // cent (holdsToTheCent) keeps, beside it, the number it was given.
    bool setDue(int n, double amount, PastCents past = PastCents::refuse);
    bool setPaid(int n, double amount, PastCents past = PastCents::refuse);
    bool setBeginningBalance(double amount, PastCents past = PastCents::refuse);
    // Every amount becomes 0, the beginning balance too; texts stay.
    void zeroAmounts();

    float beginningBalance() const { return beginningBalance_; }
    const std::optional<double>& beginningBalanceGiven() const { return beginningGiven_; }
    const RegisterTotals& totals() const { return totals_; }

private:
    RegisterRecord& slot(int n);
    // The totals of the amounts as they are now.
    RegisterTotals sums() const;
    // Stores one amount (and the number it was given, where it is not held
    // to them) that enters `total` of the totals, or none; see setDue.
    bool store(float& amount, std::optional<double>& given, Money RegisterTotals::*total, double value, PastCents past);
    void recomputeTotals() { totals_ = sums(); }

    std::array<RegisterRecord, recordCount + 1> records_{};  // by record number; [0] the spare slot
    float beginningBalance_ = 0.0f;                          // the bank balance the run starts from
    std::optional<double> beginningGiven_;                   // as for an amount of a record
    RegisterTotals totals_{};                                // always those of the amounts above
};

// The last record a range runs to, from a typed answer: 0 and anything past
// the register mean all of it; otherwise the answer rounded, 0 when below 1,
// so that a negative end offers nothing.
int lastRecordAnswered(float answer);

// A record's text without the blanks the field editor pads it with at its end.
std::string withoutPadding(std::string_view text);

}  // namespace draftpen
