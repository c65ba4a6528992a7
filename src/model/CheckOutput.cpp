#include "model/CheckOutput.hpp"

#include "model/Templates.hpp"

namespace draftpen {

std::string checkAmountField(float amount) { return formatTemplate("######.##", {static_cast<double>(amount)}); }

CheckTrace appendCheck(PrinterBytes& out, const PrinterLayout& layout, const AmountWords& words,
                       const CheckFields& check) {
    std::string codes;
    for (int j = 1; j <= PrinterLayout::codeCount; ++j) codes.push_back(static_cast<char>(layoutByte(layout.controlCode(j))));
    out.send(codes);

    std::string written = writtenAmount(words, check.paid).value_or("");
    if (written.size() < writtenAmountWidth) written.append(writtenAmountWidth - written.size(), '*');
    struct Field {
        bool printed;      // false: the field only moves the paper
        std::string text;  // the bytes at the field's column
    };
    const bool stubs = check.printStubs;
    const Field fields[PrinterLayout::fieldCount] = {
        {stubs, check.checkDate},
        {true, check.checkDate},
        {stubs, check.payTo},
        {true, check.payTo},
        {true, amountText(check.paid)},
        {stubs, check.forReference},
        {true, written},
        {true, check.forReference},
        {stubs, checkAmountField(check.paid) + "\r"},
        {stubs && check.printBalances, checkAmountField(check.runningBalance)},
    };
    CheckTrace trace{};
    for (int fieldIndex = 1; fieldIndex <= PrinterLayout::fieldCount; ++fieldIndex) {
        const Field& f = fields[fieldIndex - 1];
        if (f.printed) {
            const int before = out.printerColumn;
            out.moveToColumn(layout.tab(fieldIndex));
            trace[static_cast<std::size_t>(fieldIndex - 1)] = {true, out.bytes().size(), out.printerColumn < before};
            out.send(f.text);
        }
        out.lineFeeds(layout.feeds(fieldIndex));
    }
    return trace;
}

}  // namespace draftpen
