// C)hecks in a real terminal printing through `draftpen spool`: each check
// reaches the print command as one job, byte for byte what the program sent.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/ChildProgram.hpp"
#include "support/PdfWords.hpp"
#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;
using namespace std::chrono_literals;

class SpoolJourney : public TerminalJourney {
protected:
    bool eventually(const std::function<bool()>& holds) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (!holds()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
    std::size_t jobCount() {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(jobs.path())) ++n;
        return n;
    }
    ScratchDir jobs;
};

// A slow print command must not merge the checks printed while it runs:
// each reaches it as a job of its own.
TEST_F(SpoolJourney, ChecksPrintedWhileTheCommandRunsAreOneJobEach) {
    ScratchDir ctl;
    const std::string gated = "n=$(ls '" + jobs.path() + "' | wc -l); touch '" + ctl.file("running") + "'$((n + 1)); " +
                              "while [ ! -e '" + ctl.file("go") + "' ]; do sleep 0.01; done; cat > '" + jobs.path() +
                              "/job'$((n + 1))";
    ChildProgram spooler({builtBinary(), "spool", "--raw", "--command", gated}, dir.path());
    ASSERT_TRUE(eventually([&] { return spooler.err().find("goes to") != std::string::npos; })) << spooler.err();

    press(' ');
    for (const char* paid : {"1234.50", "99.95", "10.00"}) {
        editRecord("CITY WATER DEPT", "ACCT 2231", "", paid);
        press(down);
    }
    press('b');
    line("5000");
    startCheckRun();
    std::vector<std::string> sent;
    for (int n = 1; n <= 3; ++n) {
        const std::size_t before = model().printerBytes.size();
        press('p');
        sent.push_back(model().printerBytes.substr(before));
        // Each check is seen whole before the next is printed, as a user's keys are.
        ASSERT_TRUE(eventually([&] {
            return n == 1 ? std::filesystem::exists(ctl.file("running1"))
                          : spooler.err().find("job " + std::to_string(n) + " (" + std::to_string(sent.back().size()) +
                                               " bytes) waits for the command") != std::string::npos;
        })) << spooler.err();
    }
    ctl.write("go", "");
    const std::string last = "job 3 (" + std::to_string(sent[2].size()) + " bytes) taken by the command";
    ASSERT_TRUE(eventually([&] { return spooler.err().find(last) != std::string::npos; })) << spooler.err();
    EXPECT_EQ(jobCount(), 3u);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(jobs.read("job" + std::to_string(n)), sent[n - 1]) << "check " << n;

    spooler.signal(SIGTERM);
    EXPECT_EQ(spooler.wait(), 0);
    quit();
}

TEST_F(SpoolJourney, EachPrintedCheckIsOneJob) {
    const std::string recorder = "n=$(ls '" + jobs.path() + "' | wc -l); cat > '" + jobs.path() + "/job'$((n + 1))";
    ChildProgram spooler({builtBinary(), "spool", "--raw", "--command", recorder}, dir.path());
    ASSERT_TRUE(eventually([&] { return spooler.err().find("goes to") != std::string::npos; })) << spooler.err();

    press(' ');
    for (const char* paid : {"1234.50", "99.95"}) {
        editRecord("CITY WATER DEPT", "ACCT 2231", "", paid);
        press(down);
    }
    press('b');
    line("5000");
    startCheckRun();
    press('P');
    ASSERT_TRUE(eventually([&] { return spooler.err().find("job 1 (") != std::string::npos; })) << spooler.err();
    const std::string first = model().printerBytes;
    press('p');
    ASSERT_TRUE(eventually([&] { return spooler.err().find("job 2 (") != std::string::npos; })) << spooler.err();
    const std::string both = model().printerBytes;
    ASSERT_GT(both.size(), first.size());

    EXPECT_EQ(jobCount(), 2u);
    EXPECT_EQ(jobs.read("job1"), first);
    EXPECT_EQ(jobs.read("job2"), both.substr(first.size()));
    EXPECT_NE(jobs.read("job2").value_or("").find("  3665.55"), std::string::npos);  // the second check's balance

    spooler.signal(SIGTERM);
    EXPECT_EQ(spooler.wait(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("LPT1"))));
    quit();
}

// Checks typed ahead, P after P before the first is even drawn (the first
// drawing also loads the renderer): each reaches the command as a PDF of
// its own, with its own payee.
class TypedAheadJourney : public SpoolJourney {
protected:
    TypedAheadJourney() { startOnSetUp = false; }
};

TEST_F(TypedAheadJourney, ChecksTypedAheadWhileTheSpoolerDrawsAreAPdfEach) {
    seedFile("draftpen.toml", "feed = \"pages\"\ncpi = 17\n");
    start();
    ChildProgram spooler({builtBinary(), "spool", "--command", "cat > '" + jobs.path() + "'/job-$DRAFTPEN_JOB.pdf"},
                         dir.path());
    ASSERT_TRUE(eventually([&] { return spooler.err().find("goes to") != std::string::npos; })) << spooler.err();

    press(' ');
    const std::vector<std::string> payees{"CITY WATER DEPT", "GAS COMPANY", "PHONE COMPANY"};
    for (const std::string& payee : payees) {
        editRecord(payee, "ACCT 2231", "", "12.50");
        press(down);
    }
    startCheckRun();
    for (int n = 0; n < 3; ++n) send(Key::character('p'));  // typed ahead, the screen not waited for
    ASSERT_TRUE(eventually([&] { return spooler.err().find("job 3 (") != std::string::npos; })) << spooler.err();
    expectModelScreen();  // the run is over, the register screen back
    auto taken = [&] {
        const std::string err = spooler.err();
        std::size_t n = 0;
        for (std::size_t at = 0; (at = err.find(" taken by the command\n", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    ASSERT_TRUE(eventually([&] { return taken() >= 3; })) << spooler.err();
    EXPECT_EQ(jobCount(), 3u) << spooler.err();
    EXPECT_EQ(spooler.err().find("job 4"), std::string::npos) << spooler.err();
    for (int n = 1; n <= 3; ++n) {
        const std::string file = jobs.file("job-" + std::to_string(n) + ".pdf");
        const std::string text = commandOutput("pdftotext '" + file + "' -");
        for (std::size_t other = 0; other < payees.size(); ++other)
            EXPECT_EQ(text.find(payees[other]) != std::string::npos, other == static_cast<std::size_t>(n - 1))
                << "job " << n << ": " << text;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("LPT1.ticket")));
#if !defined(__SANITIZE_ADDRESS__)  // where the leak checker keeps a closed module mapped
    // Drawn, the jobs leave the renderer closed: none of cairo stays mapped.
    std::ifstream maps("/proc/" + std::to_string(spooler.pid()) + "/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    EXPECT_EQ(mapped.find("draftpen-paper"), std::string::npos) << mapped;
    EXPECT_EQ(mapped.find("libcairo"), std::string::npos) << mapped;
#endif
    spooler.signal(SIGTERM);
    EXPECT_EQ(spooler.wait(), 0);
    quit();
}

// LPT1 left a pipe with no spooler reading it: a check and a listing fail
// at once and row 24 says why, the pipe left as it is.
TEST_F(SpoolJourney, APipeNobodyReadsIsSaidOnRow24) {
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    press(' ');
    editRecord("CITY WATER DEPT", "ACCT 2231", "", "1234.50");
    startCheckRun();
    send(Key::character('p'));  // from here the program in memory, with its printer, prints on
    auto said = [](const std::string& line) {
        return [line](const ShownScreen& s) { return s.rowText(24) == line + std::string(80 - line.size(), ' '); };
    };
    waitUntil("the check's failure", said("Check 1001 not printed: no spooler is reading LPT1"));
    for (const char c : std::string_view("l72")) send(Key::character(static_cast<unsigned char>(c)));
    send(enter);
    waitUntil("the listing's failure", said("Listing not printed whole: no spooler is reading LPT1"));
    struct stat st {};
    ASSERT_EQ(::lstat(dir.file("LPT1").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    for (const char c : std::string_view("qy")) send(Key::character(static_cast<unsigned char>(c)));
    send(enter);
    expectExitedRestored(0);
}

}  // namespace
}  // namespace draftpen::terminal
