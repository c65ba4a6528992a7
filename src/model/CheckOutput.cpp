/*
 * Builds the printer bytes of one check and its stub. The set-up codes go first, then a walk
 * through the layout's field table moves the head, adds the text and feeds the paper, noting in a
 * trace where each printed text began. The order of that table is the order on paper.
 */
#include "model/CheckOutput.hpp"

#include "model/Templates.hpp"

namespace draftpen {

std::string checkAmountField(double amount) { return formatTemplate("######.##", {amount}); }

std::optional<std::string> writtenCheckAmount(const AmountWords& words, const RegisterRecord& record) {
    if (record.paidGiven) return std::nullopt;
    return writtenAmount(words, record.paid);
}

CheckTrace appendCheck(PrinterBytes& out, const PrinterLayout& layout, const AmountWords& words,
                       const CheckFields& check) {
    std::string codes;
    for (int j = 1; j <= PrinterLayout::codeCount; ++j)
        codes.push_back(static_cast<char>(layoutByte(layout.controlCode(j))));
    out.append(codes);

    // An amount without words becomes an empty text here, so its field is printed as 65 asterisks;
    // a longer text is not cut.
    std::string written = writtenAmount(words, check.paid).value_or("");
    if (written.size() < writtenAmountWidth) written.append(writtenAmountWidth - written.size(), '*');
    const auto textOf = [&](CheckValue v) -> std::string {
        switch (v) {
        case CheckValue::date: return check.checkDate;
        case CheckValue::payTo: return check.payTo;
        case CheckValue::figures: return amountText(check.paid);
        case CheckValue::forReference: return check.forReference;
        case CheckValue::writtenAmount: return written;
        // The stub's amount ends with a CR; the balance goes on the line below it.
        case CheckValue::stubAmount: return checkAmountField(check.paid) + "\r";
        case CheckValue::stubBalance: return checkAmountField(check.runningBalance);
        }
        return {};
    };
    CheckTrace trace{};
    for (int fieldIndex = 1; fieldIndex <= PrinterLayout::fieldCount; ++fieldIndex) {
        // Fields are numbered from 1, the table and the trace from 0.
        const LayoutFieldSpec& f = layoutFields[static_cast<std::size_t>(fieldIndex - 1)];
        // A field left out still moves the paper by its feeds.
        const bool printed =
            (!f.onStub || check.printStubs) && (f.value != CheckValue::stubBalance || check.printBalances);
        if (printed) {
            // Asked before the move, because moveToColumn changes where the head stands.
            const bool newLine = out.head.needsNewLine(layout.tab(fieldIndex));
            out.moveToColumn(layout.tab(fieldIndex));
            // Taken after the move and before the text, so the offset points at the text's first
            // byte and not at the bytes that moved the head.
            trace[static_cast<std::size_t>(fieldIndex - 1)] = {true, out.bytes().size(), newLine};
            out.append(textOf(f.value));
        }
        out.lineFeeds(layout.feeds(fieldIndex));
    }
    return trace;
}

}  // namespace draftpen
