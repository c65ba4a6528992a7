#pragma once

#include <string_view>

#include "model/CheckRegister.hpp"
#include "platform/TextScreen.hpp"

namespace draftpen {

// The drawing operations of the register screen, at the places
// registerScreen names. None changes the register.
void drawRegisterScreen(TextScreen& s, const CheckRegister& reg);
// Record n's row, on the row the window gives it.
void drawRegisterRow(TextScreen& s, const CheckRegister& reg, int n);
// The highlighted record's number in reverse, its neighbours' in normal colours.
void drawHighlight(TextScreen& s, const CheckRegister& reg);
// The highlighted record's row again, after an edit.
void redrawCurrentRow(TextScreen& s, const CheckRegister& reg);
void drawTotalsAndMenu(TextScreen& s, const CheckRegister& reg);
// Blanks the prompt line and leaves the cursor at its start.
void clearPromptLine(TextScreen& s);
// What failed, in one line on the row under the totals (cut at column 80),
// or that row blank again.
void showFailureLine(TextScreen& s, std::string_view text);
void clearFailureLine(TextScreen& s);

}  // namespace draftpen
