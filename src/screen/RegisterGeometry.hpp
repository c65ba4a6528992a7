#pragma once

#include "model/CheckRegister.hpp"
#include "screen/FieldEditor.hpp"
#include "screen/RegisterView.hpp"

namespace draftpen {

// The register screen's rows and fields.
struct RegisterGeometry {
    int headerRow = 1;       // the column names
    int columnRuleRow = 2;   // the lines under them
    int firstRecordRow = 3;  // the window's first record; 18 rows follow
    int upperRuleRow = 21;   // above the totals
    int totalsRow = 22;      // the balances and the totals
    int lowerRuleRow = 23;   // below them
    int messageRow = 24;     // refusals of an answer on the prompt line, and what failed
    int promptRow = 25;      // the menu, messages and questions
    // The fields E)dit opens on the highlighted record's row, and B)eginBal's.
    // Their widths are what a record holds.
    FieldPlace payTo{0, 4, recordWidths.payTo, FieldKind::text};
    FieldPlace forReference{0, 34, recordWidths.forReference, FieldKind::text};
    FieldPlace due{0, 55, recordWidths.amount, FieldKind::amount};
    FieldPlace paid{0, 64, recordWidths.amount, FieldKind::amount};
    FieldPlace beginningBalance{22, 15, recordWidths.beginningBalance, FieldKind::balance};

    // The row record n stands on while the window starts at `topRecord`.
    constexpr int recordRow(int topRecord, int n) const { return firstRecordRow + n - topRecord; }
};

inline constexpr RegisterGeometry registerScreen{};

static_assert(registerScreen.firstRecordRow + RegisterView::rows == registerScreen.upperRuleRow);
static_assert(registerScreen.beginningBalance.row == registerScreen.totalsRow);

}  // namespace draftpen
