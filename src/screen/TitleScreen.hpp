#pragma once

#include "platform/TextScreen.hpp"

namespace draftpen {

// The title screen start-up shows until a key is struck.
void drawTitleScreen(TextScreen& s);

}  // namespace draftpen
