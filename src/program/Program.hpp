#pragma once

#include <memory>

#include "settings/ProgramSettings.hpp"
#include "model/AmountWords.hpp"
#include "model/CheckRegister.hpp"
#include "model/PrinterLayout.hpp"
#include "model/RegisterFile.hpp"
#include "platform/Platform.hpp"
#include "program/PlatformError.hpp"
#include "screen/Console.hpp"

namespace draftpen {

// print/PrintTarget.hpp: printing sees the program, not the other way, so
// print/ makes the target and the shared pointer carries its deleter.
class PrintTarget;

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

    CheckRegister reg;          // the register and its window
    PrinterLayout layout;       // where checks print; loaded at start-up, changed by I)nstall
    AmountWords words;          // the tables that spell amounts, loaded at start-up
    bool insertMode = false;    // the field editor's typing mode, never reset
    bool quit = false;          // set by Q)uit once confirmed
    bool failureShown = false;  // a line on row 24 says what failed, until the next key
    ProgramSettings settings;   // the printer and its paper, from draftpen.toml and the options
    std::string registerFile;   // the name of the last S)ave or R)etrieve, as typed; empty when none
    // What the register held at the start and at the last S)ave or whole
    // R)etrieve (registerContents): Q)uit says when it holds something else.
    std::string savedRegister = registerContents(reg);
    // Where checks and listings go: the printer, its head and the job being
    // built, made from the settings on first use (printTarget) and kept.
    std::shared_ptr<PrintTarget> target;
};

}  // namespace draftpen
