// Three checks to a sheet in a real terminal printing to a CUPS queue: one
// check today and two tomorrow share a sheet, each on its form, the program
// started again in between.
#include <gtest/gtest.h>

#include "support/CupsScheduler.hpp"
#include "support/PdfWords.hpp"
#include "terminal/QueueJourney.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

class SheetsJourney : public QueueJourney {
protected:
    void SetUp() override {
        startWithQueue("printer = \"Office\"\ncpi = 17\noffset = [0, 0.25]\nchecks-per-sheet = 3\nform-height = 3.5\n");
    }

    // Three bills, entered from the first record on.
    void enterBills() {
        press(' ');
        for (const char* payee : {"CITY WATER DEPT", "GAS COMPANY", "PHONE COMPANY"}) {
            editRecord(payee, "ACCT 2231", "", "1234.50");
            press(test::down);
        }
    }

    // C)hecks of records `from` to `to` from check `first`, no stubs; the
    // in-memory program prints to LPT1, so from the preview on the pane is
    // watched alone.
    void checkRun(int from, int to, int first) {
        press('c');
        line(std::to_string(from));
        line(std::to_string(to));
        line("03/15/90");
        line(std::to_string(first));
        type("N");
        send(test::enter);
    }

    void expectRow24(const std::string& text) {
        waitUntil("row 24 says '" + text + "'", [&](const ShownScreen& s) { return s.rowText(24).starts_with(text); });
    }

    // The tops of the check dates in a job's PDF (column 99 at 17 cpi).
    std::vector<double> checkDateTops(const CapturedJob& job) {
        dir.write("job.pdf", job.document);
        const PdfText pdf = pdfText(dir.file("job.pdf"));
        EXPECT_EQ(pdf.pageSizes.size(), 1u);
        std::vector<double> tops;
        for (const PdfWord& w : pdf.words)
            if (w.text == "03/15/90") tops.push_back(w.yMin);
        return tops;
    }
};

TEST_F(SheetsJourney, OneCheckTodayAndTwoTomorrowShareASheet) {
    enterBills();
    checkRun(1, 1, 1001);
    expectRow24("Check 1001 prints on form 1 of 3 of this sheet");
    send(Key::character('p'));
    const std::optional<CapturedJob> today = cups->waitForJob(1);
    ASSERT_TRUE(today) << cups->log();
    EXPECT_EQ(today->title, "Check 1001");
    waitUntil("the register screen", [](const ShownScreen& s) { return s.contains("E)dit  S)ave"); });
    EXPECT_EQ(dir.read("draftpen.form"), "2\n");
    quit();

    restart();
    enterBills();
    checkRun(2, 3, 1002);
    expectRow24("Check 1002 prints on form 2 of 3 of this sheet");
    send(Key::character('p'));
    expectRow24("Check 1003 prints on form 3 of 3 of this sheet");
    send(Key::character('p'));
    const std::optional<CapturedJob> tomorrow = cups->waitForJob(2);
    ASSERT_TRUE(tomorrow) << cups->log();
    EXPECT_EQ(tomorrow->title, "Checks 1002-1003");
    waitUntil("the register screen", [](const ShownScreen& s) { return s.contains("E)dit  S)ave"); });
    EXPECT_EQ(dir.read("draftpen.form"), "1\n");

    // Each check on its form: 0.25 in down for the first form's line 1, 3.5
    // in a form, and the check date on line 3.
    const double line3 = 0.25 * 72 + 2 * 12;
    const std::vector<double> first = checkDateTops(*today), next = checkDateTops(*tomorrow);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0], line3, 0.5);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_NEAR(next[0], line3 + 3.5 * 72, 0.5);
    EXPECT_NEAR(next[1], line3 + 7 * 72, 0.5);
    quit();
}

}  // namespace
}  // namespace draftpen::terminal
