#pragma once

#include "commands/Program.hpp"
#include "commands/StartUp.hpp"

namespace draftpen {

// Acts on one key read by the loop: moves the highlight, pages the window,
// or runs the command bound to the letter. A platform failure inside a
// command ends in a beep and the register screen again.
void dispatchKey(Program& p, const Key& key);

// Runs the loop until Q)uit is confirmed.
void runCommandLoop(Program& p);

// Start-up, then the loop: the whole program on a platform.
void runProgram(Platform& platform);

}  // namespace draftpen
