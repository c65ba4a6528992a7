#include "print/makePrintTarget.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

// The settings choose the destination and the feed once; two jobs of
// "abc" each then show where the bytes went and where each job began.
TEST(PrintTarget, TheSettingsChooseWhereJobsGoAndWhereEachBegins) {
    struct Case {
        std::string name;
        std::string printer;
        std::optional<PaperFeed> feed;
        bool port;              // the jobs went to LPT1, not to a CUPS printer
        int secondJobStartsAt;  // the head's column once the second job has begun
    };
    const std::vector<Case> cases{
        {"LPT1, continuous forms", "LPT1", std::nullopt, true, 3},
        {"LPT1 feeding pages", "LPT1", PaperFeed::pages, true, 0},
        {"a CUPS queue", "Office", std::nullopt, false, 0},
        {"a CUPS queue said to be continuous", "Office", PaperFeed::continuous, false, 3},
        {"a printer's URI", "ipp://10.0.0.5/ipp/print", std::nullopt, false, 0},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [](const Case& c) {
            MemoryPlatform platform;
            ProgramSettings settings;
            settings.printer = c.printer;
            settings.feed = c.feed;
            Program program(platform, settings);
            int startedAt = -1;
            for (const char* title : {"Check 1001 CITY WATER DEPT", "Check 1002 GAS COMPANY"}) {
                PrintTarget& target = printTarget(program);  // the run's one target, asked again
                JobTicket ticket;
                ticket.title = title;
                target.beginJob(ticket);
                startedAt = target.head().printerColumn();
                PrinterBytes out(target.head());
                out.append("abc");
                target.send(out);
                EXPECT_EQ(target.head().printerColumn(), startedAt + 3);
                const JobEnd end = target.endJob();
                EXPECT_EQ(end.heldLine("Check"), std::nullopt);
            }
            EXPECT_EQ(startedAt, c.secondJobStartsAt);
            EXPECT_EQ(printTarget(program).name(), c.printer);
            if (c.port) {
                EXPECT_EQ(platform.capturedPrinter().bytes, "abcabc");
                EXPECT_EQ(platform.capturedPrinter().flushes, 2);
                ASSERT_EQ(platform.capturedPrinter().described.size(), 2u);
                EXPECT_EQ(platform.capturedPrinter().described[1].title, "Check 1002 GAS COMPANY");
                EXPECT_TRUE(platform.pageJobs.empty());
            } else {
                EXPECT_EQ(platform.capturedPrinter().bytes, "");
                EXPECT_TRUE(platform.capturedPrinter().described.empty());
                ASSERT_EQ(platform.pageJobs.size(), 2u);
                EXPECT_EQ(platform.pageJobs[1].destination, c.printer);
                EXPECT_EQ(platform.pageJobs[1].title, "Check 1002 GAS COMPANY");
            }
        });
}

// What the command makes of a job's end: the server's number, and a
// stopped printer that holds the job named on row 24.
TEST(PrintTarget, AJobAStoppedPrinterHoldsIsSaidWithThePrinterNamed) {
    MemoryPlatform platform;
    ProgramSettings settings;
    settings.printer = "Office";
    Program program(platform, settings);
    platform.printerStopped = true;
    PrintTarget& target = printTarget(program);
    target.beginJob({});
    const JobEnd end = target.endJob();
    EXPECT_EQ(end.serverJob, 1);
    EXPECT_FALSE(end.spooled);
    EXPECT_EQ(end.heldLine("Listing"), "Listing waits in Office, which is stopped");
    EXPECT_FALSE(target.formSpoiled());  // a server that took the job leaves no form half printed
}

}  // namespace
}  // namespace draftpen
