/*
 * Edits one fixed-width field of the screen, key by key. FieldEditor holds the text and the cursor
 * without drawing; editInPlace redraws the field, waits for a key and passes it to press until
 * that returns true. editField returns the text left there, while editAmount has it read as a
 * number and may refuse it. The insert mode belongs to the caller, so it carries over from one
 * field to the next.
 */
#include "screen/FieldEditor.hpp"

#include "model/AmountField.hpp"
#include "screen/Drawing.hpp"

namespace draftpen {

bool typeable(int keyCode) { return keyCode >= ' ' && keyCode <= 'z' && keyCode != '"'; }

FieldEditor::FieldEditor(std::string_view defaultText, int fieldWidth, FieldKind kind)
        : fieldText_(defaultText.substr(0, static_cast<std::size_t>(fieldWidth))),
          cursorPos_(kind == FieldKind::amount ? 2 : 1) {
    fieldText_.resize(static_cast<std::size_t>(fieldWidth), ' ');
}

// ESC ends the editing just as Enter does and keeps what was typed; a caller that treats them
// differently must look at the console's key.
bool FieldEditor::press(const Key& key, bool& insertMode) {
    const int code = key.code;
    if (code == keycode::Esc || code == keycode::Enter) return true;
    if (typeable(code)) {
        type(static_cast<char>(code), insertMode);
        return false;
    }
    // After any other key, typing on the last cell counts as a correction and not as running past
    // the end.
    lastCellTyped_ = false;
    if (code == keycode::Right) {
        if (cursorPos_ < width()) ++cursorPos_;
    } else if (code == keycode::Left) {
        if (cursorPos_ > 1) --cursorPos_;
    } else if (code == keycode::Del) {
        deleteAtCursor();
    } else if (code == keycode::Ins) {
        insertMode = !insertMode;
    } else if (code == keycode::Backspace) {
        // Backspace leaves a gap; only Del closes one.
        if (cursorPos_ > 1) {
            --cursorPos_;
            at(cursorPos_) = ' ';
        }
    }
    return false;
}

void FieldEditor::type(char c, bool insertMode) {
    if (insertMode) {
        fieldText_.insert(static_cast<std::size_t>(cursorPos_ - 1), 1, c);
        // Only a character other than a blank counts as lost: inserting X at cell 2 of "AB " gives
        // "AXB" and loses nothing, a second insert pushes out the B.
        if (fieldText_.back() != ' ') typingLost_ = true;
        fieldText_.pop_back();  // the last cell's character is lost
    } else {
        // Typing 1234 from the first cell of a field of 3 leaves "124"; the 4 replaces the typed 3
        // and sets the flag, which nothing clears afterwards.
        if (lastCellTyped_) typingLost_ = true;
        at(cursorPos_) = c;
    }
    lastCellTyped_ = cursorPos_ == width();
    // On the last cell the cursor stays, and further typing replaces that cell.
    if (cursorPos_ < width()) ++cursorPos_;
}

void FieldEditor::deleteAtCursor() {
    fieldText_.erase(static_cast<std::size_t>(cursorPos_ - 1), 1);
    fieldText_.push_back(' ');
}

std::string FieldEditor::result() const {
    if (fieldText_.find_first_not_of(' ') == std::string::npos) return {};
    return fieldText_;
}

namespace {

FieldEditor editInPlace(Console& console, bool& insertMode, std::string_view defaultText, const FieldPlace& field) {
    TextScreen& s = console.screen();
    FieldEditor editor(defaultText, field.width, field.kind);
    reverseColors(s);
    for (;;) {
        s.showCursor(false);
        s.locate(field.row, field.column);
        // The text is always the full width, so each pass covers the whole field and no old
        // character remains.
        s.write(editor.fieldText());
        s.locate(field.row, field.column + editor.cursorPos() - 1);
        s.setCursorTall(insertMode);
        s.showCursor(true);
        if (editor.press(console.waitForKey(), insertMode)) break;
    }
    s.showCursor(false);
    normalColors(s);
    return editor;
}

}  // namespace

std::string editField(Console& console, bool& insertMode, std::string_view defaultText, const FieldPlace& field) {
    return editInPlace(console, insertMode, defaultText, field).result();
}

std::optional<double> editAmount(Console& console, bool& insertMode, float amount, const FieldPlace& field) {
    const std::string offered = amountFieldText(amount, field.width);
    const FieldEditor editor = editInPlace(console, insertMode, offered, field);
    const FieldAmount read = readAmountField(amount, field.width, offered, editor.result());
    // Lost typing does not matter when the field still reads as the amount offered. Both a refusal
    // and an unchanged amount return nothing; only the beep tells them apart.
    if (read.refused || (editor.typingLost() && !read.unchanged)) {
        console.platform.beep();
        return std::nullopt;
    }
    if (read.unchanged) return std::nullopt;
    return read.amount;
}

}  // namespace draftpen
