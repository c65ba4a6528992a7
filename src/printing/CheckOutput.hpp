#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "printing/AmountWords.hpp"
#include "printing/PrinterChannel.hpp"
#include "printing/PrinterLayout.hpp"

namespace draftpen {

// What one printed check carries, and which of its optional fields are wanted.
struct CheckFields {
    std::string checkDate;
    std::string payTo;
    std::string forReference;
    float paid = 0;
    float runningBalance = 0;  // the stub's balance, this check already taken off
    bool printStubs = false;
    bool printBalances = false;  // only with stubs
};

// Where a field's text begins in the channel's output.
struct FieldStart {
    bool printed = false;
    std::size_t byteOffset = 0;  // the channel's bytesSent as the text began
    bool extraLine = false;      // it lay left of the head, so a CR LF came first
};
using CheckTrace = std::array<FieldStart, PrinterLayout::fieldCount>;

// Sends one check: the set-up codes, then each field at its column followed
// by its line feeds. Nothing but the channel is touched, so C)hecks and the
// test print send the very same bytes. Throws PlatformError from the port.
CheckTrace sendCheck(PrinterChannel& out, const PrinterLayout& layout, const AmountWords& words,
                     const CheckFields& check);

}  // namespace draftpen
