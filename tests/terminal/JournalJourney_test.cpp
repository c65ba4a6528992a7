// The journal through the real program in a terminal: checks printed,
// skipped and refused by the port, the program killed, the journal handed
// to hledger.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "model/JournalLine.hpp"
#include "support/ChildProgram.hpp"
#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

class JournalJourney : public TerminalJourney {
protected:
    // The base SetUp would start the program at once, before draftpen.toml was seeded. start()
    // writes the seeded files and then opens the pane, so the seeding has to come between the two.
    void SetUp() override {
        startOnSetUp = false;
        TerminalJourney::SetUp();
        seedFile("draftpen.toml", "journal = \"checks.csv\"\n");
        start();
    }
    // Reads the file afresh at each call; a missing file gives no entries. The checks are EXPECT
    // because ASSERT needs a function returning void, so a bad read fails the test but still
    // returns what was parsed.
    std::vector<JournalEntry> journal() {
        const std::optional<std::string> text = dir.read("checks.csv");
        if (!text) return {};
        const JournalRead read = readJournal(*text);
        EXPECT_EQ(read.error, "");
        EXPECT_TRUE(text->ends_with("\r\n"));
        return read.entries;
    }
};

TEST_F(JournalJourney, TwoPrintedOneSkippedOneNeverSentThenKilledTheJournalBalancesInHledger) {
    press(' ');
    editRecord("CITY WATER DEPT", "ACCT 2231", "", "1234.50");
    press(down);
    editRecord("GAS CO", "", "", "10");
    press(down);
    editRecord("PHONE", "MAY", "", "20");
    press(down);
    editRecord("POWER", "", "", "30");
    startCheckRun();
    press('P');
    press('P');
    press('S');  // PHONE: no line
    ASSERT_EQ(journal().size(), 2u);
    // The printer refuses the next: LPT1 is now a directory.
    ASSERT_EQ(::unlink(dir.file("LPT1").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file("LPT1").c_str(), 0700), 0);
    send(Key::character('P'));
    waitUntil("the failure said",
              [](const ShownScreen& s) { return s.rowText(24).substr(0, 23) == "Check 1003 not printed:"; });
    // No byte of it reached a printer: its form is blank, its number free.
    const std::vector<JournalEntry> lines = journal();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].payTo, "CITY WATER DEPT");
    EXPECT_EQ(lines[0].status, CheckStatus::printed);
    EXPECT_EQ(lines[1].payTo, "GAS CO");
    EXPECT_EQ(lines[1].checkNumber, "1002");
    EXPECT_EQ(lines[1].date, "1990-03-15");

    // Killed now, the journal stays as it was, byte for byte.
    const std::string before = *dir.read("checks.csv");
    const std::optional<pid_t> pid = pane->programPid();
    ASSERT_TRUE(pid);
    ASSERT_EQ(::kill(*pid, SIGKILL), 0);
    waitUntil("the program gone", [&](const ShownScreen&) { return ::kill(*pid, 0) != 0; });
    EXPECT_EQ(dir.read("checks.csv"), before);

    const ProgramRun exported = runDraftpen({"export", "--ledger", "checks.csv", "-o", "books.journal"}, dir.path());
    ASSERT_EQ(exported.status, 0) << exported.err;
    if (::access("/usr/bin/hledger", X_OK) != 0) GTEST_SKIP() << "no hledger (tools/deps.sh installs it)";
    ChildProgram hledger(
        {"/usr/bin/hledger", "-f", dir.file("books.journal"), "balance", "--flat", "--no-total", "Assets:Checking"},
        dir.path());
    ASSERT_EQ(hledger.wait(), 0) << hledger.err();
    EXPECT_NE(hledger.out().find("$-1,244.50  Assets:Checking"), std::string::npos) << hledger.out();
}

}  // namespace
}  // namespace draftpen::terminal
