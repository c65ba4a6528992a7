#pragma once

#include <span>
#include <string_view>

#include "program/Program.hpp"
#include "app/StartUp.hpp"

namespace draftpen {

// A command of the register screen: the letter that starts it and its label
// on the menu line.
struct MenuCommand {
    using Run = void (*)(Program&);
    char letter;             // upper case; the lower-case letter does the same
    std::string_view label;  // as the menu line shows it
    Run run;
};

// The register screen's commands, in the menu line's order.
std::span<const MenuCommand> menuCommands();

// Acts on one key read by the loop: moves the highlight, pages the window,
// or runs the command bound to the letter. A platform failure inside a
// command ends in a beep and the register screen again.
void dispatchKey(Program& p, const Key& key);

// Runs the loop until Q)uit is confirmed.
void runCommandLoop(Program& p);

// Start-up, then the loop: the whole program on a platform, printing as the
// settings say.
void runProgram(Platform& platform, const ProgramSettings& settings = {});

}  // namespace draftpen
