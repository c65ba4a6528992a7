/*
 * Passes built bytes to the platform's printer and records the column they leave.
 */
#include "commands/Printer.hpp"

namespace draftpen {

void print(Program& p, const PrinterBytes& out) {
    p.platform.printer().send(out.bytes());
    p.printerColumn = out.printerColumn;
}

void endPrinting(Program& p) { p.platform.printer().flush(); }

}  // namespace draftpen
