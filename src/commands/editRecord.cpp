/*
 * Takes the highlighted record through its four fields in a fixed order, storing each answer and
 * redrawing the row before the next is asked for. The totals are worked out once, after both
 * amounts, and must be before drawTotalsAndMenu shows them.
 */
#include "commands/editRecord.hpp"

#include "screen/FieldEditor.hpp"
#include "screen/RegisterGeometry.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void editRecord(Program& p) {
    CheckRegister& reg = p.reg;
    TextScreen& s = p.screen();
    // A reference into the register: each answer changes the record at once, and nothing here
    // takes earlier fields back.
    RegisterRecord& rec = reg.record(reg.currentRecord);
    const int row = registerScreen.recordRow(reg.topRecord, reg.currentRecord);
    clearPromptLine(s);
    s.write("Enter Information or press [RETURN] to leave field unchanged.");
    rec.payTo = editField(p, p.insertMode, rec.payTo, registerScreen.payTo.onRow(row));
    redrawCurrentRow(s, reg);
    rec.forReference = editField(p, p.insertMode, rec.forReference, registerScreen.forReference.onRow(row));
    redrawCurrentRow(s, reg);
    // An amount that would carry a total past single range is refused.
    if (!reg.storeAmount(rec.due, editAmount(p, p.insertMode, rec.due, registerScreen.due.onRow(row))))
        p.platform.beep();
    redrawCurrentRow(s, reg);
    if (!reg.storeAmount(rec.paid, editAmount(p, p.insertMode, rec.paid, registerScreen.paid.onRow(row))))
        p.platform.beep();
    redrawCurrentRow(s, reg);
    reg.recomputeTotals();
    drawTotalsAndMenu(s, reg);
}

}  // namespace draftpen
