// C)hecks in a real terminal printing to a CUPS queue: the program opens
// the page renderer and the CUPS client only when it first sends a job,
// and the check reaches the queue as one PDF job of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/CupsScheduler.hpp"
#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

class CupsJourney : public TerminalJourney {
protected:
    void SetUp() override {
        startOnSetUp = false;
        TerminalJourney::SetUp();
        if (IsSkipped()) return;
        if (CupsScheduler::skippedHere()) return;
        cups = std::make_unique<CupsScheduler>();
        cups->addQueue("Office");
        environment.push_back("CUPS_SERVER=" + cups->socket());
        seedFile("draftpen.toml", "printer = \"Office\"\ncpi = 17\n");
        start();
    }
    void TearDown() override {
        TerminalJourney::TearDown();
        cups.reset();
    }

    // The shared objects the program has mapped.
    std::string mappedLibraries() const {
        const std::optional<pid_t> pid = pane->programPid();
        if (!pid) return "(no program)";
        std::ifstream maps("/proc/" + std::to_string(*pid) + "/maps");
        std::ostringstream all;
        all << maps.rdbuf();
        return all.str();
    }

    std::unique_ptr<CupsScheduler> cups;
};

TEST_F(CupsJourney, ACheckReachesTheQueueAndOnlyThenAreCairoAndCupsLoaded) {
    press(' ');
    editRecord("CITY WATER DEPT", "ACCT 2231", "", "1234.50");
    startCheckRun();
    const std::string before = mappedLibraries();
    EXPECT_EQ(before.find("libcairo"), std::string::npos) << before;
    EXPECT_EQ(before.find("libcups"), std::string::npos) << before;

    send(Key::character('p'));
    const std::optional<CapturedJob> job = cups->waitForJob(1);
    ASSERT_TRUE(job) << cups->log();
    EXPECT_EQ(job->title, "Check 1001 CITY WATER DEPT");
    EXPECT_EQ(job->document.substr(0, 5), "%PDF-");
    EXPECT_EQ(job->option("media"), "na_letter_8.5x11in") << job->options;
    waitUntil("the register screen", [](const ShownScreen& s) { return s.contains("E)dit  S)ave"); });
    const std::string after = mappedLibraries();
    EXPECT_NE(after.find("libcairo"), std::string::npos);
    EXPECT_NE(after.find("libcups"), std::string::npos);
    quit();
}

}  // namespace
}  // namespace draftpen::terminal
