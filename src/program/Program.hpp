#pragma once

#include <cstdint>

#include "settings/ProgramSettings.hpp"
#include "model/AmountWords.hpp"
#include "model/CheckRegister.hpp"
#include "model/PrintHead.hpp"
#include "model/PrinterLayout.hpp"
#include "model/RegisterFile.hpp"
#include "platform/Platform.hpp"
#include "screen/Console.hpp"

namespace draftpen {

// What the register holds, as Q)uit compares it with what was saved: its
// file's bytes, the blanks the field editor pads a text with left out.
inline std::string registerContents(CheckRegister reg) {
    for (int n = 1; n <= CheckRegister::recordCount; ++n) {
        reg.setPayTo(n, withoutPadding(reg.record(n).payTo));
        reg.setForReference(n, withoutPadding(reg.record(n).forReference));
    }
    return registerFileBytes(reg);
}

// Everything that lives for the whole run: the console it talks through
// (the platform and the last key read) and the program's data.
struct Program : Console {
    explicit Program(Platform& p, ProgramSettings s = {}) : Console(p), settings(std::move(s)) {}

    CheckRegister reg;                // the register and its window
    PrinterLayout layout;             // where checks print; loaded at start-up, changed by I)nstall
    AmountWords words;                // the tables that spell amounts, loaded at start-up
    bool insertMode = false;          // the field editor's typing mode, never reset
    bool quit = false;                // set by Q)uit once confirmed
    bool failureShown = false;        // a line on row 24 says what failed, until the next key
    PrintHead head;                   // where the print head stands, followed for the whole run
    ProgramSettings settings;         // the printer and its paper, from draftpen.toml and the options
    std::string pageJob;              // the bytes of the check or listing being built for a page printer
    JobTicket job;                    // what the check or listing being printed is
    std::uint64_t jobBytesTaken = 0;  // of the job being printed, the bytes the port has taken
    std::string registerFile;         // the name of the last S)ave or R)etrieve, as typed; empty when none
    // What the register held at the start and at the last S)ave or whole
    // R)etrieve (registerContents): Q)uit says when it holds something else.
    std::string savedRegister = registerContents(reg);
};

}  // namespace draftpen
