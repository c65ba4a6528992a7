#pragma once

#include <memory>
#include <string_view>

#include "platform/TextScreen.hpp"

struct VTerm;

namespace draftpen::bench {

// An 80x25 terminal emulated by libvterm, fed the bytes a pane received:
// what it shows comes from those bytes alone, never from the program's
// own idea of its screen, so a floor computed from it shares no code with
// what it measures.
class EmulatedScreen {
public:
    EmulatedScreen();
    ~EmulatedScreen();
    EmulatedScreen(const EmulatedScreen&) = delete;
    EmulatedScreen& operator=(const EmulatedScreen&) = delete;

    void feed(std::string_view bytes);

    // The cells shown, as code page 437 characters in the PC's colours
    // (reverse video taken as its colours swapped, bold as the bright
    // foreground), the cursor's place whether shown or hidden, and its shape.
    TextScreen shown() const;

    bool cursorShown() const { return cursorVisible_; }
    // The cursor's shape differs from the one the terminal started with.
    bool cursorShapeChanged() const { return shapeChanged_; }
    bool alternateScreen() const { return alternate_; }

private:
    static int setTermProp(int prop, const void* value, void* self);

    VTerm* vt_;
    bool cursorVisible_ = true;
    bool shapeChanged_ = false;
    bool alternate_ = false;
    int shape_ = 1;  // block
    bool blink_ = true;
};

}  // namespace draftpen::bench
