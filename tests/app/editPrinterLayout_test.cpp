/*
 * Runs the I)nstall command against an in-memory platform and checks the layout table on screen,
 * the questions it asks and the settings file it leaves. A session asks for an item number, then
 * for that item's values, and repeats until an answer ends the editing; it then asks whether to
 * make the changes permanent. Edits change the program's layout at once, while the disk changes
 * only on a yes. The tests therefore look at the screen, the layout in memory and the file
 * separately, and use start() to see what survives a restart.
 */
#include "app/editPrinterLayout.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/CommandLoop.hpp"
#include "support/Cases.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

// Text placed at a column of an otherwise blank 80-column row.
std::string rowWith(int col, std::string_view text) {
    // Columns count from 1, so col must be at least 1; a 0 would wrap round to a huge size. The
    // resize pads to 80 and would also cut longer text.
    std::string r(static_cast<std::size_t>(col - 1), ' ');
    r += text;
    r.resize(80, ' ');
    return r;
}

std::string rule(std::size_t n) { return std::string(n, '\xC4'); }

// Holds a platform that outlives each program built on it, so files written in one run are there
// for the next.
class LayoutEditorTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    // Starts the program afresh on the same platform and directory.
    void start() {
        // Replacing the program drops unsaved layout edits, while the disk belongs to the platform
        // and keeps its files.
        program = std::make_unique<Program>(platform);
        // The title screen takes this key; without it startUp would throw.
        platform.key(Key::character(' '));
        startUp(*program);
    }
    void press(char c) { dispatchKey(*program, Key::character(static_cast<unsigned char>(c))); }
    // Opens I)nstall and stops at the first question the script leaves unanswered.
    void installUntilScriptEnds() { EXPECT_THROW(press('I'), ScriptExhausted); }
    std::string row(int r) { return platform.screen().rowText(r); }
    std::string cellsOf(int r, int from, int to) { return cells(platform.screen(), r, from, to); }
    PrinterLayout& layout() { return program->layout; }
    std::optional<std::string> settingsFile() { return platform.memoryDisk().read(printerLayoutFileName); }
    // A match at position 0 means the row begins with that text: the headings above and the menu
    // below show that the editor has closed.
    bool registerScreenShown() { return row(1).rfind("R# Pay To", 0) == 0 && row(25).rfind("E)dit", 0) == 0; }

    // Declared before the program so that it is destroyed after it.
    MemoryPlatform platform;
    std::unique_ptr<Program> program;
};

TEST_F(LayoutEditorTest, StartUpLoadsTheWordTablesAndTheLayout) {
    EXPECT_EQ(writtenAmount(program->words, 21.07f), "TWENTY ONE and 07/100");
    EXPECT_EQ(layout().fieldName(layoutField::checkWrittenAmount), "Check Written Amount");
    EXPECT_EQ(layout().tab(layoutField::checkNumericalAmount), 112.0f);
    // One pair only: item 1 takes 7 and 8 from it, and running out of text is no error.
    platform.memoryDisk().write(printerLayoutFileName, "7,8\r\n");
    start();
    EXPECT_EQ(layout().tab(layoutField::stubDate), 7.0f);
    EXPECT_EQ(layout().feeds(layoutField::stubDate), 8.0f);
    EXPECT_EQ(layout().tab(layoutField::checkDate), 99.0f);  // the rest of a short file: defaults
    EXPECT_EQ(platform.beeps, 0);
}

TEST_F(LayoutEditorTest, ShowsTheDefaultLayout) {
    // With nothing queued, the editor stops at its first question and the freshly drawn table can
    // be read.
    installUntilScriptEnds();
    EXPECT_EQ(row(1), rowWith(13, "Item Num   Description            Horizontal    Vert feeds"));
    EXPECT_EQ(row(2), rowWith(50, "Tab      to next field"));
    EXPECT_EQ(row(3), rowWith(13, rule(9) + "  " + rule(21) + "  " + rule(10) + "    " + rule(10)));
    EXPECT_EQ(row(4), rowWith(13, "   1       Stub Date                  10             2"));
    EXPECT_EQ(row(8), rowWith(13, "   5       Check Numerical Amount    112             2"));
    EXPECT_EQ(row(13), rowWith(13, "  10       Stub Balance               32             6"));
    // The numbers are kept as right-aligned text three characters wide, so the comparison covers
    // their placing as well as their value.
    struct Field {
        int item;
        const char* name;
        const char* tab;
        const char* feeds;
    };
    const std::vector<Field> fields = {
        {1, "Stub Date", " 10", "  2"},
        {2, "Check Date", " 99", "  0"},
        {3, "Stub To", " 10", "  4"},
        {4, "Check To", " 54", "  0"},
        {5, "Check Numerical Amount", "112", "  2"},
        {6, "Stub For", " 10", "  0"},
        {7, "Check Written Amount", " 51", "  6"},
        {8, "Check For", " 52", "  1"},
        {9, "Stub Amount", " 32", "  2"},
        {10, "Stub Balance", " 32", "  6"},
    };
    forEachCase(
        fields, [](const Field& f) { return std::string(f.name); },
        [&](const Field& f) {
            // The first item stands on row 4, below two heading rows and a rule.
            const int r = f.item + 3;
            std::string name = f.name;
            name.resize(22, ' ');
            EXPECT_EQ(std::stoi(cellsOf(r, 15, 16)), f.item);
            EXPECT_EQ(cellsOf(r, 24, 45), name);
            EXPECT_EQ(cellsOf(r, 50, 52), f.tab);
            EXPECT_EQ(cellsOf(r, 64, 66), f.feeds);
            EXPECT_EQ(cellsOf(r, 67, 80), std::string(14, ' '));
        });
    EXPECT_EQ(row(14), std::string(80, ' '));
    EXPECT_EQ(row(15), std::string(80, ' '));
    EXPECT_EQ(row(16), rowWith(25, "       Printer Control Codes"));
    EXPECT_EQ(row(17), rowWith(25, "   (sent once to set up printer)"));
    EXPECT_EQ(row(18), std::string(80, ' '));
    EXPECT_EQ(row(19), rowWith(18, "Item Num  11   12   13   14   15   16   17   18"));
    std::string underline;
    // Eight groups of a blank and a four-character rule, one over each code; codes are five
    // columns apart, from 27 to 62.
    for (int j = 0; j < 8; ++j) underline += " " + rule(4);
    EXPECT_EQ(row(20), rowWith(26, underline));
    EXPECT_EQ(row(21), rowWith(18, "Codes     27   30    6    0    0    0    0    0 "));
    EXPECT_EQ(cellsOf(21, 27, 29), " 27");
    EXPECT_EQ(cellsOf(21, 62, 64), "  0");
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(row(25), rowWith(1, "Enter item number to edit or 0 to exit: "));
    EXPECT_EQ(platform.screen().cursorRow(), 25);
    EXPECT_EQ(platform.screen().cursorCol(), 41);
    EXPECT_TRUE(platform.screen().cursorShown());
    EXPECT_TRUE(colored(platform.screen(), 4, 1, 80, 7, 0));
}

TEST_F(LayoutEditorTest, YesAtOnceWritesTheDefaultFile) {
    // Ends the editing but leaves the second question unanswered, so that its prompt can be read.
    platform.line("0");
    installUntilScriptEnds();
    EXPECT_EQ(row(25), rowWith(1, "Make these changes permanent? (Y/N):? "));
    EXPECT_EQ(platform.screen().cursorCol(), 39);
    // The exception abandoned the first session, so this one starts again from the item question.
    platform.line("0").line("Y");
    press('i');
    const std::string lines =
        "10,2\r\n99,0\r\n10,4\r\n54,0\r\n112,2\r\n10,0\r\n51,6\r\n52,1\r\n32,2\r\n32,6\r\n"
        "27\r\n30\r\n6\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    // The text is 87 bytes; the 0x1A end mark and 40 zero bytes bring the file to 128.
    EXPECT_EQ(settingsFile(), lines + "\x1A" + std::string(40, '\0'));
    EXPECT_TRUE(registerScreenShown());
    EXPECT_FALSE(platform.screen().cursorShown());
    EXPECT_EQ(platform.beeps, 0);
}

TEST_F(LayoutEditorTest, ATabOf10Point6ShowsAs11AndComesBackAfterARestart) {
    // The table shows whole numbers, so 10.6 appears as 11, but the layout keeps the fraction and
    // writes it to the file.
    platform.line("1").line("10.6").line("");
    installUntilScriptEnds();
    EXPECT_EQ(cellsOf(4, 50, 52), " 11");
    EXPECT_EQ(cellsOf(4, 64, 66), "  2");  // the empty feeds answer kept it
    EXPECT_EQ(row(1), rowWith(13, "Item Num   Description            Horizontal    Vert feeds"));
    EXPECT_EQ(layout().tab(1), 10.6f);

    // The values are entered again along with the Y, since the session above stopped before it
    // could save.
    platform.line("1").line("10.6").line("").line("0").line("y");
    press('I');
    EXPECT_EQ(settingsFile()->substr(0, 8), "10.6,2\r\n");
    start();
    EXPECT_EQ(layout().tab(1), 10.6f);
    EXPECT_EQ(layout().feeds(1), 2.0f);
}

TEST_F(LayoutEditorTest, TheLastFieldItem10IsEditedLikeTheOthers) {
    platform.line("10").line("40").line("7");
    installUntilScriptEnds();
    EXPECT_EQ(row(13), rowWith(13, "  10       Stub Balance               40             7"));
    // The neighbouring item and the codes row must be untouched, as item 10 is the boundary
    // between fields and codes.
    EXPECT_EQ(row(12), rowWith(13, "   9       Stub Amount                32             2"));
    EXPECT_EQ(row(21), rowWith(18, "Codes     27   30    6    0    0    0    0    0 "));
    EXPECT_EQ(row(25), rowWith(1, "Enter item number to edit or 0 to exit: "));
    EXPECT_EQ(layout().tab(layoutField::stubBalance), 40.0f);
    EXPECT_EQ(layout().feeds(layoutField::stubBalance), 7.0f);

    platform.line("10").line("40").line("7").line("0").line("Y");
    press('I');
    const std::string fields = "10,2\r\n99,0\r\n10,4\r\n54,0\r\n112,2\r\n10,0\r\n51,6\r\n52,1\r\n32,2\r\n40,7\r\n";
    // Four characters more than the ten pairs, to show that the first code follows straight after
    // them.
    EXPECT_EQ(settingsFile()->substr(0, fields.size() + 4), fields + "27\r\n");
}

TEST_F(LayoutEditorTest, ItemAnswersThatEndTheEditing) {
    // The limits 1 and 18 apply to the number as typed, before rounding: .99 would round to 1 and
    // 18.4 to 18, yet both end the editing.
    for (const char* answer : {"0", "", "19", "99", "-1", ".99", "18.4", "  0  "}) {
        SCOPED_TRACE(answer);
        // The n goes to the permanence question. Had the item been accepted, a value question
        // would have taken it and the script would have run out.
        platform.line(answer).line("n");
        press('I');
        EXPECT_TRUE(platform.scriptDone());  // no value question was asked
        EXPECT_TRUE(registerScreenShown());
    }
    EXPECT_EQ(layout().tab(1), 10.0f);
    EXPECT_FALSE(settingsFile());
}

TEST_F(LayoutEditorTest, ANonNumberItemIsRefusedAndAskedAgain) {
    // The message goes to row 24, above the question, which is asked again with the table left as
    // it was.
    platform.line("abc");
    installUntilScriptEnds();
    EXPECT_EQ(row(24), rowWith(1, "?Redo from start"));
    EXPECT_EQ(row(25), rowWith(1, "Enter item number to edit or 0 to exit: "));
    EXPECT_EQ(row(4), rowWith(13, "   1       Stub Date                  10             2"));
}

TEST_F(LayoutEditorTest, TabAndFeedsMustRoundToASixteenBitNumber) {
    // One past the highest value allowed; the same tab question stays open, where an accepted
    // answer would have moved on to the feeds.
    platform.line("2").line("32768");
    installUntilScriptEnds();
    EXPECT_EQ(row(25), rowWith(1, "Horizontal tab position (or RETURN to leave unchanged):"));
    EXPECT_EQ(row(24), std::string(80, ' '));  // refused without a word

    // Refused: 32767.5, -32768.6 and a number beyond single precision;
    // taken: 300 and -32768.4, which round into -32768..32767.
    platform.line("2").line("32767.5").line("-32768.6").line("1E+39").line("300").line("-32768.4").line("0").line("n");
    press('I');
    EXPECT_TRUE(platform.scriptDone());
    EXPECT_EQ(layout().tab(2), 300.0f);
    EXPECT_EQ(layout().feeds(2), -32768.4f);  // held as typed

    // Item 3 keeps its tab on an empty answer and takes -0.6, which rounds to -1. Item 4 takes the
    // highest tab, and its feeds take text where the item question would refuse it.
    platform.line("3").line("").line("-0.6").line("4").line("32767").line("abc").line("0").line("n");
    press('I');
    EXPECT_TRUE(platform.scriptDone());
    EXPECT_EQ(layout().tab(3), 10.0f);
    EXPECT_EQ(layout().feeds(3), -0.6f);
    EXPECT_EQ(layout().tab(4), 32767.0f);
    EXPECT_EQ(layout().feeds(4), 0.0f);  // text that is no number is 0
}

TEST_F(LayoutEditorTest, CodeQuestions) {
    // Codes are items 11 to 18, item less 10 being the code number. Code 1 refuses 256, takes 255
    // and is later set to 1 through item 10.5; code 3 refuses -1 and 1E+39 before taking 7.5.
    platform.line("11")
        .line("256")
        .line("255")  // 256 is asked again
        .line("18")
        .line("0")
        .line("12")
        .line("")  // kept
        .line("13")
        .line("-1")
        .line("1E+39")
        .line("7.5")
        .line("10.5")
        .line("1")  // rounds to code 1
        .line("17.6")
        .line("9")     // rounds to code 8
        .line("10.4")  // no code 0: the item is asked again
        .line("0")
        .line("n");
    press('I');
    EXPECT_TRUE(platform.scriptDone());
    EXPECT_EQ(layout().controlCode(1), 1.0f);
    EXPECT_EQ(layout().controlCode(2), 30.0f);
    EXPECT_EQ(layout().controlCode(3), 7.5f);
    EXPECT_EQ(layout().controlCode(8), 9.0f);
    // Item 10.4 must not fall back to field 10, whose tab keeps its default.
    EXPECT_EQ(layout().tab(10), 32.0f);
    EXPECT_FALSE(settingsFile());
}

TEST_F(LayoutEditorTest, TheCodesRowIsDrawnAgainAfterACode) {
    // The codes row rounds like the table, so 7.5 shows as 8 in the third place, with 200 in the
    // fifth.
    platform.line("13").line("7.5").line("15").line("200");
    installUntilScriptEnds();
    EXPECT_EQ(row(21), rowWith(18, "Codes     27   30    8    0  200    0    0    0 "));
    EXPECT_EQ(row(25), rowWith(1, "Enter item number to edit or 0 to exit: "));
}

TEST_F(LayoutEditorTest, WideValuesShowTheOverflowMarkAndTheTableIsDrawnOver) {
    // Four characters do not fit a three-character place, so 1000 and -100 are printed in full
    // behind a % sign.
    std::string file = "1000,-100\r\n";
    for (int i = 0; i < 9; ++i) file += "5,1\r\n";
    platform.memoryDisk().write(printerLayoutFileName, file + "1,2,3,4,5,6,7,8");
    start();
    // The wide row had 1000 pushing the feeds two columns right, to 66 through 70. The new row
    // ends at column 66, so the -100 in columns 67 to 70 stays on view.
    platform.line("1").line("10").line("2");
    installUntilScriptEnds();
    // Drawn over the wider row: its last characters are still there.
    EXPECT_EQ(row(4), rowWith(13, "   1       Stub Date                  10             2-100"));
    EXPECT_EQ(row(5), rowWith(13, "   2       Check Date                  5             1"));

    platform.memoryDisk().write(printerLayoutFileName, file + "1,2,3,4,5,6,7,8");
    start();
    installUntilScriptEnds();
    EXPECT_EQ(row(4), rowWith(13, "   1       Stub Date                 %1000           %-100"));
    EXPECT_EQ(row(21), rowWith(18, "Codes      1    2    3    4    5    6    7    8 "));
}

TEST_F(LayoutEditorTest, ChangesNotMadePermanentStayForTheRun) {
    // The values here are parted by blanks, not commas, and are read just the same.
    const std::string file = "10 2 99 0 10 4 54 0 112 2 10 0 51 6 52 1 32 2 32 6 27 30 6 0 0 0 0 0";
    platform.memoryDisk().write(printerLayoutFileName, file);
    start();
    platform.line("4").line("60").line("3").line("0").line("N");
    press('I');
    EXPECT_EQ(layout().tab(4), 60.0f);
    EXPECT_EQ(layout().feeds(4), 3.0f);
    // Answering N leaves the file byte for byte as it was, blanks included, so the restart below
    // finds 54 again.
    EXPECT_EQ(settingsFile(), file);
    start();
    EXPECT_EQ(layout().tab(4), 54.0f);
}

TEST_F(LayoutEditorTest, AFileThatCannotBeWrittenBeepsAndKeepsTheEdits) {
    // A directory already holding the file's name makes the save fail.
    platform.memoryDisk().makeDirectory(printerLayoutFileName);
    platform.line("1").line("20").line("").line("0").line("Y");
    press('I');
    EXPECT_TRUE(platform.scriptDone());
    // A single beep reports the failure; the command still ends normally, with the register screen
    // back and the cursor hidden.
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(layout().tab(1), 20.0f);
    EXPECT_TRUE(registerScreenShown());
    EXPECT_FALSE(platform.screen().cursorShown());
}

}  // namespace
}  // namespace draftpen
