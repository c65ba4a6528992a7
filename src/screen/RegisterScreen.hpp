#pragma once

#include <string_view>

#include "model/CheckRegister.hpp"
#include "platform/TextScreen.hpp"
#include "screen/RegisterView.hpp"

namespace draftpen {

// The drawing operations of the register screen, at the places
// registerScreen names, the records through the window `view`. None
// changes the register or the window.
void drawRegisterScreen(TextScreen& s, const CheckRegister& reg, const RegisterView& view);
// Record n's row, on the row the window gives it.
void drawRegisterRow(TextScreen& s, const CheckRegister& reg, const RegisterView& view, int n);
// The highlighted record's number in reverse, its neighbours' in normal colours.
void drawHighlight(TextScreen& s, const RegisterView& view);
// The highlighted record's row again, after an edit.
void redrawCurrentRow(TextScreen& s, const CheckRegister& reg, const RegisterView& view);
void drawTotalsAndMenu(TextScreen& s, const CheckRegister& reg);
// Blanks the prompt line and leaves the cursor at its start.
void clearPromptLine(TextScreen& s);
// What failed, in one line on the row under the totals (cut at column 80),
// or that row blank again.
void showFailureLine(TextScreen& s, std::string_view text);
void clearFailureLine(TextScreen& s);

}  // namespace draftpen
