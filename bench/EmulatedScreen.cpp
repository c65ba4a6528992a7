/*
 * Turns a stream of terminal bytes into a TextScreen by letting libvterm interpret them. Bytes go
 * in through feed, and libvterm keeps the cells and the cursor's place. Cursor visibility, shape,
 * blink and the alternate screen arrive separately, through the setTermProp callback, and are kept
 * in members. A snapshot joins both sources, so it reflects what has been fed so far.
 */
#include "EmulatedScreen.hpp"

#include <vterm.h>

#include <stdexcept>

#include "platform/Cp437.hpp"

namespace draftpen::bench {
namespace {

// The two numberings swap the red and blue bits: ANSI 1 (red) becomes 4, and ANSI 4 becomes 1.
constexpr int ansiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// An indexed colour as the PC numbers it (0-15); a default one as `fallback`.
int pcColour(const VTermColor& c, int fallback) {
    if (!VTERM_COLOR_IS_INDEXED(&c)) return fallback;
    const int idx = c.indexed.idx;
    if (idx < 8) return ansiToPc[idx];
    if (idx < 16) return ansiToPc[idx - 8] + 8;
    return fallback;
}

}  // namespace

EmulatedScreen::EmulatedScreen() : vt_(vterm_new(TextScreen::rows, TextScreen::cols)) {
    if (!vt_) throw std::runtime_error("libvterm cannot make a terminal");
    vterm_set_utf8(vt_, 1);
    VTermScreen* screen = vterm_obtain_screen(vt_);
    // Static because libvterm keeps the pointer to this table, not a copy.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
            return setTermProp(static_cast<int>(prop), val, user);
        };
        return c;
    }();
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_enable_altscreen(screen, 1);
    // Reset comes after the callbacks are set, so the properties it announces reach setTermProp.
    vterm_screen_reset(screen, 1);
}

EmulatedScreen::~EmulatedScreen() { vterm_free(vt_); }

int EmulatedScreen::setTermProp(int prop, const void* value, void* self) {
    auto& s = *static_cast<EmulatedScreen*>(self);
    const auto& v = *static_cast<const VTermValue*>(value);
    switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: s.cursorVisible_ = v.boolean != 0; break;
    case VTERM_PROP_ALTSCREEN: s.alternate_ = v.boolean != 0; break;
    case VTERM_PROP_CURSORSHAPE:
        // This latches: going from block to underline and back still leaves it true.
        s.shapeChanged_ = s.shapeChanged_ || v.number != s.shape_;
        s.shape_ = v.number;
        break;
    case VTERM_PROP_CURSORBLINK:
        s.shapeChanged_ = s.shapeChanged_ || (v.boolean != 0) != s.blink_;
        s.blink_ = v.boolean != 0;
        break;
    default: break;
    }
    return 1;
}

void EmulatedScreen::feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

TextScreen EmulatedScreen::shown() const {
    TextScreen out;
    VTermScreen* screen = vterm_obtain_screen(vt_);
    for (int r = 0; r < TextScreen::rows; ++r) {
        for (int c = 0; c < TextScreen::cols; ++c) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
            int fg = pcColour(cell.fg, 7), bg = pcColour(cell.bg, 0);
            // Brighten before swapping: bold 7 on 0 in reverse becomes 15 on 0, then 0 on 15, and
            // the mask below leaves background 7.
            if (cell.attrs.bold && fg < 8) fg += 8;
            if (cell.attrs.reverse) std::swap(fg, bg);
            // libvterm gives 0 for a cell holding no character.
            const char32_t u = cell.chars[0] == 0 ? U' ' : cell.chars[0];
            out.locate(r + 1, c + 1);
            out.setColors(fg, bg & 7);
            const std::uint8_t ch = cp437::fromUnicode(u).value_or('?');
            out.write(std::string_view(reinterpret_cast<const char*>(&ch), 1));
        }
    }
    // Placed after the loop, whose own locate calls would otherwise decide the cursor's final
    // position.
    VTermPos at{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &at);
    out.locate(at.row + 1, at.col + 1);
    out.showCursor(cursorVisible_);
    out.setCursorTall(shape_ == VTERM_PROP_CURSORSHAPE_BLOCK);
    return out;
}

}  // namespace draftpen::bench
