// The journal of printed checks: a line for each check the printer took or
// failed on, written whole or not at all, whatever stops the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "app/CommandLoop.hpp"
#include "model/JournalLine.hpp"
#include "model/RegisterFile.hpp"
#include "platform/FilePrinterPort.hpp"
#include "support/Cases.hpp"
#include "support/CheckBytes.hpp"
#include "support/ChildProgram.hpp"
#include "support/DiskPlatform.hpp"
#include "support/FaultyFileSystem.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

const std::string header =
    "printed at,check,check date,date,pay to,for,amount,balance,register file,record,printer,status\r\n";

ProgramSettings journalling(std::string journal = "checks.csv") {
    ProgramSettings s;
    s.journal = std::move(journal);
    return s;
}

// The program past its title screen with the worked bill on records 1 to
// `bills`, from a 5,000.00 beginning balance.
void startWithBills(Program& program, MemoryPlatform& platform, int bills) {
    platform.key(Key::character(' '));
    startUp(program);
    for (int n = 1; n <= bills; ++n) {
        program.reg.setPayTo(n, "CITY WATER DEPT" + std::string(13, ' '));
        program.reg.setForReference(n, "ACCT 2231" + std::string(10, ' '));
        program.reg.setPaid(n, 1234.5f);
    }
    program.reg.setBeginningBalance(5000);
}

// C)hecks over the whole register dated 03/15/90 from 1001 with stubs and
// balances, then `keys` (P or S) for the records on offer.
void checkRun(Program& program, MemoryPlatform& platform, std::string_view keys, std::string date = "03/15/90") {
    platform.line("").line("").line(date).line("1001").line("Y").line("Y");
    for (char k : keys) platform.key(Key::character(static_cast<unsigned char>(k)));
    dispatchKey(program, Key::character('C'));
}

std::string workedLine(int check, int record, const std::string& balance, const std::string& file = "",
                       const std::string& status = "printed") {
    return "2025-03-15T09:30:00-04:00," + std::to_string(check) +
           ",03/15/90,1990-03-15,CITY WATER DEPT,ACCT 2231,1234.50," + balance + "," + file + "," +
           std::to_string(record) + ",LPT1," + status + "\r\n";
}

TEST(CheckJournal, EachCheckPrintedIsALineAndOneSkippedIsNone) {
    MemoryPlatform platform;
    Program program(platform, journalling());
    startWithBills(program, platform, 3);
    platform.line("BILLS.REG");
    dispatchKey(program, Key::character('S'));  // the register file the checks come from
    checkRun(program, platform, "PSP");
    EXPECT_TRUE(platform.scriptDone());
    EXPECT_EQ(platform.beeps, 0);
    EXPECT_EQ(platform.memoryDisk().read("checks.csv"),
              header + workedLine(1001, 1, "3765.50", "BILLS.REG") + workedLine(1002, 3, "2531.00", "BILLS.REG"));
}

TEST(CheckJournal, TheCellsFollowWhatWasPrinted) {
    MemoryPlatform platform;
    ProgramSettings settings = journalling();
    settings.dateOrder = DateOrder::dmy;
    settings.printer = "ipp://10.0.0.5/ipp/print";
    Program program(platform, settings);
    startWithBills(program, platform, 1);
    // Code page 437's e acute; the register file holds the quotes as "'".
    program.reg.setPayTo(1, "=CAF\x82 \"LE BON\", INC");
    program.reg.setForReference(1, "  -INV 7");
    program.reg.setPaid(1, .05f);
    platform.line("OLD.REG");
    dispatchKey(program, Key::character('R'));  // no such file: it is named nowhere
    platform.line("SPRING.REG");
    platform.memoryDisk().write("SPRING.REG", registerFileBytes(program.reg));
    dispatchKey(program, Key::character('R'));
    platform.wallClock = {2025, 12, 31, 23, 59, 58, 330};
    platform.line("1").line("1").line("15/03/25").line("1001").line("N").key(Key::character('P'));
    dispatchKey(program, Key::character('C'));
    EXPECT_EQ(platform.memoryDisk().read("checks.csv"),
              header +
                  "2025-12-31T23:59:58+05:30,1001,15/03/25,2025-03-15,\"'=CAF\xC3\xA9 'LE BON', INC\",'-INV 7,.05,,"
                  "SPRING.REG,1,ipp://10.0.0.5/ipp/print,printed: job 1\r\n");
}

TEST(CheckJournal, ADateThatIsNoDateLeavesItsCellEmpty) {
    MemoryPlatform platform;
    Program program(platform, journalling());
    startWithBills(program, platform, 1);
    checkRun(program, platform, "P", "15th of March");
    const std::string journal = *platform.memoryDisk().read("checks.csv");
    EXPECT_NE(journal.find(",1001,15th of March,,CITY WATER DEPT,"), std::string::npos) << journal;
}

TEST(CheckJournal, ACheckThePrinterFailedOnPartWayIsOnRecordAsSpoiledAndTheRunEnds) {
    MemoryPlatform platform;
    Program program(platform, journalling());
    startWithBills(program, platform, 3);
    platform.capturedPrinter().failAfter = checkBytes(1).size() + 100;  // part way into the second check
    checkRun(program, platform, "PPP");
    EXPECT_FALSE(platform.scriptDone());  // the third was never offered
    EXPECT_EQ(platform.screen().rowText(24).substr(0, 42), "Check 1002 not printed: printer out of pap");
    EXPECT_EQ(platform.memoryDisk().read("checks.csv"),
              header + workedLine(1001, 1, "3765.50") + workedLine(1002, 2, "2531.00", "", "spoiled"));
}

TEST(CheckJournal, ESCWhileThePrinterTakesNothingIsASpoiledCheckToo) {
    MemoryPlatform platform;
    Program program(platform, journalling());
    startWithBills(program, platform, 1);
    platform.capturedPrinter().stallAfter = 50;
    platform.line("").line("").line("03/15/90").line("1001").line("N").key(Key::character('P')).pause().key(esc);
    dispatchKey(program, Key::character('C'));
    EXPECT_EQ(platform.screen().rowText(24).substr(0, 35), "Check 1001 not printed: given up wi");
    const std::string journal = *platform.memoryDisk().read("checks.csv");
    EXPECT_TRUE(journal.ends_with(",1,LPT1,spoiled\r\n")) << journal;
}

// A printer that took no byte of the check leaves a blank form and a free
// number: row 24 says why, and the journal has no line of it.
TEST(CheckJournal, ACheckOfWhichNoByteWasSentIsNoLine) {
    MemoryPlatform platform;
    Program program(platform, journalling());
    startWithBills(program, platform, 2);
    platform.capturedPrinter().failAfter = 0;  // at the first byte
    checkRun(program, platform, "PP");
    EXPECT_EQ(platform.screen().rowText(24).substr(0, 42), "Check 1001 not printed: printer out of pap");
    EXPECT_EQ(platform.memoryDisk().read("checks.csv"), std::nullopt);
}

// A number the journal has as printed already is said on row 24 of the
// preview, before P: the day and the payee of the last such check. A
// number refused, spoiled or never printed is no warning.
TEST(CheckJournal, ThePreviewSaysANumberIsInTheJournalAsPrinted) {
    struct Case {
        std::string what;
        std::string journal;
        std::string row24;
    };
    const std::string refused =
        "2025-03-16T10:00:00-04:00,1001,x,,GAS CO,,5.00,,,1,LPT1,refused: kept in LPT1-failed-1.prn\r\n";
    const std::string printedBefore =
        "2025-03-01T10:00:00-04:00,1001,x,,CAF\xC3\x89 ROYAL,,5.00,,,1,Office,printed: job 7\r\n";
    const std::vector<Case> cases = {
        {"no journal yet", "", ""},
        {"refused only", header + refused, ""},
        {"printed, then refused", header + printedBefore + refused,
         "Check 1001 is in the journal as printed on 2025-03-01 to CAF\x90 ROYAL"},
        {"printed twice", header + printedBefore + workedLine(1001, 1, ""),
         "Check 1001 is in the journal as printed on 2025-03-15 to CITY WATER DEPT"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.what; },
        [](const Case& c) {
            MemoryPlatform platform;
            Program program(platform, journalling());
            if (!c.journal.empty()) platform.memoryDisk().write("checks.csv", c.journal);
            startWithBills(program, platform, 1);
            platform.line("").line("").line("03/15/90").line("1001").line("N");
            EXPECT_THROW(dispatchKey(program, Key::character('C')), ScriptExhausted);  // at the preview, before P
            EXPECT_EQ(platform.screen().rowText(24), c.row24 + std::string(80 - c.row24.size(), ' '));
            EXPECT_EQ(platform.memoryDisk().read("checks.csv").value_or(""), c.journal);
        });
}

TEST(CheckJournal, WithoutAJournalNoNewFileIsWritten) {
    for (const bool journal : {false, true}) {
        SCOPED_TRACE(journal ? "a journal" : "none");
        ScratchDir dir;
        FaultyFileSystem fs;
        DiskPlatform platform(dir.path(), fs);
        Program program(platform, journal ? journalling() : ProgramSettings{});
        startWithBills(program, platform, 2);
        checkRun(program, platform, "PP");
        EXPECT_EQ(platform.beeps, 0);
        const std::vector<std::string> expected =
            journal ? std::vector<std::string>{"LPT1", "checks.csv"} : std::vector<std::string>{"LPT1"};
        EXPECT_EQ(platform.disk().listFiles(), expected);
    }
}

TEST(CheckJournal, AFullDiskSaysTheCheckWasPrintedAndLeavesTheJournalAsItWas) {
    ScratchDir dir;
    FaultyFileSystem fs;
    DiskPlatform platform(dir.path(), fs);
    Program program(platform, journalling());
    startWithBills(program, platform, 3);
    // The printer takes the second check whole; the journal's line then
    // finds the disk full after 10 bytes.
    const std::size_t second = checkBytes(2).size() - checkBytes(1).size();
    fs.onCall = [&](const std::string& call) {
        if (call == "fsyncDirectory") fs.spaceLeft = second + 10;  // the journal made, with the first line
    };
    checkRun(program, platform, "PPP");
    EXPECT_FALSE(platform.scriptDone());
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(platform.screen().rowText(24),
              "Check 1002 printed, not journalled: no space left on device                     ");
    EXPECT_EQ(dir.read("checks.csv"), header + workedLine(1001, 1, "3765.50"));
    EXPECT_EQ(dir.read("LPT1"), checkBytes(2));  // the second check did go out whole
}

// Prints checks on the real disk in `dir` with the journal there; with
// `killAt`, the process kills itself with SIGKILL just before that call
// to the file system (counted from the run's start) is made.
void printOnDisk(const std::string& dir, std::string_view keys, std::optional<std::size_t> killAt,
                 std::size_t* callsMade = nullptr) {
    FaultyFileSystem fs;
    DiskPlatform platform(dir, fs);
    Program program(platform, journalling());
    startWithBills(program, platform, static_cast<int>(keys.size()));
    std::size_t calls = 0;
    fs.onCall = [&](const std::string&) {
        if (++calls == killAt) ::kill(::getpid(), SIGKILL);
    };
    checkRun(program, platform, keys);
    if (callsMade) *callsMade = calls;
}

// The journal's text is whole lines of `full`, from its start: never a part of one.
void expectWholeLinesOf(const std::optional<std::string>& journal, const std::string& full) {
    if (!journal) return;  // killed before the file was made
    EXPECT_TRUE(full.starts_with(*journal)) << visible(*journal);
    EXPECT_TRUE(journal->empty() || journal->ends_with("\r\n")) << visible(*journal);
}

TEST(CheckJournal, KilledAtAnyStepOfACheckTheJournalHoldsWholeLinesOnly) {
    GTEST_FLAG_SET(death_test_style, "fast");  // a fork: the child writes into this test's directory
    const std::string full = header + workedLine(1001, 1, "3765.50") + workedLine(1002, 2, "2531.00");
    std::size_t calls = 0;
    {
        ScratchDir dry;
        printOnDisk(dry.path(), "PP", std::nullopt, &calls);
        ASSERT_EQ(dry.read("checks.csv"), full);
    }
    ASSERT_GT(calls, 10u);
    for (std::size_t k = 1; k <= calls; ++k) {
        SCOPED_TRACE("killed at call " + std::to_string(k));
        ScratchDir dir;
        EXPECT_EXIT(printOnDisk(dir.path(), "PP", k), ::testing::KilledBySignal(SIGKILL), "");
        const std::optional<std::string> left = dir.read("checks.csv");
        expectWholeLinesOf(left, full);
        // The next run goes on from there: the header stays the first line.
        printOnDisk(dir.path(), "P", std::nullopt);
        const std::string after = *dir.read("checks.csv");
        EXPECT_TRUE(after.starts_with(left && !left->empty() ? *left : header)) << visible(after);
        EXPECT_EQ(readJournal(after).error, "") << visible(after);
    }
}

TEST(CheckJournal, TwoProgramsPrintingIntoOneJournalNeverInterleave) {
    ScratchDir dir;
    constexpr int checks = 72;
    auto run = [&](const char* payee) {
        DiskPlatform platform(dir.path(), posixFileSystem());
        Program program(platform, journalling());
        platform.key(Key::character(' '));
        startUp(program);
        for (int n = 1; n <= checks; ++n) {
            program.reg.setPayTo(n, payee);
            program.reg.setPaid(n, static_cast<float>(n));
        }
        checkRun(program, platform, std::string(checks, 'P'));
        EXPECT_EQ(platform.beeps, 0);
    };
    std::thread first(run, "FIRST WRITER"), second(run, "SECOND WRITER");
    first.join();
    second.join();
    const std::string journal = *dir.read("checks.csv");
    ASSERT_TRUE(journal.starts_with(header));
    const JournalRead read = readJournal(journal);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.entries.size(), 2u * checks);
    int next[2] = {1, 1};
    for (const JournalEntry& e : read.entries) {
        const int who = e.payTo == "FIRST WRITER" ? 0 : 1;
        EXPECT_EQ(e.record, std::to_string(next[who]));  // each program's lines whole and in its order
        EXPECT_EQ(e.amount, std::to_string(next[who]) + ".00");
        ++next[who];
    }
}

TEST(CheckJournal, PythonsCsvModuleReadsTheJournalBackCellForCell) {
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3 (tools/deps.sh installs it)";
    ScratchDir dir;
    FaultyFileSystem fs;
    DiskPlatform platform(dir.path(), fs);
    Program program(platform, journalling());
    startWithBills(program, platform, 3);
    program.reg.setPayTo(1, "=HYPERLINK(\"x\",\"y\")");
    program.reg.setPayTo(2, "M\x81LLER, \"THE\" CO");  // u umlaut in code page 437
    program.reg.setForReference(2, "@ONCE");
    program.reg.setPayTo(3, "'QUOTE");
    checkRun(program, platform, "PPP", "+03/15/90");
    const std::string journal = *dir.read("checks.csv");
    const JournalRead ours = readJournal(journal);
    ASSERT_EQ(ours.entries.size(), 3u);

    // Python gives each cell as it is held: the guards stand before the formulas.
    const ProgramRun python = [&] {
        ChildProgram child({"/usr/bin/python3", "-c",
                            "import csv, sys\n"
                            "for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):\n"
                            "    sys.stdout.write('\\x1f'.join(row) + '\\x1e')\n",
                            dir.file("checks.csv")},
                           dir.path());
        ProgramRun r;
        r.status = child.wait().value_or(-1);
        r.out = child.out();
        r.err = child.err();
        return r;
    }();
    ASSERT_EQ(python.status, 0) << python.err;
    std::string expected;
    for (const char* h : {"printed at", "check", "check date", "date", "pay to", "for", "amount", "balance",
                          "register file", "record", "printer", "status"})
        expected += (expected.empty() ? "" : "\x1f") + std::string(h);
    expected += "\x1e";
    const char* payees[] = {"'=HYPERLINK(\"x\",\"y\")", "M\xC3\xBCLLER, \"THE\" CO", "''QUOTE"};
    const char* refs[] = {"ACCT 2231", "'@ONCE", "ACCT 2231"};
    const char* balances[] = {"3765.50", "2531.00", "1296.50"};
    for (int i = 0; i < 3; ++i) {
        expected += "2025-03-15T09:30:00-04:00\x1f" + std::to_string(1001 + i) + "\x1f'+03/15/90\x1f\x1f" + payees[i] +
                    "\x1f" + refs[i] + "\x1f" + "1234.50\x1f" + balances[i] + "\x1f\x1f" + std::to_string(i + 1) +
                    "\x1fLPT1\x1fprinted\x1e";
    }
    EXPECT_EQ(python.out, expected);
    // And ours reads the texts back as they were.
    EXPECT_EQ(ours.entries[0].payTo, "=HYPERLINK(\"x\",\"y\")");
    EXPECT_EQ(ours.entries[2].payTo, "'QUOTE");
    EXPECT_EQ(ours.entries[1].checkDate, "+03/15/90");
}

}  // namespace
}  // namespace draftpen
