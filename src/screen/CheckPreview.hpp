#pragma once

#include <string>

#include "model/AmountWords.hpp"
#include "model/CheckRegister.hpp"
#include "platform/TextScreen.hpp"

namespace draftpen {

// The check C)hecks offers, as its preview shows it.
struct CheckOnOffer {
    float checkNumber;             // the number of the form in the printer
    const std::string& date;       // the date typed for the run
    const RegisterRecord& record;  // the record the check pays
    const AmountWords& words;      // the tables that spell its amount
};

// The whole preview page: where to put the form, the keys, and the check.
void drawCheckPreview(TextScreen& s, const CheckOnOffer& check);
// The check itself: the frame and what the check carries (rows 10 to 23).
void drawCheckImage(TextScreen& s, const CheckOnOffer& check);
// The line that says how to stop printing (row 7).
void showEscapeHint(TextScreen& s);
// Puts the cursor where the question after ESC replaces that line.
void placeQuitQuestion(TextScreen& s);

}  // namespace draftpen
