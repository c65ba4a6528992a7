#pragma once

#include "commands/Program.hpp"

namespace draftpen {

// The drawing operations of the register screen. None changes the register.
void drawRegisterScreen(Program& p);
void drawRegisterRow(Program& p, int n);
void drawHighlight(Program& p);
void redrawCurrentRow(Program& p);
void drawTotalsAndMenu(Program& p);
void clearPromptLine(Program& p);

// The formatted lines, shared with the printed listing.
std::string registerRowText(const CheckRegister& reg, int n);
std::string totalsText(const CheckRegister& reg);

}  // namespace draftpen
