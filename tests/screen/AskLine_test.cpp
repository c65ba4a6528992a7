/*
 * Checks how a typed line becomes an answer, first in the two parsers alone and then through
 * askLine on an in-memory screen. The parser tests run tables of lines. The AskLineTest cases
 * queue keystrokes on the platform, call askLine, which consumes them, and then compare the
 * returned answer with the cells and cursor it left behind. The keys must be queued before the
 * call, and a script that runs out before an answer is accepted ends in ScriptExhausted.
 */
#include "screen/AskLine.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

struct TextCase {
    const char* line;
    bool accepted;
    const char* text;
};

TEST(AskLineParse, TextAnswers) {
    // Blanks around a bare answer are dropped, while those inside quotes are kept and a missing
    // closing quote is tolerated. A comma ends the answer: with nothing but blanks after it the
    // line is accepted, so "a,   " gives "a", but a second item such as in "a,b" refuses the whole
    // line.
    const std::vector<TextCase> cases = {
        {"", true, ""},
        {"  Y  ", true, "Y"},
        {"\tfile.reg", true, "file.reg"},
        {"\"  quoted, with comma \"", true, "  quoted, with comma "},
        {"\"open quote", true, "open quote"},
        {"a,b", false, ""},
        {"a, b", false, ""},
        {"a,", true, "a"},
        {"a,   ", true, "a"},
        {"\"q\"x", false, ""},
        {"\"q\" , ", true, "q"},
        {"\"q\",z", false, ""},
        {"two words", true, "two words"},
    };
    forEachCase(
        cases, [](const TextCase& c) { return visible(c.line); },
        [](const TextCase& c) {
            ParsedAnswer a = parseTextAnswer(c.line);
            EXPECT_EQ(a.accepted, c.accepted);
            // The text is compared only for accepted lines, so the empty strings in the refused
            // rows are placeholders and promise nothing about what a refused answer holds.
            if (c.accepted) {
                EXPECT_EQ(a.answer.text, c.text);
            }
        });
}

struct NumberCase {
    const char* line;
    bool accepted;
    bool overflow;
    float value;
};

TEST(AskLineParse, NumberAnswers) {
    // An empty or blank line counts as zero, and blanks between digits are skipped, so "1 2" is
    // 12. Overflow is reported apart from plain refusal: "1E39" is beyond the range of a float and
    // sets both results, while "abc" is refused with overflow left false.
    const std::vector<NumberCase> cases = {
        {"", true, false, 0.0f},          {"   ", true, false, 0.0f},
        {"12", true, false, 12.0f},       {"  4.5  ", true, false, 4.5f},
        {"-5", true, false, -5.0f},       {"1 2", true, false, 12.0f},
        {"1E3", true, false, 1000.0f},    {"7%", true, false, 7.0f},
        {"1E5#", true, false, 100000.0f},  // a type mark may follow an exponent too
        {"&H10", true, false, 16.0f},     {"12,", true, false, 12.0f},
        {"abc", false, false, 0.0f},      {"12abc", false, false, 0.0f},
        {"1,2", false, false, 0.0f},      {"$5", false, false, 0.0f},
        {"-", false, false, 0.0f},        {"1E39", false, true, 0.0f},
    };
    forEachCase(
        cases, [](const NumberCase& c) { return visible(c.line); },
        [](const NumberCase& c) {
            ParsedAnswer a = parseNumberAnswer(c.line);
            EXPECT_EQ(a.accepted, c.accepted);
            EXPECT_EQ(a.overflow, c.overflow);
            if (c.accepted) {
                EXPECT_EQ(a.answer.number, c.value);
            }
        });
}

class AskLineTest : public ::testing::Test {
protected:
    // The platform has to stay declared first, because members are initialized in order and both
    // the console and the screen reference are made from it.
    MemoryPlatform platform;
    Console console{platform};
    TextScreen& s = platform.screen();
};

TEST_F(AskLineTest, EchoesAndBackspaceTakesBack) {
    s.locate(5, 1);
    platform.type("abx").key(backspace).type("c").key(enter);
    Answer a = askLine(console, "Name", {.questionMark = true});
    EXPECT_EQ(a.text, "abc");
    // "Name" plus the question mark and a blank fills columns 1 to 6, so the answer starts in
    // column 7 and the c lands in the cell the x had taken.
    EXPECT_EQ(cells(s, 5, 1, 10), "Name? abc ");
    EXPECT_EQ(s.cursorRow(), 6);
    EXPECT_EQ(s.cursorCol(), 1);
    EXPECT_FALSE(s.cursorShown());
}

TEST_F(AskLineTest, EscapeTakesBackTheWholeLineTypedSoFar) {
    s.locate(5, 1);
    platform.type("AB").key(esc);
    // No Enter is queued, so askLine runs out of keys and throws. That freezes the screen in
    // mid-entry, where the effect of Escape can be seen before anything else is drawn.
    EXPECT_THROW(askLine(console, "Name", {.questionMark = true}), ScriptExhausted);
    EXPECT_EQ(cells(s, 5, 1, 10), "Name?     ");  // the echo is blank again
    EXPECT_EQ(s.cursorRow(), 5);
    EXPECT_EQ(s.cursorCol(), 7);

    s.locate(8, 1);
    platform.type("AB").key(esc).type("C").key(enter);
    EXPECT_EQ(askLine(console, "Name", {.questionMark = true}).text, "C");
    EXPECT_EQ(cells(s, 8, 1, 10), "Name? C   ");
}

TEST_F(AskLineTest, BackspaceAtTheStartAndExtendedKeysDoNothing) {
    s.locate(5, 1);
    platform.key(backspace).key(left).key(f1).type("7").key(enter);
    EXPECT_EQ(askLine(console, "N: ", {.kind = AnswerKind::number}).number, 7.0f);
    EXPECT_EQ(cells(s, 5, 1, 5), "N: 7 ");
}

TEST_F(AskLineTest, RefusedAnswerAsksAgainOnTheNextRow) {
    s.locate(5, 1);
    platform.line("abc").line("42");
    Answer a = askLine(console, "How many", {.questionMark = true, .kind = AnswerKind::number});
    EXPECT_EQ(a.number, 42.0f);
    // The refused answer stays readable on its own row; the notice and the repeated question each
    // take the next one.
    EXPECT_EQ(cells(s, 5, 1, 14), "How many? abc ");
    EXPECT_EQ(cells(s, 6, 1, 17), "?Redo from start ");
    EXPECT_EQ(cells(s, 7, 1, 13), "How many? 42 ");
}

TEST_F(AskLineTest, OverflowIsNamedBeforeTheRedo) {
    s.locate(5, 1);
    platform.line("1E39").line("1");
    // The returned number is of no interest here. The second line is needed only so that askLine
    // can finish instead of throwing.
    askLine(console, "X", {.kind = AnswerKind::number});
    EXPECT_EQ(cells(s, 6, 1, 9), "Overflow ");
    EXPECT_EQ(cells(s, 7, 1, 16), "?Redo from start");
}

TEST_F(AskLineTest, AQuestionOnRow25StaysThereAndNeverScrolls) {
    s.locate(1, 1);
    s.write("TOP");
    s.locate(25, 1);
    platform.line("x").line("9");
    // With stayOnRow the refused x is blanked and the question is asked again in place. Moving on
    // to a new row from row 25 would scroll the screen and lose the TOP written on row 1.
    EXPECT_EQ(askLine(console, "Last: ", {.stayOnRow = true, .kind = AnswerKind::number}).number, 9.0f);
    EXPECT_EQ(cells(s, 1, 1, 3), "TOP");
    EXPECT_EQ(cells(s, 25, 1, 8), "Last: 9 ");
    EXPECT_EQ(s.rowText(24), std::string(80, ' '));  // the redo notice is gone again
    EXPECT_EQ(s.cursorRow(), 25);
}

TEST_F(AskLineTest, RedoOnRow25ShowsOnRow24) {
    s.locate(25, 1);
    platform.line("1E40");
    EXPECT_THROW(askLine(console, "Last: ", {.stayOnRow = true, .kind = AnswerKind::number}), ScriptExhausted);
    // Both notices share row 24, since there is no row below the question to put them on. They are
    // still visible because the script ends before a second answer.
    EXPECT_EQ(cells(s, 24, 1, 25), "Overflow ?Redo from start");
    EXPECT_EQ(cells(s, 25, 1, 8), "Last:   ");
}

TEST_F(AskLineTest, EchoOnRow25StopsAtColumn80) {
    s.locate(25, 70);
    // Thirteen characters are typed, but columns 70 to 79 hold only ten. The rest are dropped, and
    // Enter still ends the answer.
    platform.type("0123456789ABC").key(enter);
    Answer a = askLine(console, "", {.stayOnRow = true});
    EXPECT_EQ(a.text, "0123456789");  // the cursor stands on column 80: no more
    EXPECT_EQ(cells(s, 25, 70, 80), "0123456789 ");
}

TEST_F(AskLineTest, BackspaceAfterTheAnswerWrapsTakesBackTheRightCell) {
    s.locate(3, 75);
    // Six letters fill columns 75 to 80, so g and h go to row 4. The two backspaces remove those,
    // and Z then takes column 1 of row 4, leaving "abcdef" on row 3 untouched.
    platform.type("abcdefgh").key(backspace).key(backspace).type("Z").key(enter);
    EXPECT_EQ(askLine(console, "", {}).text, "abcdefZ");
    EXPECT_EQ(cells(s, 3, 75, 80), "abcdef");
    EXPECT_EQ(cells(s, 4, 1, 3), "Z  ");
}

TEST_F(AskLineTest, LinesAreCutAt255Characters) {
    s.locate(1, 1);
    platform.type(std::string(300, 'a')).key(enter);
    EXPECT_EQ(askLine(console, "", {}).text.size(), maxLineLength);
    // With a limit of 255, the 300 typed characters give 45 beeps.
    EXPECT_EQ(platform.beeps, 300 - static_cast<int>(maxLineLength));  // each character the line cannot take
}

}  // namespace
}  // namespace draftpen
