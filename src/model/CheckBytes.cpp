/*
 * Builds the bytes of one check by sending the layout's control codes and then walking a table of
 * ten fields. The table says what to print, the layout says where, and the two are matched by
 * number alone.
 */
#include "model/CheckBytes.hpp"

#include "model/Templates.hpp"

namespace draftpen {

std::string checkAmountField(float amount) { return formatTemplate("######.##", {static_cast<double>(amount)}); }

PrinterBytes checkBytes(int headColumn, const PrinterLayout& layout, const AmountWords& words,
                        const RegisterRecord& r, const CheckForm& form) {
    PrinterBytes out(headColumn);
    std::string codes;
    for (int j = 1; j <= PrinterLayout::codeCount; ++j) codes.push_back(static_cast<char>(layoutByte(layout.controlCode(j))));
    out.send(codes);

    // An amount that cannot be written becomes the empty text here, so the check shows 65 stars in
    // its place. A text longer than the width is sent whole.
    std::string written = writtenAmount(words, r.paid).value_or("");
    if (written.size() < writtenAmountWidth) written.append(writtenAmountWidth - written.size(), '*');
    struct Field {
        bool printed;      // false: the field only moves the paper
        std::string text;  // the bytes at the field's column
    };
    const bool stubs = form.printStubs;
    // Entry n takes tab n and feeds n of the layout, so changing the order here moves fields to
    // other places on the paper.
    const Field fields[PrinterLayout::fieldCount] = {
        {stubs, form.date},
        {true, form.date},
        {stubs, r.payTo},
        {true, r.payTo},
        {true, amountText(r.paid)},
        {stubs, r.forReference},
        {true, written},
        {true, r.forReference},
        {stubs, checkAmountField(r.paid) + "\r"},
        {stubs && form.printBalances, checkAmountField(form.runningBalance)},
    };
    for (int fieldIndex = 1; fieldIndex <= PrinterLayout::fieldCount; ++fieldIndex) {
        const Field& f = fields[fieldIndex - 1];
        if (f.printed) {
            out.moveToColumn(layout.tab(fieldIndex));
            out.send(f.text);
        }
        // Outside the condition, so a check without stubs keeps its later fields on the same
        // lines.
        out.lineFeeds(layout.feeds(fieldIndex));
    }
    return out;
}

}  // namespace draftpen
