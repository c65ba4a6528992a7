// Check stock of three forms to a sheet on a CUPS printer: the checks of a
// sheet go as one job, each on its form, from the first form free on the
// sheet in the printer, which draftpen.form keeps between runs.
#include "print/makePrintTarget.hpp"
#include "print/SheetTarget.hpp"

#include <gtest/gtest.h>

#include "app/CommandLoop.hpp"
#include "app/StartUp.hpp"
#include "model/JournalLine.hpp"
#include "support/Cases.hpp"
#include "support/CupsPlatform.hpp"
#include "support/CupsScheduler.hpp"
#include "support/MemoryPlatform.hpp"
#include "support/PdfWords.hpp"

namespace draftpen {
namespace {

using namespace test;

constexpr double formPoints = 3.5 * 72;
constexpr double topPoints = 0.25 * 72;  // line 1 of the first form

ProgramSettings threeToASheet(const std::string& printer = "Office") {
    ProgramSettings s;
    s.printer = printer;
    s.paper.cpi = 17;
    s.paper.offsetY = 0.25;
    s.paper.checksPerSheet = 3;
    return s;
}

void startWithBills(Program& program, MemoryPlatform& platform, int bills) {
    platform.key(Key::character(' '));
    startUp(program);
    for (int n = 1; n <= bills; ++n) {
        program.reg.setPayTo(n, "CITY WATER DEPT");
        program.reg.setForReference(n, "ACCT 2231");
        program.reg.setPaid(n, 1234.5f);
    }
}

// C)hecks of records `from` to `to`, stubs with balances, each printed with
// P, the first numbered `first`.
void printRun(Program& program, MemoryPlatform& platform, int from, int to, int first = 1001) {
    platform.line(std::to_string(from)).line(std::to_string(to)).line("03/15/90").line(std::to_string(first));
    platform.line("Y").line("Y");
    for (int i = from; i <= to; ++i) platform.key(Key::character('P'));
    dispatchKey(program, Key::character('C'));
}

PdfText wordsOf(const std::string& pdf) {
    ScratchDir dir;
    dir.write("job.pdf", pdf);
    return pdfText(dir.file("job.pdf"));
}

// The tops of the stub dates of a job (the word at column 10 on each
// check's line 1), page by page.
std::vector<std::pair<int, double>> stubDates(const PdfText& pdf) {
    std::vector<std::pair<int, double>> tops;
    for (const PdfWord& w : pdf.words)
        if (w.text == "03/15/90" && w.xMin < 72) tops.emplace_back(w.page, w.yMin);
    return tops;
}

// Where each check of the job lies: its form, from 1, on page 1.
void expectOnForms(const std::string& pdf, const std::vector<int>& forms) {
    const PdfText words = wordsOf(pdf);
    ASSERT_EQ(words.pageSizes.size(), 1u);
    EXPECT_DOUBLE_EQ(words.pageSizes[0].second, 792);
    const auto tops = stubDates(words);
    ASSERT_EQ(tops.size(), forms.size());
    for (std::size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE("check " + std::to_string(i + 1));
        EXPECT_NEAR(tops[i].second, topPoints + (forms[i] - 1) * formPoints, 0.5);
    }
}

std::string row24(MemoryPlatform& platform) { return cells(platform.screen(), 24, 1, 80); }

std::string line80(std::string text) {
    text.resize(80, ' ');
    return text;
}

TEST(SheetOfChecks, FourChecksMakeASheetOfThreeAndOneOfOne) {
    MemoryPlatform platform;
    ProgramSettings settings = threeToASheet();
    settings.journal = "checks.csv";
    Program program(platform, settings);
    startWithBills(program, platform, 4);
    program.reg.setBeginningBalance(5000);
    printRun(program, platform, 1, 4);
    ASSERT_EQ(platform.pageJobs.size(), 2u) << row24(platform);
    EXPECT_EQ(platform.pageJobs[0].title, "Checks 1001-1003");
    EXPECT_EQ(platform.pageJobs[1].title, "Check 1004");
    expectOnForms(platform.pageJobs[0].pdf, {1, 2, 3});
    expectOnForms(platform.pageJobs[1].pdf, {1});
    EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), "2\n");
    EXPECT_EQ(platform.beeps, 0);
    // Each check is journalled once its sheet is taken, with its sheet's job.
    const JournalRead journal = readJournal(platform.memoryDisk().read("checks.csv").value_or(""));
    ASSERT_EQ(journal.entries.size(), 4u);
    const char* numbers[] = {"1001", "1002", "1003", "1004"};
    const char* balances[] = {"3765.50", "2531.00", "1296.50", "62.00"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(journal.entries[i].checkNumber, numbers[i]);
        EXPECT_EQ(journal.entries[i].balance, balances[i]);
        EXPECT_EQ(journal.entries[i].status, CheckStatus::printed);
    }
}

TEST(SheetOfChecks, ARunFromTheThirdFormPutsTheSecondCheckAtTheTopOfANewSheet) {
    MemoryPlatform platform;
    ProgramSettings settings = threeToASheet();
    settings.firstForm = 3;
    Program program(platform, settings);
    startWithBills(program, platform, 2);
    printRun(program, platform, 1, 2);
    ASSERT_EQ(platform.pageJobs.size(), 2u) << row24(platform);
    EXPECT_EQ(platform.pageJobs[0].title, "Check 1001");
    expectOnForms(platform.pageJobs[0].pdf, {3});
    expectOnForms(platform.pageJobs[1].pdf, {1});
    EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), "2\n");
    // --first-form is for one run: the next goes by draftpen.form.
    platform.memoryDisk().write("draftpen.form", "3\n");
    printRun(program, platform, 1, 1, 1003);
    ASSERT_EQ(platform.pageJobs.size(), 3u);
    expectOnForms(platform.pageJobs[2].pdf, {3});
    EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), "1\n");
}

// Row 24 as each key was waited for.
class Row24Platform : public MemoryPlatform {
public:
    Key waitForKey() override {
        rows.push_back(cells(screen(), 24, 1, 80));
        return MemoryPlatform::waitForKey();
    }
    std::vector<std::string> rows;
};

// One check today, two tomorrow, on the same sheet: the form is kept by
// the file, and the preview says where each check lands.
TEST(SheetOfChecks, TheNextRunGoesOnFromTheFirstFreeFormAndThePreviewSaysWhere) {
    Row24Platform platform;
    {
        Program today(platform, threeToASheet());
        startWithBills(today, platform, 3);
        platform.rows.clear();
        printRun(today, platform, 1, 1);
        ASSERT_FALSE(platform.rows.empty());
        EXPECT_EQ(platform.rows.back(), line80("Check 1001 prints on form 1 of 3 of this sheet"));
    }
    ASSERT_EQ(platform.pageJobs.size(), 1u);
    EXPECT_EQ(platform.pageJobs[0].title, "Check 1001");
    EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), "2\n");

    Program tomorrow(platform, threeToASheet());  // the program started again
    startWithBills(tomorrow, platform, 3);
    platform.rows.clear();
    printRun(tomorrow, platform, 2, 3, 1002);
    ASSERT_GE(platform.rows.size(), 2u);
    const std::vector<std::string> offered(platform.rows.end() - 2, platform.rows.end());
    EXPECT_EQ(offered, (std::vector<std::string>{line80("Check 1002 prints on form 2 of 3 of this sheet"),
                                                 line80("Check 1003 prints on form 3 of 3 of this sheet")}));
    ASSERT_EQ(platform.pageJobs.size(), 2u);
    EXPECT_EQ(platform.pageJobs[1].title, "Checks 1002-1003");
    expectOnForms(platform.pageJobs[1].pdf, {2, 3});
    EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), "1\n");
}

// Quitting the run part way through a sheet sends the sheet as it is; a
// check passed over takes no form.
TEST(SheetOfChecks, QuittingPartWaySendsTheSheetAsItIs) {
    MemoryPlatform platform;
    Program program(platform, threeToASheet());
    startWithBills(program, platform, 3);
    platform.line("1").line("3").line("03/15/90").line("1001").line("Y").line("Y");
    platform.key(Key::character('S')).key(Key::character('P')).key(esc).line("Y");
    dispatchKey(program, Key::character('C'));
    ASSERT_EQ(platform.pageJobs.size(), 1u) << row24(platform);
    EXPECT_EQ(platform.pageJobs[0].title, "Check 1001");
    expectOnForms(platform.pageJobs[0].pdf, {1});
    EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), "2\n");
    EXPECT_TRUE(platform.scriptDone());
}

// A number the journal has as printed already says more than the form:
// row 24 says that instead.
TEST(SheetOfChecks, ANumberPrintedBeforeTakesRow24) {
    Row24Platform platform;
    ProgramSettings settings = threeToASheet();
    settings.journal = "checks.csv";
    Program program(platform, settings);
    startWithBills(program, platform, 2);
    printRun(program, platform, 1, 1);
    platform.rows.clear();
    printRun(program, platform, 2, 2, 1001);
    ASSERT_FALSE(platform.rows.empty());
    EXPECT_EQ(platform.rows.back(), line80("Check 1001 is in the journal as printed on 2025-03-15 to CITY WATER DEPT"));
    ASSERT_EQ(platform.pageJobs.size(), 2u);
    expectOnForms(platform.pageJobs[1].pdf, {2});
}

// A sheet the printer refused was not printed: its forms stay free.
TEST(SheetOfChecks, ARefusedSheetLeavesTheFormAsItWas) {
    MemoryPlatform platform;
    ProgramSettings settings = threeToASheet();
    settings.journal = "checks.csv";
    Program program(platform, settings);
    startWithBills(program, platform, 2);
    platform.memoryDisk().write("draftpen.form", "2\n");
    platform.refuseJobs = "the printer Office is not accepting jobs";
    printRun(program, platform, 1, 2);
    EXPECT_TRUE(platform.pageJobs.empty());
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(cells(platform.screen(), 24, 1, 80),
              line80("Checks 1001-1002 not printed: the printer Office is not accepting jobs"));
    EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), "2\n");
    EXPECT_EQ(platform.memoryDisk().read("checks.csv"), std::nullopt);
}

// A sheet printed whose journal cannot be written: said so, and the form
// still moves on, since the forms are used.
TEST(SheetOfChecks, APrintedSheetThatCannotBeJournalledStillUsesItsForms) {
    MemoryPlatform platform;
    ProgramSettings settings = threeToASheet();
    settings.journal = "checks.csv";
    Program program(platform, settings);
    startWithBills(program, platform, 2);
    platform.memoryDisk().makeDirectory("checks.csv");
    printRun(program, platform, 1, 2);
    ASSERT_EQ(platform.pageJobs.size(), 1u);
    EXPECT_EQ(cells(platform.screen(), 24, 1, 40), "Checks 1001-1002 printed, not journalled");
    EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), "3\n");
}

// A file that holds no form of the sheet: form 1, said once.
TEST(SheetOfChecks, AnUnusableFileMeansTheFirstFormAndIsSaidOnce) {
    Row24Platform platform;
    Program program(platform, threeToASheet());
    startWithBills(program, platform, 2);
    platform.memoryDisk().write("draftpen.form", "7\n");
    platform.rows.clear();
    printRun(program, platform, 1, 2);
    ASSERT_GE(platform.rows.size(), 2u);
    const std::vector<std::string> offered(platform.rows.end() - 2, platform.rows.end());
    EXPECT_EQ(offered, (std::vector<std::string>{
                           line80("Check 1001 prints on form 1 of 3 of this sheet; draftpen.form held no form"),
                           line80("Check 1002 prints on form 2 of 3 of this sheet")}));
    ASSERT_EQ(platform.pageJobs.size(), 1u);
    expectOnForms(platform.pageJobs[0].pdf, {1, 2});
    EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), "3\n");
}

// One check to a sheet, or LPT1: as before, no file and no note.
TEST(SheetOfChecks, OneToASheetAndLpt1AreAsBefore) {
    auto run = [](const ProgramSettings& settings) {
        Row24Platform platform;
        Program program(platform, settings);
        startWithBills(program, platform, 3);
        platform.rows.clear();
        printRun(program, platform, 1, 3);
        for (const std::string& row : platform.rows) EXPECT_EQ(row, std::string(80, ' '));
        EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), std::nullopt);
        std::vector<std::string> titles;
        for (const auto& job : platform.pageJobs) titles.push_back(job.title);
        return std::make_pair(titles, platform.capturedPrinter().bytes);
    };
    ProgramSettings one = threeToASheet();
    one.paper.checksPerSheet = 1;
    EXPECT_EQ(run(one).first, (std::vector<std::string>{"Check 1001 CITY WATER DEPT", "Check 1002 CITY WATER DEPT",
                                                        "Check 1003 CITY WATER DEPT"}));
    ProgramSettings lpt1 = threeToASheet("LPT1"), lpt1One = lpt1;
    lpt1One.paper.checksPerSheet = 1;
    const auto three = run(lpt1);
    EXPECT_TRUE(three.first.empty());
    EXPECT_FALSE(three.second.empty());
    EXPECT_EQ(three.second, run(lpt1One).second);
    lpt1.feed = lpt1One.feed = PaperFeed::pages;
    EXPECT_EQ(run(lpt1).second, run(lpt1One).second);
}

// A stopped queue holds the sheet: its checks count as printed, and row 24
// names the sheet.
TEST(SheetOfChecks, AStoppedQueueHoldingTheSheetIsSaid) {
    MemoryPlatform platform;
    Program program(platform, threeToASheet());
    startWithBills(program, platform, 2);
    platform.printerStopped = true;
    printRun(program, platform, 1, 2);
    ASSERT_EQ(platform.pageJobs.size(), 1u);
    EXPECT_EQ(cells(platform.screen(), 24, 1, 80), line80("Checks 1001-1002 wait in Office, which is stopped"));
    EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), "3\n");
}

// A listing fills no form: it goes alone, on a sheet of its own, and the
// checks kept on the sheet stay there.
TEST(SheetOfChecks, AListingGoesAloneAndLeavesTheSheet) {
    MemoryPlatform platform;
    Program program(platform, threeToASheet());
    PrintTarget& target = printTarget(program);
    EXPECT_EQ(target.formsPerSheet(), 3);
    target.startAtForm(2);
    auto job = [&target](const std::string& number, const std::string& text) {
        JobTicket ticket;
        ticket.title = number.empty() ? "Register listing" : "Check " + number;
        ticket.checkNumber = number;
        target.beginJob(ticket);
        EXPECT_EQ(target.head().line(), 1);
        EXPECT_EQ(target.head().printerColumn(), 0);
        PrinterBytes out(target.head());
        out.append(text);
        target.send(out);
        return target.endJob();
    };
    EXPECT_TRUE(job("1001", "ONE").kept);
    EXPECT_EQ(target.nextForm(), 3);
    EXPECT_EQ(target.documentName(), "Check 1001");
    const JobEnd listing = job("", "LIST");
    EXPECT_FALSE(listing.kept);
    EXPECT_EQ(listing.document, "");
    ASSERT_EQ(platform.pageJobs.size(), 1u);
    EXPECT_EQ(platform.pageJobs[0].title, "Register listing");
    const JobEnd full = job("1002", "TWO");
    EXPECT_FALSE(full.kept);
    EXPECT_EQ(full.document, "Checks 1001-1002");
    ASSERT_EQ(platform.pageJobs.size(), 2u);
    EXPECT_EQ(target.nextForm(), 1);
    EXPECT_EQ(target.endKept(), std::nullopt);
    // A run starts a sheet of its own, at the form it is given.
    EXPECT_TRUE(job("1003", "THREE").kept);
    target.startAtForm(3);
    EXPECT_EQ(target.nextForm(), 3);
    EXPECT_EQ(target.endKept(), std::nullopt);
}

TEST(SheetOfChecks, SheetTitles) {
    EXPECT_EQ(sheetTitle({"1001"}), "Check 1001");
    EXPECT_EQ(sheetTitle({"1001", "1002"}), "Checks 1001-1002");
    EXPECT_EQ(sheetTitle({"998", "999", "1000"}), "Checks 998-1000");
}

// Through a CUPS server of the test's own: four checks from the first form
// make two jobs, the first with three checks exactly a form's height apart.
class SheetsThroughCups : public WithCupsScheduler {};

TEST_F(SheetsThroughCups, FourChecksFromTheFirstFormMakeTwoJobs) {
    cups->addQueue("Office");
    CupsPlatform platform(std::chrono::seconds(5));
    Program program(platform, threeToASheet());
    startWithBills(program, platform, 4);
    printRun(program, platform, 1, 4);
    ASSERT_EQ(platform.ids.size(), 2u) << cells(platform.screen(), 24, 1, 80);
    std::vector<CapturedJob> jobs;
    for (int id : platform.ids) {
        const std::optional<CapturedJob> job = cups->waitForJob(id);
        ASSERT_TRUE(job) << cups->log();
        jobs.push_back(*job);
    }
    EXPECT_EQ(jobs[0].title, "Checks 1001-1003");
    EXPECT_EQ(jobs[1].title, "Check 1004");
    for (const CapturedJob& job : jobs) {
        EXPECT_EQ(job.contentType, "application/pdf");
        EXPECT_EQ(job.option("media"), "na_letter_8.5x11in") << job.options;
        EXPECT_EQ(job.option("print-scaling"), "none") << job.options;
    }
    const auto first = stubDates(wordsOf(jobs[0].document));
    ASSERT_EQ(first.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(first[i].first, 1);
        EXPECT_NEAR(first[i].second, topPoints + static_cast<double>(i) * formPoints, 0.5);
    }
    EXPECT_NEAR(first[1].second - first[0].second, formPoints, 0.5);
    EXPECT_NEAR(first[2].second - first[1].second, formPoints, 0.5);
    expectOnForms(jobs[1].document, {1});
}

TEST_F(SheetsThroughCups, ARunFromTheThirdFormEndsItsSheetAndStartsANewOne) {
    cups->addQueue("Office");
    CupsPlatform platform(std::chrono::seconds(5));
    platform.memoryDisk().write("draftpen.form", "3\n");
    Program program(platform, threeToASheet());
    startWithBills(program, platform, 2);
    printRun(program, platform, 1, 2);
    ASSERT_EQ(platform.ids.size(), 2u) << cells(platform.screen(), 24, 1, 80);
    const std::optional<CapturedJob> third = cups->waitForJob(platform.ids[0]);
    const std::optional<CapturedJob> next = cups->waitForJob(platform.ids[1]);
    ASSERT_TRUE(third && next) << cups->log();
    EXPECT_EQ(third->title, "Check 1001");
    expectOnForms(third->document, {3});
    expectOnForms(next->document, {1});
    EXPECT_EQ(platform.memoryDisk().read("draftpen.form"), "2\n");
}

}  // namespace
}  // namespace draftpen
