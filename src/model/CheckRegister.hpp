#pragma once

#include <array>
#include <string>
#include <string_view>

namespace draftpen {

// One bill or check. Texts are held exactly as entered or read.
struct RegisterRecord {
    std::string payTo;         // whom the check is for
    std::string forReference;  // what it pays
    float due = 0.0f;          // the amount billed
    float paid = 0.0f;         // the amount paid, which C)hecks prints

    float balance() const { return due - paid; }
};

// The three totals and the ending balance, as the totals line shows them.
struct RegisterTotals {
    float due = 0.0f;
    float paid = 0.0f;
    float balance = 0.0f;
    float ending = 0.0f;
};

// The whole working data: 72 records, the beginning balance, the totals and
// the 18-row window over the records.
class CheckRegister {
public:
    static constexpr int recordCount = 72;  // records 1 to 72
    static constexpr int windowRows = 18;   // records on view at a time

    // Records 1 to 72; record 0 is the spare slot and always reads empty.
    RegisterRecord& record(int n);
    const RegisterRecord& record(int n) const;

    // Sums due and paid over records 1 to 72 in order, each addition rounded
    // to single precision, then the difference of the two rounded totals.
    void recomputeTotals();
    // What recomputeTotals would make of the records as they are now.
    RegisterTotals sums() const;
    // Stores `value` in `amount` (a due or paid of this register, or its
    // beginning balance) unless that carries a total or the ending balance
    // past single range where it was within it; false, nothing changed, then.
    bool storeAmount(float& amount, float value);
    float endingBalance() const { return beginningBalance - totalPaid; }
    // Every amount becomes 0, the beginning balance too; texts stay. The
    // totals are left for recomputeTotals.
    void zeroAmounts();

    // The window's moves. Each returns false, and changes nothing, at the
    // edge of the window (the highlight) or of the register (a page).
    bool highlightDown();
    bool highlightUp();
    bool pageDown();  // the next 18 records, highlight on the first
    bool pageUp();
    // The first page, highlight on record 1.
    void homeWindow() { topRecord = currentRecord = 1; }

    float beginningBalance = 0.0f;  // the bank balance the run starts from
    float totalDue = 0.0f;          // due over records 1-72
    float totalPaid = 0.0f;         // paid over records 1-72
    float totalBalance = 0.0f;      // totalDue - totalPaid
    int topRecord = 1;              // first record of the window: 1, 19, 37 or 55
    int currentRecord = 1;          // highlighted record, topRecord .. topRecord + 17

private:
    std::array<RegisterRecord, recordCount + 1> records_{};  // by record number; [0] the spare slot
};

// The last record a range runs to, from a typed answer: 0 and anything past
// the register mean all of it; otherwise the answer rounded, 0 when below 1,
// so that a negative end offers nothing.
int lastRecordAnswered(float answer);

// A record's text without the blanks the field editor pads it with at its end.
std::string withoutPadding(std::string_view text);

}  // namespace draftpen
