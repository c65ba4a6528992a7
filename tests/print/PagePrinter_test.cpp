// Checks and listings on a printer that takes pages: every job a sheet of
// its own with the head at its top left, sent as a PDF to a CUPS printer.
#include <gtest/gtest.h>

#include <functional>

#include "app/CommandLoop.hpp"
#include "model/JournalLine.hpp"
#include "support/Cases.hpp"
#include "support/CheckBytes.hpp"
#include "support/CupsPlatform.hpp"
#include "support/CupsScheduler.hpp"
#include "support/MemoryPlatform.hpp"
#include "support/PdfWords.hpp"

namespace draftpen {
namespace {

using namespace test;

ProgramSettings printingTo(const std::string& printer, std::optional<PaperFeed> feed = std::nullopt) {
    ProgramSettings s;
    s.printer = printer;
    s.feed = feed;
    s.paper.cpi = 17;  // the default layout fits a letter sheet at 17 cpi
    return s;
}

// The program past its title screen with `bills` records of the worked
// bill, the first to CITY WATER DEPT and the next to GAS COMPANY ..., all
// paid 1234.50.
void startWithBills(Program& program, MemoryPlatform& platform, int bills) {
    platform.key(Key::character(' '));
    startUp(program);
    const char* payees[] = {"CITY WATER DEPT", "GAS COMPANY", "PHONE COMPANY", "POWER AND LIGHT"};
    for (int n = 1; n <= bills; ++n) {
        program.reg.setPayTo(n, payees[(n - 1) % 4]);
        program.reg.setForReference(n, "ACCT 2231");
        program.reg.setPaid(n, 1234.5f);
    }
}

// C)hecks of records 1 to `checks`, stubs with balances or none, each printed with P.
void printRun(Program& program, MemoryPlatform& platform, int checks, bool stubs = true) {
    platform.line("1").line(std::to_string(checks)).line("03/15/90").line("1001");
    if (stubs) {
        platform.line("Y").line("Y");
    } else {
        platform.line("N");
    }
    for (int i = 0; i < checks; ++i) platform.key(Key::character('P'));
    dispatchKey(program, Key::character('C'));
}

PdfText wordsOf(const std::string& pdf) {
    ScratchDir dir;
    dir.write("job.pdf", pdf);
    return pdfText(dir.file("job.pdf"));
}

// The words of two sheets stand at the same places, within half a point.
void expectSamePlaces(const PdfText& a, const PdfText& b) {
    ASSERT_EQ(a.words.size(), b.words.size());
    ASSERT_FALSE(a.words.empty());
    for (std::size_t i = 0; i < a.words.size(); ++i) {
        SCOPED_TRACE(a.words[i].text + " / " + b.words[i].text);
        EXPECT_NEAR(a.words[i].xMin, b.words[i].xMin, 0.5);
        EXPECT_NEAR(a.words[i].yMin, b.words[i].yMin, 0.5);
    }
}

std::string rowText(const TextScreen& s, int row) { return cells(s, row, 1, 80); }

std::string line80(std::string text) {
    text.resize(80, ' ');
    return text;
}

TEST(PagePrinter, EachCheckIsAJobOfItsOwnTitledByNumberAndPayee) {
    MemoryPlatform platform;
    Program program(platform, printingTo("Office"));
    startWithBills(program, platform, 3);
    printRun(program, platform, 3);

    ASSERT_EQ(platform.pageJobs.size(), 3u);
    const char* titles[] = {"Check 1001 CITY WATER DEPT", "Check 1002 GAS COMPANY", "Check 1003 PHONE COMPANY"};
    for (std::size_t i = 0; i < 3; ++i) {
        const MemoryPlatform::SentJob& job = platform.pageJobs[i];
        EXPECT_EQ(job.destination, "Office");
        EXPECT_EQ(job.title, titles[i]);
        EXPECT_EQ(job.widthIn, 8.5);
        EXPECT_EQ(job.heightIn, 11);
        EXPECT_TRUE(job.pdf.starts_with("%PDF-"));
    }
    EXPECT_EQ(platform.capturedPrinter().bytes, "");  // nothing went to LPT1
    EXPECT_EQ(platform.beeps, 0);
}

TEST(PagePrinter, TheFirstAndTheThirdCheckLandAtTheSamePlaceOfTheirSheets) {
    MemoryPlatform platform;
    Program program(platform, printingTo("Office"));
    startWithBills(program, platform, 3);
    for (int n = 1; n <= 3; ++n) program.reg.setPayTo(n, "CITY WATER DEPT");
    printRun(program, platform, 3);
    ASSERT_EQ(platform.pageJobs.size(), 3u);
    const PdfText first = wordsOf(platform.pageJobs[0].pdf), third = wordsOf(platform.pageJobs[2].pdf);
    ASSERT_EQ(first.pageSizes.size(), 1u);
    EXPECT_DOUBLE_EQ(first.pageSizes[0].first, 612);
    EXPECT_DOUBLE_EQ(first.pageSizes[0].second, 792);
    expectSamePlaces(first, third);
}

TEST(PagePrinter, Lpt1FeedingPagesStartsEveryCheckAtLine1Column1) {
    // Three checks alike, on continuous forms and on LPT1 feeding pages.
    auto run = [](const ProgramSettings& settings, int checks) {
        MemoryPlatform platform;
        Program program(platform, settings);
        startWithBills(program, platform, checks);
        for (int n = 1; n <= checks; ++n) program.reg.setPayTo(n, "CITY WATER DEPT");
        printRun(program, platform, checks, false);
        EXPECT_TRUE(platform.pageJobs.empty());
        EXPECT_EQ(platform.capturedPrinter().flushes, checks);  // a job each
        return platform.capturedPrinter().bytes;
    };
    const std::string one = run({}, 1);  // the head at line 1, column 1 as the run begins
    EXPECT_EQ(run(printingTo("LPT1", PaperFeed::pages), 3), one + one + one);
    // On continuous forms a check starts where the last one ended, so the
    // later ones differ: what the fresh sheet mends.
    const std::string continuous = run({}, 3);
    EXPECT_EQ(continuous.substr(0, one.size()), one);
    EXPECT_NE(continuous, one + one + one);
}

TEST(PagePrinter, AListingIsOneJob) {
    MemoryPlatform platform;
    Program program(platform, printingTo("ipp://10.0.0.5/ipp/print"));
    startWithBills(program, platform, 2);
    platform.line("3");
    dispatchKey(program, Key::character('L'));
    ASSERT_EQ(platform.pageJobs.size(), 1u);
    EXPECT_EQ(platform.pageJobs[0].destination, "ipp://10.0.0.5/ipp/print");
    EXPECT_EQ(platform.pageJobs[0].title, "Register listing");
    const PdfText words = wordsOf(platform.pageJobs[0].pdf);
    bool gas = false;
    for (const PdfWord& w : words.words) gas = gas || w.text == "GAS";
    EXPECT_TRUE(gas);
}

TEST(PagePrinter, AJobThePrinterRefusesEndsTheRunWithTheCheckNamed) {
    MemoryPlatform platform;
    Program program(platform, printingTo("Office"));
    startWithBills(program, platform, 3);
    platform.refuseJobs = "the printer Office is not accepting jobs";
    platform.acceptFirst = 1;
    printRun(program, platform, 3);

    EXPECT_EQ(platform.pageJobs.size(), 1u);
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(rowText(platform.screen(), 24),
              line80("Check 1002 not printed: the printer Office is not accepting jobs"));
    EXPECT_FALSE(platform.scriptDone());  // the third P was never asked for: the run ended
}

class PagePrinterThroughCups : public WithCupsScheduler {};

TEST_F(PagePrinterThroughCups, ThreeChecksOnAnA4QueueArriveAsLetterPagesAlike) {
    cups->addQueue("Office", {"-o", "media-default=iso_a4_210x297mm"});
    CupsPlatform platform(std::chrono::seconds(2));
    ProgramSettings settings = printingTo("Office");
    settings.journal = "checks.csv";
    Program program(platform, settings);
    startWithBills(program, platform, 3);
    program.reg.setPayTo(3, "CITY WATER DEPT");
    printRun(program, platform, 3);
    ASSERT_EQ(platform.ids.size(), 3u) << rowText(platform.screen(), 24);
    // Each check is journalled with the job the server gave it, in its queue.
    const JournalRead journal = readJournal(platform.memoryDisk().read("checks.csv").value_or(""));
    ASSERT_EQ(journal.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(journal.entries[i].printer, "Office");
        EXPECT_EQ(journal.entries[i].status, CheckStatus::printed);
        EXPECT_EQ(journal.entries[i].statusDetail, "job " + std::to_string(platform.ids[i]));
    }

    std::vector<CapturedJob> jobs;
    for (int id : platform.ids) {
        const std::optional<CapturedJob> job = cups->waitForJob(id);
        ASSERT_TRUE(job) << cups->log();
        jobs.push_back(*job);
    }
    EXPECT_EQ(jobs[0].title, "Check 1001 CITY WATER DEPT");
    EXPECT_EQ(jobs[1].title, "Check 1002 GAS COMPANY");
    EXPECT_EQ(jobs[2].title, "Check 1003 CITY WATER DEPT");
    for (const CapturedJob& job : jobs) {
        EXPECT_EQ(job.contentType, "application/pdf");
        EXPECT_EQ(job.option("media"), "na_letter_8.5x11in") << job.options;
        EXPECT_EQ(job.option("print-scaling"), "none") << job.options;
    }
    const PdfText first = wordsOf(jobs[0].document), third = wordsOf(jobs[2].document);
    ASSERT_EQ(third.pageSizes.size(), 1u);
    EXPECT_DOUBLE_EQ(third.pageSizes[0].first, 612);
    EXPECT_DOUBLE_EQ(third.pageSizes[0].second, 792);
    expectSamePlaces(first, third);
}

// Nothing of such a check was printed: its form is blank, its number free,
// and the journal has no line of it.
TEST_F(PagePrinterThroughCups, AQueueThatCannotTakeTheJobIsSaidOnRow24AndEndsTheRun) {
    struct Case {
        const char* what;
        std::function<void(CupsScheduler&)> arrange;
        std::function<std::string(const CupsScheduler&)> said;
    };
    const std::vector<Case> cases = {
        {"a queue that rejects jobs", [](CupsScheduler& c) { c.reject("Office"); },
         [](const CupsScheduler&) { return "Check 1001 not printed: the printer Office is not accepting jobs"; }},
        {"a server that has stopped", [](CupsScheduler& c) { c.stop(); },
         [](const CupsScheduler& c) {
             // Too long for the line: the reason first, what failed after it.
             return "The print server cannot be reached: " + c.socket() + ": No such file or directory" +
                    " (Check 1001 not printed)";
         }},
    };
    forEachCase(
        cases, [](const Case& c) { return c.what; },
        [&](const Case& c) {
            cups.reset();
            cups = std::make_unique<CupsScheduler>();
            cups->addQueue("Office");
            c.arrange(*cups);
            CupsPlatform platform(std::chrono::seconds(2));
            ProgramSettings settings = printingTo("Office");
            settings.journal = "checks.csv";
            Program program(platform, settings);
            startWithBills(program, platform, 2);
            printRun(program, platform, 2);
            EXPECT_TRUE(platform.ids.empty());
            EXPECT_EQ(platform.beeps, 1);
            std::string said = c.said(*cups);
            if (said.size() > 80) said.resize(80);
            EXPECT_EQ(rowText(platform.screen(), 24).substr(0, said.size()), said);
            EXPECT_EQ(platform.memoryDisk().read("checks.csv"), std::nullopt);
            EXPECT_FALSE(platform.scriptDone());  // the second check was never offered
        });
}

// A stopped queue takes the check and holds it: the check is printed as
// far as the program can tell (and journalled so), and row 24 says where it
// waits, before any more are printed into that queue.
TEST_F(PagePrinterThroughCups, AStoppedQueueHoldingTheCheckIsSaidOnRow24) {
    cups->addQueue("Office");
    cups->disable("Office");
    CupsPlatform platform(std::chrono::seconds(2));
    ProgramSettings settings = printingTo("Office");
    settings.journal = "checks.csv";
    Program program(platform, settings);
    startWithBills(program, platform, 2);
    printRun(program, platform, 2);
    ASSERT_EQ(platform.ids.size(), 1u);
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(rowText(platform.screen(), 24), line80("Check 1001 waits in Office, which is stopped"));
    EXPECT_FALSE(platform.scriptDone());  // the second check was never offered
    const std::string journal = platform.memoryDisk().read("checks.csv").value_or("");
    EXPECT_NE(journal.find(",1001,"), std::string::npos) << journal;
    EXPECT_NE(journal.find(",printed"), std::string::npos) << journal;
    const ProgramRun queued = cups->run({"lpstat", "-o", "Office"});
    EXPECT_NE(queued.out.find("Office-" + std::to_string(platform.ids[0])), std::string::npos) << queued.out;
}

TEST(PagePrinter, AListingHeldByAStoppedPrinterIsSaidOnRow24) {
    MemoryPlatform platform;
    Program program(platform, printingTo("Office"));
    startWithBills(program, platform, 2);
    platform.printerStopped = true;
    platform.line("72");
    dispatchKey(program, Key::character('L'));
    EXPECT_EQ(platform.pageJobs.size(), 1u);
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(rowText(platform.screen(), 24), line80("Listing waits in Office, which is stopped"));
}

}  // namespace
}  // namespace draftpen
