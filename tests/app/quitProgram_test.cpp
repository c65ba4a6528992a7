#include "app/quitProgram.hpp"

#include <gtest/gtest.h>

#include "model/RegisterFile.hpp"
#include "model/ScreenTexts.hpp"
#include "support/Session.hpp"

namespace draftpen {
namespace {

using namespace test;

std::string padded(std::string s) {
    s.resize(80, ' ');
    return s;
}

const std::string question = "Remember to SAVE your work. Are you ready to QUIT? (Y/N): ";
const std::string note = "The register has changes not saved";

// Q)uit with unsaved changes: the question as it always was on row 25, the
// note above it on row 24 while the register holds what no save or
// retrieve left there.
class QuitNoteTest : public Session {
protected:
    // E)dit of the highlighted record, each field's keys then Enter.
    void edit(std::string_view payTo, std::string_view forReference, std::string_view due, std::string_view paid) {
        platform.line(payTo).line(forReference).line(due).line(paid);
        press('E');
        ASSERT_TRUE(platform.scriptDone());
    }
    // Row 24 while Q)uit asks, its answer typed but not yet entered; then
    // Q)uit answered N, which leaves the register screen as it was.
    std::string noteAtQuit() {
        platform.type("n");
        EXPECT_THROW(press('Q'), ScriptExhausted);
        EXPECT_EQ(row(25), padded(question + "n"));
        const std::string shown = row(24);
        platform.line("N");
        press('Q');
        EXPECT_FALSE(program.quit);
        EXPECT_EQ(row(24), padded(""));
        EXPECT_EQ(row(25), padded(screenTexts().menuLine));
        return shown;
    }
    MemoryDisk& dir() { return platform.memoryDisk(); }
};

TEST_F(QuitNoteTest, AnEmptyStartHasNothingToSave) { EXPECT_EQ(noteAtQuit(), padded("")); }

TEST_F(QuitNoteTest, AnEditShowsTheNoteAndNAnswerTakesItAway) {
    edit("ACME", "RENT", "12", "");
    EXPECT_EQ(noteAtQuit(), padded(note));
    EXPECT_EQ(program.reg.record(1).payTo.substr(0, 4), "ACME");
    EXPECT_EQ(noteAtQuit(), padded(note));  // N changes nothing: asked again, it says so again
}

TEST_F(QuitNoteTest, AValueEditedAndEditedBackIsNoChange) {
    edit("ACME", "", "12", "");
    ASSERT_EQ(noteAtQuit(), padded(note));
    edit("    ", "", "  0", "");  // blanks are no text
    EXPECT_EQ(noteAtQuit(), padded(""));
}

TEST_F(QuitNoteTest, ASaveOrAWholeRetrieveIsWhatChangesAreCountedFrom) {
    edit("ACME", "RENT", "12", "5");
    platform.line("BILLS.REG");
    press('S');
    ASSERT_TRUE(dir().read("BILLS.REG"));
    EXPECT_EQ(noteAtQuit(), padded(""));

    edit("GAS CO", "", "", "");
    EXPECT_EQ(noteAtQuit(), padded(note));
    platform.line("BILLS.REG");
    press('R');
    ASSERT_EQ(program.reg.record(1).payTo.substr(0, 4), "ACME");
    EXPECT_EQ(noteAtQuit(), padded(""));
    // Enter in every field keeps what is there.
    edit("", "", "", "");
    EXPECT_EQ(noteAtQuit(), padded(""));

    // A file that holds only a part: the register is a mix no file has.
    const std::string whole = *dir().read("BILLS.REG");
    dir().write("PART.REG", whole.substr(0, whole.size() / 2));
    program.reg.setPayTo(72, "CHANGED");  // past where the file ends
    platform.line("PART.REG");
    press('R');
    platform.key(Key::character(' '));  // past the line that says it ended early
    dispatchKey(program, platform.waitForKey());
    EXPECT_EQ(noteAtQuit(), padded(note));
    // B)eginBal and Z)eroOut change what a save would keep too.
    platform.line("BILLS.REG");
    press('R');
    platform.line("100");
    press('B');
    EXPECT_EQ(noteAtQuit(), padded(note));
}

// A file made by import holds its texts without the editor's padding: an
// E)dit that only presses Enter pads them, and changes nothing shown.
TEST_F(QuitNoteTest, PaddingAnEditAddsIsNoChange) {
    CheckRegister made;
    putRecord(made, 1, RegisterRecord{"ACME", "RENT", 12.0f, 5.0f});
    dir().write("MADE.REG", registerFileBytes(made));
    platform.line("MADE.REG");
    press('R');
    edit("", "", "", "");
    ASSERT_EQ(program.reg.record(1).payTo, "ACME" + std::string(24, ' '));
    EXPECT_EQ(noteAtQuit(), padded(""));
}

TEST_F(QuitNoteTest, YQuitsWithTheNoteShownAndClearsTheScreen) {
    edit("ACME", "", "", "");
    platform.line("Y");
    press('Q');
    EXPECT_TRUE(program.quit);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), padded("")) << r;
}

}  // namespace
}  // namespace draftpen
