/*
 * Takes the highlighted record through its two texts and then its two amounts, each edited in
 * place, stored and redrawn before the next begins. An edit that yields no amount skips the
 * setter, and the totals are drawn once, after the last field.
 */
#include "app/editRecord.hpp"

#include "screen/FieldEditor.hpp"
#include "screen/RegisterGeometry.hpp"
#include "screen/RegisterScreen.hpp"

namespace draftpen {

void editRecord(Program& p) {
    CheckRegister& reg = p.reg;
    TextScreen& s = p.screen();
    // Record and row are fixed here, so all four edits go to the same record and screen line.
    const int n = reg.currentRecord;
    const int row = registerScreen.recordRow(reg.topRecord, reg.currentRecord);
    clearPromptLine(s);
    s.write("Enter Information or press [RETURN] to leave field unchanged.");
    reg.setPayTo(n, editField(p, p.insertMode, reg.record(n).payTo, registerScreen.payTo.onRow(row)));
    redrawCurrentRow(s, reg);
    reg.setForReference(n,
                        editField(p, p.insertMode, reg.record(n).forReference, registerScreen.forReference.onRow(row)));
    redrawCurrentRow(s, reg);
    // An amount that would carry a total past what cents hold is refused.
    if (const auto due = editAmount(p, p.insertMode, reg.record(n).due, registerScreen.due.onRow(row)))
        if (!reg.setDue(n, *due)) p.platform.beep();
    redrawCurrentRow(s, reg);
    if (const auto paid = editAmount(p, p.insertMode, reg.record(n).paid, registerScreen.paid.onRow(row)))
        if (!reg.setPaid(n, *paid)) p.platform.beep();
    redrawCurrentRow(s, reg);
    drawTotalsAndMenu(s, reg);
}

}  // namespace draftpen
