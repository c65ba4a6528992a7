/*
 * Drives the S)ave and R)etrieve commands by scripted keys and checks the file, the register in
 * memory, the beeps and the screen afterwards. Answers must be queued on the platform before the
 * command key is pressed, since the command reads them while it runs. Most cases use the fixture's
 * memory disk; those on a named pipe, a failing write step or a full-size file use a real
 * directory. The tests tell a whole load, a partial load and a refused one apart by old values set
 * to differ from those in the file.
 */
#include "app/retrieveRegister.hpp"
#include "app/saveRegister.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "model/RegisterFile.hpp"
#include "model/ScreenTexts.hpp"
#include "screen/RegisterScreen.hpp"
#include "support/Cases.hpp"
#include "support/FaultyFileSystem.hpp"
#include "support/Session.hpp"

namespace draftpen {
namespace {

using namespace test;

// Fills a text with blanks to the full screen width, so a comparison with row() also proves that
// nothing is left over to its right.
std::string padded(std::string text) {
    text.resize(TextScreen::cols, ' ');
    return text;
}

// Record n holds "P<n>", "R<n>", n and n, the balance 1000.
std::string numberedFile(int records, bool balance) {
    std::string out;
    for (int n = 1; n <= records; ++n) {
        const std::string k = std::to_string(n);
        out += "\"P" + k + "\",\"R" + k + "\"," + k + "," + k + "\r\n";
    }
    // Without the balance the file stops after its last record, which R)etrieve must treat as
    // ending early.
    if (balance) out += "1000\r\n";
    // The end mark is the single last byte; a later test cuts it off by dropping one byte.
    return out + "\x1A";
}

class RegisterFilesTest : public Session {
protected:
    // Every record differs from the numbered file; the totals are left stale
    // on purpose, so a test sees whether they were recomputed.
    void fillOldRegister() {
        // Record 1 gets 1001 due and 1 paid, record 72 gets 1072 and 72. The paid amounts equal
        // those of numberedFile, so total paid is 2628 whichever source a record comes from; only
        // the texts, the due amounts and the balance show where it came from.
        for (int n = 1; n <= 72; ++n) {
            program.reg.setPayTo(n, "old " + std::to_string(n));
            program.reg.setForReference(n, "ref");
            program.reg.setDue(n, static_cast<float>(1000 + n));
            program.reg.setPaid(n, static_cast<float>(n));
        }
        program.reg.setBeginningBalance(777.0f);
    }
    // Puts the window on records 37-54 with record 40 highlighted.
    void goToRecord40() {
        // Needs the window on the first page: it goes 1, 19, 37 by pages of 18, then three steps
        // down move the highlight from 37 to 40. A failed ASSERT here ends only this helper, not
        // the test that called it.
        press(pgDn);
        press(pgDn);
        for (int i = 0; i < 3; ++i) press(down);
        ASSERT_EQ(program.reg.topRecord, 37);
        ASSERT_EQ(program.reg.currentRecord, 40);
    }
    // The register screen is on view with this window and highlight.
    void expectRegisterScreen(int top, int current) {
        EXPECT_EQ(row(1).substr(0, 9), "R# Pay To");
        // The 18 records of the window stand on rows 3 to 20. The expected text is built from the
        // register itself, so this shows that screen and memory agree, not that the values are
        // right; tests check those separately.
        for (int n = top; n < top + 18; ++n) EXPECT_EQ(row(n - top + 3), padded(registerRowText(program.reg, n)));
        EXPECT_EQ(row(22), padded(totalsText(program.reg)));
        // The highlight is looked for on the record's own row: with top 37 and current 40 that is
        // row 6.
        EXPECT_TRUE(colored(screen(), current - top + 3, 1, 2, 0, 7));
        EXPECT_FALSE(screen().cursorShown());
    }
    MemoryDisk& dir() { return platform.memoryDisk(); }
};

TEST_F(RegisterFilesTest, SaveListsTheDirectoryThenAsks) {
    // Of these only three are listed, in name order: the name with a leading dot and the directory
    // SUB are left out. A name of 17 characters takes two cells of 13, which moves NOEXT to column
    // 40.
    for (const char* name : {"NOEXT", "A.TXT", "LONGFILENAME.TEXT", ".hidden"}) dir().write(name, "x");
    dir().makeDirectory("SUB");
    // Typed without Enter, so the script runs out inside the prompt and the screen can be looked
    // at as it stands there.
    platform.type("MY.REG");
    EXPECT_THROW(press('s'), ScriptExhausted);  // stopped while the name is typed
    EXPECT_EQ(row(1), padded("A       .TXT LONGFILENAME.TEXT         NOEXT       "));
    EXPECT_EQ(row(2), padded("Enter File Name for Save: MY.REG"));
    EXPECT_EQ(row(3), std::string(80, ' '));
    EXPECT_EQ(row(25), std::string(80, ' '));
}

TEST_F(RegisterFilesTest, RetrieveAsksAtTheTopOfAnEmptyDirectory) {
    platform.type("X");
    EXPECT_THROW(press('R'), ScriptExhausted);
    // With no names to list, the list takes no row and the question moves up from row 2 to row 1.
    EXPECT_EQ(row(1), padded("Enter File Name to Retrieve: X"));
    EXPECT_EQ(row(2), std::string(80, ' '));
}

TEST_F(RegisterFilesTest, SaveWritesTheRegisterAndKeepsThePage) {
    fillOldRegister();
    goToRecord40();
    // An existing file of the same name is replaced without a further question: the script holds
    // only the name.
    dir().write("MY.REG", "an older file of that name");
    platform.line("MY.REG");
    press('S');
    EXPECT_EQ(dir().read("MY.REG"), registerFileBytes(program.reg));
    EXPECT_EQ(platform.beeps, 0);
    EXPECT_EQ(program.reg.record(72).payTo, "old 72");
    EXPECT_EQ(program.reg.record(40).due, 1040.0f);  // S)ave changes nothing in memory
    expectRegisterScreen(37, 40);
}

TEST_F(RegisterFilesTest, SaveThatCannotWriteBeepsAndKeepsEverything) {
    fillOldRegister();
    goToRecord40();
    dir().write("plain", "untouched");
    // The first name uses a plain file as if it were a directory, so no file can be made there.
    for (const char* name : {"plain/x", "", "\"\""}) {
        SCOPED_TRACE(name);
        platform.line(name);
        press('S');
        expectRegisterScreen(37, 40);
    }
    // The count runs on through the loop: three refused names, one beep for each.
    EXPECT_EQ(platform.beeps, 3);
    EXPECT_EQ(dir().read("plain"), "untouched");
    EXPECT_EQ(program.reg.record(1).payTo, "old 1");
}

TEST(RegisterFilesFaults, FailedSaveKeepsTheOldFileWhole) {
    for (const char* step : {"write", "fsync", "rename"}) {
        SCOPED_TRACE(step);
        // A new platform and program for each step, so no file, beep or register change carries
        // over from the step before.
        FaultyDiskPlatform platform;
        Program program(platform);
        platform.key(Key::character(' '));
        startUp(program);
        program.reg.setPayTo(1, "new");
        platform.dir().write("OLD.REG", "old register");
        // Set only after the old file is in place, so it is the save that meets the failure.
        platform.files.failOn = step;
        platform.line("OLD.REG");
        dispatchKey(program, Key::character('S'));
        EXPECT_EQ(platform.beeps, 1);
        EXPECT_EQ(platform.dir().read("OLD.REG"), "old register");
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(platform.dir().path()))
            names.push_back(e.path().filename().string());
        // The old file must also be the only one: a failed save may not leave a part-written file
        // behind under another name.
        EXPECT_EQ(names, std::vector<std::string>{"OLD.REG"});
        EXPECT_EQ(program.reg.record(1).payTo, "new");
        EXPECT_EQ(platform.screen().rowText(1).substr(0, 9), "R# Pay To");
    }
}

// A pipe or a device is no register file: S)ave beeps and leaves it, it
// never makes a file in its place.
TEST_F(RegisterFilesTest, SaveToAPipeBeepsAndLeavesIt) {
    fillOldRegister();
    goToRecord40();
    dir().makePipe("PIPE", "", false);
    platform.line("PIPE");
    press('S');
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_TRUE(dir().isPipe("PIPE"));
    // The memory disk gives no contents for a pipe, so this too shows that no ordinary file took
    // its place.
    EXPECT_EQ(dir().read("PIPE"), std::nullopt);
    EXPECT_EQ(program.reg.record(1).payTo, "old 1");
    expectRegisterScreen(37, 40);
}

// R)etrieve waits on a pipe by the printer's rule: ten seconds without a
// byte, or ESC at once, end it as a read that fails does.
TEST_F(RegisterFilesTest, RetrieveOfAPipeWaitsTenSecondsOrUntilEsc) {
    using std::chrono::milliseconds;
    struct Case {
        std::string name;
        bool writerCloses;
        int pausesBeforeEsc;  // -1: no ESC
        bool loads;
        milliseconds leastTime, mostTime;  // the clock when it ends
    };
    const std::string file = numberedFile(72, true);
    // The pipe carries a complete register in all three cases, yet only the writer that closes
    // gets it loaded: without an end of file the read counts as failed and nothing is stored. The
    // silent case allows one slice over the limit because waiting goes slice by slice; each
    // scripted pause moves the clock by one slice, hence two for ESC.
    const std::vector<Case> cases{
        {"a silent writer", false, -1, false, DeviceWait::silence, DeviceWait::silence + DeviceWait::slice},
        {"ESC while the writer is silent", false, 2, false, 2 * DeviceWait::slice, 2 * DeviceWait::slice},
        {"a writer that closes", true, -1, true, milliseconds{0}, milliseconds{0}},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [&](const Case& c) {
            fillOldRegister();
            goToRecord40();
            // The cases share one platform, so beeps and clock start again from zero; the bounds
            // below are absolute times.
            platform.beeps = 0;
            platform.clock = milliseconds{0};
            dir().makePipe("PIPE", file, c.writerCloses);
            platform.line("PIPE");
            if (c.pausesBeforeEsc >= 0) {
                for (int i = 0; i < c.pausesBeforeEsc; ++i) platform.pause();
                platform.key(esc);
            }
            press('R');
            EXPECT_TRUE(platform.scriptDone());
            EXPECT_GE(platform.clock, c.leastTime);
            EXPECT_LE(platform.clock, c.mostTime);
            EXPECT_EQ(platform.beeps, c.loads ? 0 : 1);
            EXPECT_EQ(program.reg.record(1).payTo, c.loads ? "P1" : "old 1");
            EXPECT_EQ(program.reg.beginningBalance(), c.loads ? 1000.0f : 777.0f);
            if (c.loads) {
                expectRegisterScreen(1, 1);
            } else {
                expectRegisterScreen(37, 40);
                // Back from record 37 to the first page, where goToRecord40 of the next case has
                // to start. A load has already put the window there.
                press(pgUp);
                press(pgUp);
            }
        });
}

// The same on the real disk with a real named pipe: a reader that never
// reads, a writer that never writes.
TEST(RegisterFilesOnDisk, SaveRefusesANamedPipeAndRetrieveGivesUpOnEsc) {
    RealDiskPlatform platform;
    Program program(platform);
    platform.key(Key::character(' '));
    startUp(program);
    program.reg.setPayTo(1, "kept");
    const std::string pipe = platform.dir().file("PIPE");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // One descriptor holds both ends, so the open does not wait for a partner and the pipe never
    // reports end of file while it is open. O_NONBLOCK lets the read below return at once when the
    // pipe is empty.
    const int both = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);  // reader and writer, silent
    ASSERT_GE(both, 0);

    platform.line("PIPE");
    dispatchKey(program, Key::character('S'));
    EXPECT_EQ(platform.beeps, 1);
    char buf[16];
    EXPECT_EQ(::read(both, buf, sizeof buf), -1);  // no byte went into it
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(platform.screen().rowText(1).substr(0, 9), "R# Pay To");

    platform.line("PIPE").pause().pause().key(esc);
    dispatchKey(program, Key::character('R'));
    EXPECT_TRUE(platform.scriptDone());
    // One beep from the refused save and one from the retrieve ended by ESC.
    EXPECT_EQ(platform.beeps, 2);
    EXPECT_EQ(program.reg.record(1).payTo, "kept");
    EXPECT_EQ(platform.screen().rowText(1).substr(0, 9), "R# Pay To");
    ::close(both);
}

TEST(RegisterFilesOnDisk, TheLargestRegisterFileComesBackByteForByte) {
    RealDiskPlatform platform;
    Program program(platform);
    platform.key(Key::character(' '));
    startUp(program);
    for (int n = 1; n <= 72; ++n) {
        // Both texts as long as a file may hold them, each record its own.
        program.reg.setPayTo(n, std::string(254, static_cast<char>('A' + n % 26)) + std::to_string(n % 10));
        program.reg.setForReference(n, std::to_string(n % 10) + std::string(254, static_cast<char>('a' + n % 26)));
        // Quarters and halves of this size are exact in a float, so the comparison of bytes is not
        // upset by rounding.
        program.reg.setDue(n, 10000.25f * static_cast<float>(n));
        program.reg.setPaid(n, 1.5f * static_cast<float>(n));
    }
    program.reg.setBeginningBalance(98765.5f);
    platform.line("BIG.REG");
    dispatchKey(program, Key::character('S'));
    const std::optional<std::string> file = platform.dir().read("BIG.REG");
    ASSERT_TRUE(file);
    ASSERT_EQ(*file, registerFileBytes(program.reg));
    // The texts alone are 72 times 510, or 36720 bytes; quotes, commas, amounts and line ends
    // carry the file past 36864.
    ASSERT_GT(file->size(), std::size_t{36} << 10);  // over any limit of 32 KiB

    // Empties the register first, so whatever is found afterwards must have come from the file.
    program.reg = CheckRegister{};
    platform.line("BIG.REG");
    dispatchKey(program, Key::character('R'));
    EXPECT_EQ(platform.beeps, 0);
    // For record 72, 72 % 10 gives the digit 2 and 72 % 26 is 20, the letter 'u'.
    EXPECT_EQ(program.reg.record(72).forReference, "2" + std::string(254, 'u'));
    EXPECT_EQ(program.reg.beginningBalance(), 98765.5f);
    EXPECT_EQ(registerFileBytes(program.reg), *file);  // every record and the balance came back
}

TEST_F(RegisterFilesTest, SaveThenRetrieveGivesTheRegisterBack) {
    // The comma inside the name must not split it into two items, and the trailing blanks must
    // come back as well.
    program.reg.setPayTo(1, "SMITH, JOHN" + std::string(17, ' '));
    program.reg.setForReference(1, "RENT" + std::string(15, ' '));
    program.reg.setDue(1, 123456.78f);
    program.reg.setPaid(1, 100.0f);
    program.reg.setPayTo(72, "LAST");
    program.reg.setPaid(72, -12.0f);
    program.reg.setBeginningBalance(1000.0f);
    platform.line("BOOK");
    press('s');
    // A copy to compare with, taken before fillOldRegister overwrites the register.
    const CheckRegister saved = program.reg;

    fillOldRegister();
    goToRecord40();
    platform.line("BOOK");
    press('r');
    EXPECT_EQ(platform.beeps, 0);
    for (int n = 1; n <= 72; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(program.reg.record(n).payTo, saved.record(n).payTo);
        EXPECT_EQ(program.reg.record(n).forReference, saved.record(n).forReference);
        // The due amount of record 1 is left out here and checked by itself after the loop.
        if (n != 1) {
            EXPECT_EQ(program.reg.record(n).due, saved.record(n).due);
        }
        EXPECT_EQ(program.reg.record(n).paid, saved.record(n).paid);
    }
    EXPECT_EQ(program.reg.record(1).due, 123456.78f);  // held with other cents: saved as given
    EXPECT_EQ(program.reg.beginningBalance(), 1000.0f);
    // The totals are those of the cents shown: 123456.78 due.
    EXPECT_EQ(program.reg.totals().due, Money::fromCents(12345678));
    // 100.00 and -12.00 make 88.00. The balance below is due less paid, 123456.78 - 88.00 =
    // 123368.78; the beginning balance of 1000 does not enter into it.
    EXPECT_EQ(program.reg.totals().paid, Money::fromCents(8800));
    EXPECT_EQ(program.reg.totals().balance, Money::fromCents(12336878));
    EXPECT_EQ(program.reg.topRecord, 1);
    EXPECT_EQ(program.reg.currentRecord, 1);
    expectRegisterScreen(1, 1);
    EXPECT_EQ(row(3).substr(0, 14), " 1 SMITH, JOHN");
}

TEST_F(RegisterFilesTest, RetrieveOfAMissingOrUnusableNameBeepsAndKeepsThePage) {
    dir().makeDirectory("SUB");
    dir().write("plain", "x");
    const std::vector<std::string> names = {"NOSUCH.REG", "", "SUB", "plain/x"};
    forEachCase(
        names, [](const std::string& n) { return n; },
        [&](const std::string& name) {
            fillOldRegister();
            goToRecord40();
            // Beeps add up over the names, so each one is measured against the count before it.
            const int beeps = platform.beeps;
            platform.line(name);
            press('R');
            EXPECT_EQ(platform.beeps, beeps + 1);
            EXPECT_EQ(program.reg.record(1).payTo, "old 1");
            EXPECT_EQ(program.reg.beginningBalance(), 777.0f);
            // 1 + ... + 72 = 2628. Because fillOldRegister leaves the totals stale, this value
            // shows that even a failed retrieve recomputes them.
            EXPECT_EQ(program.reg.totals().paid.value(), 2628.0f);  // recomputed all the same
            EXPECT_EQ(program.reg.topRecord, 37);
            EXPECT_EQ(program.reg.currentRecord, 40);
            expectRegisterScreen(37, 40);
            press(pgUp);
            press(pgUp);
        });
}

TEST_F(RegisterFilesTest, RetrieveOfAFileEndingAfterLine40KeepsTheRest) {
    // Forty records, no balance, the end mark, then 60 zero bytes that must not be read as further
    // items.
    dir().write("SHORT.REG", numberedFile(40, false) + std::string(60, '\0'));
    fillOldRegister();
    goToRecord40();
    platform.line("SHORT.REG");
    press('R');
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(program.reg.record(1).payTo, "P1");
    EXPECT_EQ(program.reg.record(40).payTo, "P40");
    EXPECT_EQ(program.reg.record(40).due, 40.0f);
    EXPECT_EQ(program.reg.record(41).payTo, "old 41");
    EXPECT_EQ(program.reg.record(41).due, 1041.0f);
    EXPECT_EQ(program.reg.beginningBalance(), 777.0f);
    // 1 + ... + 40 from the file, then 1041 + ... + 1072.
    EXPECT_EQ(program.reg.totals().due.value(), 820.0f + 32000.0f + 1808.0f);
    EXPECT_EQ(program.reg.totals().paid.value(), 2628.0f);
    // A partial load keeps window and highlight, where a complete one goes back to record 1.
    EXPECT_EQ(program.reg.topRecord, 37);
    EXPECT_EQ(program.reg.currentRecord, 40);
    expectRegisterScreen(37, 40);
}

TEST_F(RegisterFilesTest, RetrieveOfACompleteFileWithoutFillerLoads) {
    dir().write("FULL.REG", numberedFile(72, true));
    fillOldRegister();
    goToRecord40();
    platform.line("FULL.REG");
    press('R');
    EXPECT_EQ(platform.beeps, 0);
    EXPECT_EQ(program.reg.record(72).forReference, "R72");
    EXPECT_EQ(program.reg.beginningBalance(), 1000.0f);
    // The old due amounts would add up to 74628, so this total can only come from the file's
    // records.
    EXPECT_EQ(program.reg.totals().due.value(), 2628.0f);
    expectRegisterScreen(1, 1);
}

TEST_F(RegisterFilesTest, RetrieveOfAnOverflowingAmountStoresNothingInfinite) {
    // 1E39 is beyond the largest float, about 3.4E38. Loading stops at that item: both texts
    // before it are stored, while due stays 1001 and the 5 after it is not taken, so paid stays 1.
    dir().write("BIG.REG", "\"a\",\"b\",1E39,5\r\n");
    fillOldRegister();
    platform.line("BIG.REG");
    press('R');
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(program.reg.record(1).forReference, "b");
    EXPECT_EQ(program.reg.record(1).due, 1001.0f);
    EXPECT_EQ(program.reg.record(1).paid, 1.0f);
    EXPECT_EQ(program.reg.currentRecord, 1);
    expectRegisterScreen(1, 1);
}

TEST_F(RegisterFilesTest, RetrieveReadsAFileOnlyAsFarAsARegisterFileCanReach) {
    struct Case {
        std::string name;
        std::string bytes;
        int beeps;
    };
    const std::string file = numberedFile(72, true);
    // The first file is also longer than the read limit, but all 72 records and the balance lie
    // well before it. In the second the blanks use up the whole limit, so not one item is reached
    // and the old register stays.
    const std::vector<Case> cases{
        // Without its end mark: what follows the balance is never needed.
        {"a register file and megabytes after it", file.substr(0, file.size() - 1) + std::string(3 << 20, 'x'), 0},
        // Items past the first megabyte count as beyond the end of the file.
        {"a register file after a megabyte of blanks", std::string(PosixDisk::readLimit, ' ') + file, 1},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [&](const Case& c) {
            platform.beeps = 0;
            // Fills the register again for each case, since the first one replaces it and would
            // leave "R72" for the second to find.
            fillOldRegister();
            dir().write("BIG.REG", c.bytes);
            platform.line("BIG.REG");
            press('R');
            EXPECT_EQ(platform.beeps, c.beeps);
            EXPECT_EQ(program.reg.record(72).forReference, c.beeps == 0 ? "R72" : "ref");
        });
}

}  // namespace
}  // namespace draftpen
