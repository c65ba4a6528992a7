/*
 * Checks printing through CupsPrinter against a CUPS scheduler that the test fixture runs. A test
 * makes a small PDF with cairo, prints it to a queue, and uses the job id it gets back to fetch
 * the captured job, whose document, title and options it compares with what was sent. Failures
 * must arrive as a PlatformError with an exact message and within the time limit. The queue must
 * be added before printing, except where its absence is the case under test.
 */
#include "platform/CupsPrinter.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "support/Cases.hpp"
#include "support/CupsScheduler.hpp"
#include "support/MemoryPlatform.hpp"
#include "support/PdfWords.hpp"

namespace draftpen {
namespace {

using namespace test;
using namespace std::chrono_literals;

// A one-page PDF of the given size in points with one word on it.
std::string pdfWithWord(double width, double height, const char* word, double x, double y) {
    std::string pdf;
    // Cairo accepts a plain C callback, so the lambda captures nothing and reaches the string
    // through the pointer passed as its first argument.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        [](void* out, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &pdf, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_size(cr, 12);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, word);
    cairo_show_page(cr);
    cairo_destroy(cr);
    // The surface writes the end of the PDF when it is finished, which happens here at the latest.
    // Returning the string before this call would give an incomplete document.
    cairo_surface_destroy(surface);
    return pdf;
}

// What a PDF reader finds in bytes of a PDF.
PdfText readPdf(std::string_view pdf) {
    // The directory has to outlive the call to pdfText, which reads the file by its path.
    ScratchDir dir;
    dir.write("job.pdf", pdf);
    return pdfText(dir.file("job.pdf"));
}

TEST(CupsMediaName, NamesStandardSizesByTheirPwgNameAndOthersAsCustom) {
    struct Case {
        double width, height;
        std::string name;
    };
    // Sizes are in inches, and a standard size is matched with some tolerance: 8.27 inches is
    // 210.06 mm and still counts as A4. Custom names use inches or millimetres, whichever suits
    // the size, and a side of zero or less gives an empty name.
    const std::vector<Case> cases = {
        {8.5, 11, "na_letter_8.5x11in"},
        {8.5, 14, "na_legal_8.5x14in"},
        {210 / 25.4, 297 / 25.4, "iso_a4_210x297mm"},
        {8.27, 11.69, "iso_a4_210x297mm"},  // A4 as inches round it
        {8.5, 5, "custom_8.5x5in_8.5x5in"},
        {8.5, 3.5, "custom_8.5x3.5in_8.5x3.5in"},
        {100 / 25.4, 60 / 25.4, "custom_100x60mm_100x60mm"},
        {0, 11, ""},
        {8.5, -1, ""},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [](const Case& c) { EXPECT_EQ(cupsMediaName(c.width, c.height), c.name); });
}

class CupsPrinterTest : public WithCupsScheduler {};

TEST_F(CupsPrinterTest, ACheckArrivesAsOnePdfWithItsTitleSizeAndNoScaling) {
    cups->addQueue("Test");
    // PDF points are 72 to the inch, so 612 by 360 is the 8.5 by 5 inches given to print.
    const std::string pdf = pdfWithWord(612, 360, "PAYEE", 72, 100);
    const int id = CupsPrinter("Test").print({pdf, "Check 1001 CITY WATER DEPT", 8.5, 5});
    // The id is what waitForJob looks for, so nothing after this would make sense without a valid
    // one.
    ASSERT_GT(id, 0);

    const std::optional<CapturedJob> job = cups->waitForJob(id);
    ASSERT_TRUE(job) << cups->log();
    EXPECT_EQ(job->document, pdf);  // a raw queue hands on the bytes as sent
    EXPECT_EQ(job->contentType, "application/pdf");
    EXPECT_EQ(job->title, "Check 1001 CITY WATER DEPT");
    EXPECT_EQ(job->option("media"), "custom_8.5x5in_8.5x5in") << job->options;
    EXPECT_EQ(job->option("print-scaling"), "none") << job->options;
    EXPECT_EQ(job->option("fit-to-page"), "false") << job->options;
}

TEST_F(CupsPrinterTest, ATitleInTheRegistersCodePageReachesTheServerInUtf8) {
    cups->addQueue("Test");
    const std::string pdf = pdfWithWord(612, 360, "X", 72, 72);
    // In code page 437 the bytes 90 and 9A are capital E acute and capital U umlaut. They are not
    // valid UTF-8 as they stand, so the title has to be converted before it is sent.
    const int id = CupsPrinter("Test").print({pdf, "Check 1002 CAF\x90 M\x9ALLER", 8.5, 5});
    const std::optional<CapturedJob> job = cups->waitForJob(id);
    ASSERT_TRUE(job) << cups->log();
    EXPECT_EQ(job->title, "Check 1002 CAF\u00C9 M\u00DCLLER");
}

TEST_F(CupsPrinterTest, EachPrintIsAJobOfItsOwn) {
    cups->addQueue("Test");
    const CupsPrinter printer("Test");
    const std::string check = pdfWithWord(612, 360, "CHECK", 72, 100);
    const std::string listing = pdfWithWord(612, 792, "LISTING", 72, 100);
    const int first = printer.print({check, "Check 1001 CITY WATER DEPT", 8.5, 5});
    const int second = printer.print({listing, "Register listing", 8.5, 11});
    EXPECT_NE(first, second);
    // Both jobs are fetched by their own ids, so a swapped or merged document would show in the
    // comparisons below.
    const std::optional<CapturedJob> a = cups->waitForJob(first), b = cups->waitForJob(second);
    ASSERT_TRUE(a && b) << cups->log();
    EXPECT_EQ(a->document, check);
    EXPECT_EQ(b->document, listing);
    EXPECT_EQ(b->title, "Register listing");
    EXPECT_EQ(b->option("media"), "na_letter_8.5x11in") << b->options;
}

TEST_F(CupsPrinterTest, AnA4QueuePrintsALetterPageAtLetterSizeUnscaled) {
    cups->addQueue("A4", {"-o", "media-default=iso_a4_210x297mm"});
    const std::string pdf = pdfWithWord(612, 792, "AMOUNT", 400, 150);
    {
        // The queue's own paper is A4: a job that names none gets it.
        ScratchDir dir;
        dir.write("page.pdf", pdf);
        // Printing once with lp proves that the A4 default is in force. Without that, the letter
        // size found later could simply be the queue's own choice.
        const ProgramRun lp = cups->run({"lp", "-d", "A4", dir.file("page.pdf")});
        ASSERT_EQ(lp.status, 0) << lp.err;
        // The lp job is asked for by number 1, so it has to be the first one on this scheduler and
        // must stay ahead of the CupsPrinter job.
        const std::optional<CapturedJob> plain = cups->waitForJob(1);
        ASSERT_TRUE(plain) << cups->log();
        ASSERT_EQ(plain->option("media"), "iso_a4_210x297mm") << plain->options;
    }

    const int id = CupsPrinter("A4").print({pdf, "Register listing", 8.5, 11});
    const std::optional<CapturedJob> job = cups->waitForJob(id);
    ASSERT_TRUE(job) << cups->log();
    EXPECT_EQ(job->option("media"), "na_letter_8.5x11in") << job->options;
    EXPECT_EQ(job->option("print-scaling"), "none") << job->options;

    // Positions are compared with those in the PDF that was sent, because the word's box depends
    // on the font cairo picks. The checks on the counts come first, as the indexing below relies
    // on them.
    const PdfText sent = readPdf(pdf), printed = readPdf(job->document);
    ASSERT_EQ(printed.pageSizes.size(), 1u);
    EXPECT_DOUBLE_EQ(printed.pageSizes[0].first, 612);
    EXPECT_DOUBLE_EQ(printed.pageSizes[0].second, 792);
    ASSERT_EQ(printed.words.size(), 1u);
    ASSERT_EQ(sent.words.size(), 1u);
    EXPECT_EQ(printed.words[0].text, "AMOUNT");
    EXPECT_DOUBLE_EQ(printed.words[0].xMin, sent.words[0].xMin);  // where the page put it, not moved
    EXPECT_DOUBLE_EQ(printed.words[0].yMin, sent.words[0].yMin);
}

TEST_F(CupsPrinterTest, ADocumentTheServerRefusesLeavesNoJobBehind) {
    cups->addQueue("Test");
    try {
        CupsPrinter("Test").print({"", "Register listing", 8.5, 11});
        ADD_FAILURE() << "printed";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), "the printer Test refused the job: No file in print request.");
    }
    // lpstat -o lists jobs still in the queue, so empty output shows that none is pending.
    const ProgramRun queued = cups->run({"lpstat", "-o", "Test"});
    EXPECT_EQ(queued.out, "");  // the job it began is cancelled, not left waiting for its document
}

// A local socket of the test's own. One that listens and never accepts is a
// stalled server: connections go through and nothing answers. One closed
// at once leaves its file with nobody behind it.
class LocalSocket {
public:
    LocalSocket(const std::string& path, bool listens) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The address starts zeroed and the copy stops one byte short of the array, so the path
        // stays terminated; a longer path is cut.
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        // bind creates the socket file and fails if the path already exists, so a scheduler using
        // that path must be stopped first. A socket that is bound but does not listen refuses
        // connections.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            (listens && ::listen(fd_, 8) != 0))
            throw std::runtime_error("cannot make a socket at " + path);
    }
    ~LocalSocket() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

private:
    int fd_ = -1;
};

// Each failure is a PlatformError with its one-line reason, well within
// the time limit (a failure is seen at once, a silent server at the limit).
TEST_F(CupsPrinterTest, AQueueThatCannotPrintFailsPromptlyWithItsReason) {
    // The expected reason is a function because it may contain the socket path, which is known
    // only once the case has its scheduler.
    struct Case {
        const char* what;
        std::function<void(CupsScheduler&)> arrange;
        std::string destination;
        std::function<std::string(const CupsScheduler&)> reason;
    };
    const std::vector<Case> cases = {
        {"a queue the server does not have", [](CupsScheduler&) {}, "Office",
         [](const CupsScheduler&) { return "the printer Office does not exist"; }},
        {"a queue that rejects jobs",
         [](CupsScheduler& c) {
             c.addQueue("Office");
             c.reject("Office");
         },
         "Office", [](const CupsScheduler&) { return "the printer Office is not accepting jobs"; }},
        {"a server that has stopped",
         [](CupsScheduler& c) {
             c.addQueue("Office");
             c.stop();
         },
         "Office",
         [](const CupsScheduler& c) {
             return "the print server cannot be reached: " + c.socket() + ": No such file or directory";
         }},
        {"a socket with nobody behind it",
         [](CupsScheduler& c) {
             c.stop();
             // The temporary is destroyed at the end of this statement, which closes the socket
             // but leaves its file. Connecting then gives Connection refused, where the stopped
             // server above gives No such file or directory.
             LocalSocket(c.socket(), false);
         },
         "Office",
         [](const CupsScheduler& c) {
             return "the print server cannot be reached: " + c.socket() + ": Connection refused";
         }},
        {"a printer URI where nothing listens", [](CupsScheduler&) {}, "ipp://127.0.0.1:1/printers/Office",
         [](const CupsScheduler&) {
             return "the printer ipp://127.0.0.1:1/printers/Office cannot be reached: 127.0.0.1:1: Connection refused";
         }},
        {"no printer at all", [](CupsScheduler&) {}, "", [](const CupsScheduler&) { return "no printer is chosen"; }},
        {"an address that is not a printer's", [](CupsScheduler&) {}, "lpd://printer/Office",
         [](const CupsScheduler&) {
             return "the printer lpd://printer/Office is not a queue name nor an ipp:// address";
         }},
    };
    forEachCase(
        cases, [](const Case& c) { return c.what; },
        [&](const Case& c) {
            // Destroys the old scheduler before the new one is built; the assignment alone would
            // have both alive at once.
            cups.reset();  // each case on a scheduler of its own
            cups = std::make_unique<CupsScheduler>();
            c.arrange(*cups);
            const CupsPrinter printer(c.destination, 2s);
            const auto start = std::chrono::steady_clock::now();
            try {
                printer.print({pdfWithWord(612, 360, "X", 72, 72), "Check 1001 CITY WATER DEPT", 8.5, 5});
                // Reached only if print returns, so a job that wrongly succeeds is reported
                // instead of passing unnoticed.
                ADD_FAILURE() << "printed";
            } catch (const PlatformError& e) {
                EXPECT_EQ(e.what(), c.reason(*cups));
            }
            // The limit given to the printer is also 2 seconds, so a case that failed only by
            // running into it would not pass.
            EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        });
}

TEST_F(CupsPrinterTest, AServerThatNeverAnswersFailsAtTheTimeLimit) {
    cups->stop();
    // Takes over the path of the stopped scheduler. The kernel completes connections to a
    // listening socket even though accept is never called, so the client connects and then waits
    // for an answer.
    const LocalSocket silent(cups->socket(), true);
    const CupsPrinter printer("Office", 300ms);
    const auto start = std::chrono::steady_clock::now();
    try {
        printer.print({pdfWithWord(612, 360, "X", 72, 72), "Check 1001 CITY WATER DEPT", 8.5, 5});
        ADD_FAILURE() << "printed";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "the print server cannot be reached: " + cups->socket() + ": Connection timed out");
    }
    // libcups first waits a second of its own for an early answer, then the limit.
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the failure came from waiting and not from a refused connection.
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 5s);  // without a limit libcups waits a minute
}

}  // namespace
}  // namespace draftpen
