#pragma once

#include "platform/Key.hpp"
#include "platform/Platform.hpp"
#include "model/AmountWords.hpp"
#include "model/PrinterBytes.hpp"
#include "model/PrinterLayout.hpp"
#include "model/CheckRegister.hpp"

namespace draftpen {

// Everything that lives for the whole run.
struct Program {
    explicit Program(Platform& p) : platform(p) {}

    Platform& platform;
    CheckRegister reg;
    PrinterLayout layout;     // where checks print; loaded at start-up, changed by I)nstall
    AmountWords words;        // the tables that spell amounts, loaded at start-up
    bool insertMode = false;  // the field editor's typing mode, never reset
    Key key;                  // the last key read (keyText, keyCode)
    bool quit = false;        // set by Q)uit once confirmed
    PrinterChannel printerChannel{platform.printer()};  // its column lives for the run

    TextScreen& screen() { return platform.screen(); }
    // Reads one key into `key`.
    const Key& waitForKey() {
        key = platform.waitForKey();
        return key;
    }
};

// Normal colours: light grey on black; reverse: black on light grey.
inline void normalColors(TextScreen& s) { s.setColors(7, 0); }
inline void reverseColors(TextScreen& s) { s.setColors(0, 7); }

}  // namespace draftpen
