#pragma once

#include <string>
#include <string_view>

#include "platform/Key.hpp"
#include "commands/Program.hpp"

namespace draftpen {

// The working state of one field being edited, and what each key does to it.
// It holds no screen: editField draws it.
class FieldEditor {
public:
    // The default text left-justified in the field, padded or cut; the cursor
    // on the first cell, or on the second in a 9-wide amount field, past the
    // sign position.
    FieldEditor(std::string_view defaultText, int fieldWidth);

    // Acts on one key; true when the key ends the editing (Enter or ESC).
    // Ins flips `insertMode`, which belongs to the whole run.
    bool press(const Key& key, bool& insertMode);

    const std::string& fieldText() const { return fieldText_; }
    int cursorPos() const { return cursorPos_; }  // 1 .. width
    int width() const { return static_cast<int>(fieldText_.size()); }
    // The empty text for an all-blank field, otherwise the field untrimmed.
    std::string result() const;

private:
    char& at(int pos) { return fieldText_[static_cast<std::size_t>(pos - 1)]; }
    void type(char c, bool insertMode);
    void deleteAtCursor();

    std::string fieldText_;  // always exactly the field's width
    int cursorPos_ = 1;
};

// True for the characters the editor lets the user type: blank to "z", but
// never the double quote, which a register file could not hold in a text.
bool typeable(int keyCode);

// Edits a field in place as a reverse-video bar of `fieldWidth` cells at
// row, column until Enter or ESC; returns FieldEditor::result. Leaves the
// cursor hidden in place, normal colours, and the ending key in p.key.
std::string editField(Program& p, std::string_view defaultText, int fieldWidth, int fieldRow, int fieldColumn);

}  // namespace draftpen
