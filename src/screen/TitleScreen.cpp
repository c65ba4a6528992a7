/*
 * Clears the screen and draws a fixed title page; it reads no key, so waiting for the keystroke it
 * asks for is left to the caller.
 */
#include "screen/TitleScreen.hpp"

#include "model/ScreenTexts.hpp"
#include "screen/Drawing.hpp"

namespace draftpen {

void drawTitleScreen(TextScreen& s) {
    clearScreen(s);
    const std::string line = lineOf(23);
    writeAt(s, 8, 29, line);
    writeAt(s, 9, 36, "DRAFTPEN");
    writeAt(s, 10, 29, line);
    writeAt(s, 11, 29, "Automatic Check Writer");
    writeAt(s, 14, 30, "Written for terminals");
    writeAt(s, 15, 30, "Keeps up to 72 bills.");
    writeAt(s, 21, 27, "Strike any key to continue.");
}

}  // namespace draftpen
