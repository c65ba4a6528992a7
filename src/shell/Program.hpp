#pragma once

#include <optional>

#include "platform/Key.hpp"
#include "platform/Platform.hpp"
#include "printing/AmountWords.hpp"
#include "printing/PrinterChannel.hpp"
#include "printing/PrinterLayout.hpp"
#include "register/CheckRegister.hpp"

namespace draftpen {

// Everything that lives for the whole run.
struct Program {
    explicit Program(Platform& p) : platform(p) {
        // While the printer takes nothing, ESC gives up on what it is given.
        printerChannel.whileWaiting = [this] {
            const std::optional<Key> k = platform.pollKey();  // any other key is dropped
            return k && k->code == keycode::Esc;
        };
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Platform& platform;
    CheckRegister reg;
    PrinterLayout layout;     // where checks print; loaded at start-up, changed by I)nstall
    AmountWords words;        // the tables that spell amounts, loaded at start-up
    bool insertMode = false;  // the field editor's typing mode, never reset
    Key key;                  // the last key read (keyText, keyCode)
    bool quit = false;        // set by Q)uit once confirmed
    PrinterChannel printerChannel{platform};  // its column lives for the run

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
