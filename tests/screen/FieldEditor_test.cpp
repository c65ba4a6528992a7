/*
 * Checks the one-line field editor in two layers. FieldEditor is driven key by key without a
 * screen, and its text and cursor position are compared after each run of keys. Then editField
 * runs on a memory platform, where the drawn bar, the cursor shape and the state left to the
 * caller are read back. Insert mode lives outside the editor and is passed into each call, so it
 * outlasts a single field. A script without a closing key ends in ScriptExhausted, which leaves
 * the screen as it stood during editing.
 */
#include "screen/FieldEditor.hpp"

#include <gtest/gtest.h>

#include "screen/RegisterGeometry.hpp"
#include "support/Cases.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

// The cast keeps codes above 127 from turning negative where char is signed.
Key ch(char c) { return Key::character(static_cast<unsigned char>(c)); }

std::vector<Key> typed(std::string_view text) {
    std::vector<Key> ks;
    for (char c : text) ks.push_back(ch(c));
    return ks;
}

// The left list is taken by value, so the keys are appended to a copy and the caller's list is
// unchanged.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The 9-wide fields of these cases are the amount fields of E)dit.
FieldKind kindOf(int width) { return width == 9 ? FieldKind::amount : FieldKind::text; }

struct KeyCase {
    const char* name;
    const char* defaultText;
    int width;
    // Only the starting value: an Ins key in the list flips it during the run.
    bool insert;            // insertMode before the keys
    std::vector<Key> keys;  // without the closing Enter
    const char* text;       // fieldText afterwards
    // Counted from 1, so a field of width 5 has positions 1 to 5 and the cursor never stands past
    // the last cell.
    int cursor;             // cursorPos afterwards
};

TEST(FieldEditorKeys, TheKeyTable) {
    // Typing and Backspace treat the end and gaps differently from a usual text box. With "abcdef"
    // in 4 cells, e and f each overwrite the last cell, giving "abcf". With the cursor on cell 3
    // of "abcde", Backspace blanks cell 2 and moves onto it, giving "a cde"; only Del pulls the
    // rest left.
    const std::vector<KeyCase> cases = {
        {"a short default is padded", "ACME", 10, false, {}, "ACME      ", 1},
        {"a long default is cut", "ABCDEFGHIJKL", 5, false, {}, "ABCDE", 1},
        {"a 9-wide field starts past the sign", " 12.5", 9, false, {}, " 12.5    ", 2},
        {"Left reaches the sign position", " 12.5", 9, false, {left, left, left}, " 12.5    ", 1},
        {"overwrite replaces at the cursor", " 12.5", 9, false, typed("7"), " 72.5    ", 3},
        {"insert pushes the rest right", " 12.5", 9, true, typed("7"), " 712.5   ", 3},
        {"insert drops the last character", "ABCDE", 5, true, typed("x"), "xABCD", 2},
        {"typing on the last cell stays there", "abc", 3, false, {right, right, ch('x'), ch('y')}, "aby", 3},
        {"insert on the last cell replaces it", "abc", 3, true, {right, right, ch('x'), ch('y')}, "aby", 3},
        {"typing runs to the last cell", "", 4, false, typed("abcdef"), "abcf", 4},
        {"Right stops on the last cell", "ab", 3, false, {right, right, right, right}, "ab ", 3},
        {"Left stops on the first cell", "ab", 3, false, {left}, "ab ", 1},
        {"Backspace on the first cell does nothing", "ab", 3, false, {backspace}, "ab ", 1},
        {"Backspace leaves a gap", "abcde", 5, false, {right, right, backspace}, "a cde", 2},
        {"Backspace does not close gaps in insert mode either",
         "abcde",
         5,
         true,
         {right, right, backspace},
         "a cde",
         2},
        {"Del closes the gap and blanks the end", "abcde", 5, false, {right, del}, "acde ", 2},
        {"Del on the last cell blanks it", "abcde", 5, false, {right, right, right, right, del}, "abcd ", 5},
        {"Ins then typing inserts", "abc", 4, false, {ins, ch('x')}, "xabc", 2},
        {"Ins twice is overwrite again", "abc", 4, false, {ins, ins, ch('x')}, "xbc ", 2},
        {"blank, z and the punctuation around the quote are typed", "", 5, false, typed(" z!#'"), " z!#'", 5},
        {"the double quote is ignored", "", 5, false, typed("a\"b"), "ab   ", 3},
        {"Backspace after typing", "", 5, false, typed("abc") + std::vector{backspace, ch('X')}, "abX  ", 4},
    };
    forEachCase(
        cases, [](const KeyCase& c) { return c.name; },
        [](const KeyCase& c) {
            FieldEditor editor(c.defaultText, c.width, kindOf(c.width));
            bool insertMode = c.insert;
            // A false return means editing goes on, so no key listed in a case may be Enter or
            // Esc. The closing Enter is pressed separately below and must leave the text alone.
            for (const Key& k : c.keys) EXPECT_FALSE(editor.press(k, insertMode));
            EXPECT_EQ(editor.fieldText(), c.text);
            EXPECT_EQ(editor.cursorPos(), c.cursor);
            EXPECT_TRUE(editor.press(enter, insertMode));
            EXPECT_EQ(editor.fieldText(), c.text);
        });
}

TEST(FieldEditorKeys, IgnoredKeysChangeNothing) {
    // Covers both sides of the typed range: control codes, characters from the opening brace
    // upward, and extended keys that have no action here.
    std::vector<Key> ignored = {ch('{'),
                                ch('|'),
                                ch('}'),
                                ch('~'),
                                ch('"'),
                                Key::character(127),
                                Key::character(128),
                                Key::character(200),
                                Key::character(255),
                                Key::character(0),
                                Key::character(1),
                                tab,
                                Key::character(10),
                                Key::character(12),
                                Key::character(31),
                                home,
                                end,
                                up,
                                down,
                                pgUp,
                                pgDn,
                                f1,
                                f10,
                                Key::extended(71 + 48)};
    forEachCase(
        ignored, [](const Key& k) { return visible(k.text); },
        [](const Key& k) {
            for (bool insert : {false, true}) {
                FieldEditor editor("ab", 4);
                bool insertMode = insert;
                // Moves the cursor to cell 2 of 4 first, so that a key wrongly acting as a jump to
                // either end would show in the position, and one wrongly typed would show in the
                // text.
                editor.press(right, insertMode);
                EXPECT_FALSE(editor.press(k, insertMode));
                EXPECT_EQ(editor.fieldText(), "ab  ");
                EXPECT_EQ(editor.cursorPos(), 2);
                EXPECT_EQ(insertMode, insert);
            }
        });
}

TEST(FieldEditorKeys, OnlyEnterAndEscEndTheEditing) {
    bool insertMode = false;
    FieldEditor editor("abc", 3);
    EXPECT_FALSE(editor.press(ch('x'), insertMode));
    EXPECT_TRUE(editor.press(esc, insertMode));
    EXPECT_EQ(editor.result(), "xbc");  // ESC keeps what was typed
    // The editor keeps no finished state: it still answers a key pressed after the one that ended
    // the editing.
    EXPECT_TRUE(editor.press(enter, insertMode));
}

struct ResultCase {
    const char* name;
    const char* defaultText;
    int width;
    std::vector<Key> keys;
    const char* result;
};

// The result is the full padded field, blanks included, unless every cell is blank. So " a " in 5
// cells comes back as " a   ", while six blanks in 19 cells come back as an empty string. Callers
// can therefore test for empty without trimming first.
TEST(FieldEditorKeys, ResultIsEmptyOnlyForAnAllBlankField) {
    const std::vector<ResultCase> cases = {
        {"empty default", "", 28, {}, ""},
        {"all-blank default", "      ", 19, {}, ""},
        {"blanked by Del", "abc", 3, {del, del, del}, ""},
        {"blanked by Backspace", "abc", 3, {right, right, del, backspace, backspace}, ""},
        {"blanked by typed blanks", "abc", 3, typed("   "), ""},
        {"blanks are kept in place", " a ", 5, {}, " a   "},
        {"a blanked amount", " 5", 9, {left, del, del}, ""},
    };
    forEachCase(
        cases, [](const ResultCase& c) { return c.name; },
        [](const ResultCase& c) {
            // The kind matters for the amount case: the cursor opens on cell 2, so one Left is
            // needed before two Dels can clear both the sign position and the 5.
            FieldEditor editor(c.defaultText, c.width, kindOf(c.width));
            bool insertMode = false;
            for (const Key& k : c.keys) editor.press(k, insertMode);
            EXPECT_EQ(editor.result(), c.result);
        });
}

// editField on a screen: drawing, the cursor and what it leaves behind.
class EditFieldTest : public ::testing::Test {
protected:
    MemoryPlatform platform;
    Console console{platform};
    // Handed to each editField call and changed in place, so an Ins pressed in one call is still
    // in force in the next.
    bool insertMode = false;
    const TextScreen& screen() { return platform.screen(); }
    // A field at a place, `width` cells wide.
    std::string edit(std::string_view text, int width, int row, int column) {
        return editField(console, insertMode, text, FieldPlace{row, column, width, kindOf(width)});
    }
};

TEST_F(EditFieldTest, DrawsAReverseBarOfTheFieldsWidth) {
    // The two letters overwrite the start of "Pay" and leave its y. With no closing key the call
    // throws, and the bar and cursor stay on the screen to be checked.
    platform.type("Zz");
    EXPECT_THROW(edit("Pay", 28, 7, 4), ScriptExhausted);
    const TextScreen& s = screen();
    EXPECT_EQ(cells(s, 7, 4, 31), "Zzy" + std::string(25, ' '));
    // Color 0 on 7 is the reverse bar. The two checks after it make sure that the cells on either
    // side in the row keep 7 on 0.
    EXPECT_TRUE(colored(s, 7, 4, 31, 0, 7));
    EXPECT_TRUE(colored(s, 7, 1, 3, 7, 0));
    EXPECT_TRUE(colored(s, 7, 32, 80, 7, 0));
    EXPECT_TRUE(s.cursorShown());
    EXPECT_FALSE(s.cursorTall());
    EXPECT_EQ(s.cursorRow(), 7);
    // The field begins at column 4 and two characters were typed.
    EXPECT_EQ(s.cursorCol(), 6);
}

// The register screen's 9-wide fields are its amounts, and only they open
// past the sign position; any other width opens on its first cell.
TEST_F(EditFieldTest, CursorStartsOnSecondCellOnlyInANineWideField) {
    const RegisterGeometry& g = registerScreen;
    std::vector<FieldPlace> fields{g.payTo, g.forReference, g.due, g.paid, g.beginningBalance};
    // The list includes a 9-wide text field, which must open on its first cell: the width alone
    // does not move the cursor, the kind must be amount too.
    for (int width : {1, 8, 9, 10, 19, 28}) fields.push_back(FieldPlace{0, 40, width, FieldKind::text});
    for (const FieldPlace& field : fields) {
        // A new platform for each field, so neither the cursor nor the drawing of the previous one
        // can affect the result.
        MemoryPlatform fresh;
        Console c{fresh};
        bool insert = false;
        FieldPlace place = field.onRow(3);
        // Each field is moved to column 40, so the geometry contributes only width and kind, and
        // the expected cursor column is 40 or 41.
        place.column = 40;
        EXPECT_THROW(editField(c, insert, " 12", place), ScriptExhausted);
        EXPECT_EQ(fresh.screen().cursorCol(), field.width == 9 && field.kind == FieldKind::amount ? 41 : 40)
            << field.width;
    }
}

TEST_F(EditFieldTest, InsertModeShowsTheTallCursorFromTheFirstDraw) {
    insertMode = true;
    EXPECT_THROW(edit("", 9, 3, 55), ScriptExhausted);
    EXPECT_TRUE(screen().cursorTall());
    // The mode is still on from the first call, so this Ins turns it off. The change reaches the
    // fixture's flag although the call ends by throwing.
    platform.keys({ins});
    EXPECT_THROW(edit("", 9, 3, 55), ScriptExhausted);
    EXPECT_FALSE(screen().cursorTall());
    EXPECT_FALSE(insertMode);
}

TEST_F(EditFieldTest, ReturnStateAfterEnter) {
    // Ins turns insert mode on, Q pushes AB right and moves the cursor to cell 2, and Right moves
    // it to cell 3. With the field starting at column 15, that is column 17.
    platform.keys({ins, Key::character('Q'), right, enter});
    const std::string result = edit("AB", 10, 22, 15);
    EXPECT_EQ(result, "QAB       ");
    const TextScreen& s = screen();
    EXPECT_FALSE(s.cursorShown());
    EXPECT_EQ(s.cursorRow(), 22);
    EXPECT_EQ(s.cursorCol(), 17);  // left where it was, inside the field
    EXPECT_EQ(s.foreground(), 7);
    EXPECT_EQ(s.background(), 0);
    EXPECT_EQ(cells(s, 22, 15, 24), "QAB       ");  // the bar stays until the caller redraws
    EXPECT_TRUE(colored(s, 22, 15, 24, 0, 7));
    EXPECT_TRUE(insertMode);
    // The closing key stays in the console, which is how a caller tells Enter from Esc, since the
    // returned text does not say.
    EXPECT_EQ(console.key, enter);
}

TEST_F(EditFieldTest, EscEndsLikeEnterAndIsLeftInTheKey) {
    // Esc does not restore the default: the x removed by Del stays removed.
    platform.keys({del, esc});
    EXPECT_EQ(edit("xy", 2, 5, 1), "y ");
    EXPECT_EQ(console.key, esc);
    EXPECT_EQ(console.key.code, 27);
}

TEST_F(EditFieldTest, AFieldEndingAtTheLastCellNeverScrolls) {
    platform.screen().locate(1, 1);
    platform.screen().write("top");
    // The field covers columns 71 to 80 of row 25, so drawing it writes the bottom right cell. A
    // scroll caused by that write would move "top" off row 1.
    platform.keys({Key::character('a'), enter});
    EXPECT_EQ(edit("", 10, 25, 71), "a         ");
    EXPECT_EQ(cells(screen(), 1, 1, 3), "top");
    EXPECT_EQ(cells(screen(), 25, 71, 80), "a         ");
}

}  // namespace
}  // namespace draftpen
