#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Key.hpp"
#include "screen/Console.hpp"

namespace draftpen {

// How a field opens in the field editor: an amount of E)dit with the cursor
// past its sign position, on the first digit; the beginning balance and
// every text on its first cell.
enum class FieldKind { text, amount, balance };

// Where a field is edited on the screen.
struct FieldPlace {
    int row = 0;                       // 0 in the register's columns: a record's row is its own
    int column = 0;                    // the field's first cell
    int width = 0;                     // cells, and the longest text the field holds
    FieldKind kind = FieldKind::text;  // where the cursor starts

    constexpr FieldPlace onRow(int r) const { return {r, column, width, kind}; }
};

// The working state of one field being edited, and what each key does to it.
// It holds no screen: editField draws it.
class FieldEditor {
public:
    // The default text left-justified in the field, padded or cut; the cursor
    // on the first cell, or on the second in an amount field, past the sign
    // position.
    FieldEditor(std::string_view defaultText, int fieldWidth, FieldKind kind = FieldKind::text);

    // Acts on one key; true when the key ends the editing (Enter or ESC).
    // Ins flips `insertMode`, which belongs to the whole run.
    bool press(const Key& key, bool& insertMode);

    const std::string& fieldText() const { return fieldText_; }
    int cursorPos() const { return cursorPos_; }  // 1 .. width
    int width() const { return static_cast<int>(fieldText_.size()); }
    // The empty text for an all-blank field, otherwise the field untrimmed.
    std::string result() const;
    // Something typed was lost: typing on past the last cell replaced what
    // was typed there, or an insert pushed a character out of the field.
    bool typingLost() const { return typingLost_; }

private:
    char& at(int pos) { return fieldText_[static_cast<std::size_t>(pos - 1)]; }
    void type(char c, bool insertMode);
    void deleteAtCursor();

    std::string fieldText_;       // always exactly the field's width
    int cursorPos_ = 1;           // the cell the next key acts on
    bool lastCellTyped_ = false;  // the key before this one was typed on the last cell
    bool typingLost_ = false;
};

// True for the characters the editor lets the user type: blank to "z", but
// never the double quote, which a register file could not hold in a text.
bool typeable(int keyCode);

// Edits a field in place as a reverse-video bar of the field's width at its
// place until Enter or ESC; returns FieldEditor::result. Ins flips
// `insertMode`, which lives for the run. Leaves the cursor hidden in place,
// normal colours, and the ending key in the console's key.
std::string editField(Console& console, bool& insertMode, std::string_view defaultText, const FieldPlace& field);

// Edits an amount in its field, offered as amountFieldText, and returns the
// amount as read from what the user left there; nothing where the amount
// stays as it is (readAmountField), and a beep where it was refused: also
// where the field could not take all that was typed, which is then not the
// amount the user meant.
std::optional<double> editAmount(Console& console, bool& insertMode, float amount, const FieldPlace& field);

}  // namespace draftpen
