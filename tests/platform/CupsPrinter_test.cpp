#include "platform/CupsPrinter.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <netinet/in.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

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
    const std::string pdf = pdfWithWord(612, 360, "PAYEE", 72, 100);
    const int id = CupsPrinter("Test").print({pdf, "Check 1001 CITY WATER DEPT", 8.5, 5}).value().id;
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
    const int id = CupsPrinter("Test").print({pdf, "Check 1002 CAF\x90 M\x9ALLER", 8.5, 5}).value().id;
    const std::optional<CapturedJob> job = cups->waitForJob(id);
    ASSERT_TRUE(job) << cups->log();
    EXPECT_EQ(job->title, "Check 1002 CAF\u00C9 M\u00DCLLER");
}

TEST_F(CupsPrinterTest, EachPrintIsAJobOfItsOwn) {
    cups->addQueue("Test");
    const CupsPrinter printer("Test");
    const std::string check = pdfWithWord(612, 360, "CHECK", 72, 100);
    const std::string listing = pdfWithWord(612, 792, "LISTING", 72, 100);
    const int first = printer.print({check, "Check 1001 CITY WATER DEPT", 8.5, 5}).value().id;
    const int second = printer.print({listing, "Register listing", 8.5, 11}).value().id;
    EXPECT_NE(first, second);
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
        const ProgramRun lp = cups->run({"lp", "-d", "A4", dir.file("page.pdf")});
        ASSERT_EQ(lp.status, 0) << lp.err;
        const std::optional<CapturedJob> plain = cups->waitForJob(1);
        ASSERT_TRUE(plain) << cups->log();
        ASSERT_EQ(plain->option("media"), "iso_a4_210x297mm") << plain->options;
    }

    const int id = CupsPrinter("A4").print({pdf, "Register listing", 8.5, 11}).value().id;
    const std::optional<CapturedJob> job = cups->waitForJob(id);
    ASSERT_TRUE(job) << cups->log();
    EXPECT_EQ(job->option("media"), "na_letter_8.5x11in") << job->options;
    EXPECT_EQ(job->option("print-scaling"), "none") << job->options;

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
    const Result<PagesAccepted> sent = CupsPrinter("Test").print({"", "Register listing", 8.5, 11});
    ASSERT_FALSE(sent) << "printed";
    EXPECT_EQ(sent.error().reason, "the printer Test refused the job: No file in print request.");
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

// Each failure is a Failure with its one-line reason, well within
// the time limit (a failure is seen at once, a silent server at the limit).
TEST_F(CupsPrinterTest, AQueueThatCannotPrintFailsPromptlyWithItsReason) {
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
            cups.reset();  // each case on a scheduler of its own
            cups = std::make_unique<CupsScheduler>();
            c.arrange(*cups);
            const CupsPrinter printer(c.destination, 2s);
            const auto start = std::chrono::steady_clock::now();
            const Result<PagesAccepted> sent =
                printer.print({pdfWithWord(612, 360, "X", 72, 72), "Check 1001 CITY WATER DEPT", 8.5, 5});
            ASSERT_FALSE(sent) << "printed";
            EXPECT_EQ(sent.error().reason, c.reason(*cups));
            EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        });
}

TEST_F(CupsPrinterTest, AServerThatNeverAnswersFailsAtTheTimeLimit) {
    cups->stop();
    const LocalSocket silent(cups->socket(), true);
    const CupsPrinter printer("Office", 300ms);
    const auto start = std::chrono::steady_clock::now();
    const Result<PagesAccepted> sent =
        printer.print({pdfWithWord(612, 360, "X", 72, 72), "Check 1001 CITY WATER DEPT", 8.5, 5});
    ASSERT_FALSE(sent) << "printed";
    EXPECT_EQ(sent.error().reason, "the print server cannot be reached: " + cups->socket() + ": Connection timed out");
    // libcups first waits a second of its own for an early answer, then the limit.
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 5s);  // without a limit libcups waits a minute
}

// A server that answers every request, one byte at a time, one every
// `pace`, and never finishes: no wait on it is ever silent for long.
class TricklingServer {
public:
    TricklingServer(const std::string& path, std::chrono::milliseconds pace) : path_(path), socket_(path, true) {
        thread_ = std::thread([this, pace] { serve(pace); });
    }
    ~TricklingServer() {
        done_ = true;
        thread_.join();
        ::unlink(path_.c_str());
    }
    TricklingServer(const TricklingServer&) = delete;
    TricklingServer& operator=(const TricklingServer&) = delete;
    int accepted() const { return accepted_; }

private:
    void serve(std::chrono::milliseconds pace) {
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nX-Slow: " + std::string(4096, 'x');
        std::vector<std::pair<int, std::size_t>> clients;  // descriptor, bytes sent
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done_ && std::chrono::steady_clock::now() < until) {
            pollfd p{socket_.fd(), POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(pace.count())) > 0) {
                const int fd = ::accept4(socket_.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd >= 0) {
                    clients.emplace_back(fd, 0);
                    ++accepted_;
                }
            }
            for (auto& [fd, sent] : clients) {
                char drain[4096];
                while (::read(fd, drain, sizeof drain) > 0) {
                }
                if (sent < answer.size() && ::send(fd, answer.data() + sent, 1, MSG_NOSIGNAL) == 1) ++sent;
            }
        }
        for (const auto& [fd, sent] : clients) ::close(fd);
    }

    class Listener {
    public:
        Listener(const std::string& path, bool) {
            fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
            if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0)
                throw std::runtime_error("cannot make a socket at " + path);
        }
        ~Listener() { ::close(fd_); }
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;
        int fd() const { return fd_; }

    private:
        int fd_ = -1;
    };
    std::string path_;
    Listener socket_;
    std::atomic<bool> done_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

// What a print gives: the reason it failed ("" when it printed) and how long it took.
struct Outcome {
    std::string reason;
    std::chrono::steady_clock::duration took;
};

Outcome printOne(const CupsPrinter& printer, std::function<bool()> giveUp = {}) {
    const auto start = std::chrono::steady_clock::now();
    std::string reason;
    const Result<PagesAccepted> sent =
        printer.print({pdfWithWord(612, 360, "X", 72, 72), "Check 1001 CITY WATER DEPT", 8.5, 5, std::move(giveUp)});
    if (!sent) reason = sent.error().reason;
    return {reason, std::chrono::steady_clock::now() - start};
}

// The time limit is the whole job's: a server that keeps sending a byte
// now and then, so that no wait is ever long, still fails at the limit.
TEST_F(CupsPrinterTest, AServerThatTricklesFailsAtTheTimeLimitOfTheWholeJob) {
    cups->stop();
    const TricklingServer trickling(cups->socket(), 100ms);
    const Outcome o = printOne(CupsPrinter("Office", 1s));
    EXPECT_EQ(o.reason, "the print server cannot be reached: " + cups->socket() + ": Connection timed out");
    EXPECT_GE(o.took, 1s);
    EXPECT_LT(o.took, 1500ms);
    EXPECT_GE(trickling.accepted(), 1);
}

// A socket that listens and never accepts, its backlog filled by
// connections of its own: no connection more gets through.
struct FullBacklog {
    int fd = -1;
    std::vector<int> waiting;  // the connections that fill its backlog
    std::string uri;           // a printer's address there, for one on the network
    int port = 0;
    FullBacklog(const FullBacklog&) = delete;
    FullBacklog& operator=(const FullBacklog&) = delete;
    ~FullBacklog() {
        for (const int w : waiting) ::close(w);
        ::close(fd);
    }
    // On the loopback network, at a port of the system's choosing.
    FullBacklog() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || ::listen(fd, 0) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            throw std::runtime_error("cannot listen on the loopback network");
        fill(reinterpret_cast<sockaddr*>(&addr), length, AF_INET);
        std::this_thread::sleep_for(100ms);  // the handshakes of the first few complete
        port = ntohs(addr.sin_port);
        uri = "ipp://127.0.0.1:" + std::to_string(port) + "/printers/Office";
    }
    // At a local socket's path.
    explicit FullBacklog(const std::string& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 0) != 0)
            throw std::runtime_error("cannot make a socket at " + path);
        fill(reinterpret_cast<sockaddr*>(&addr), sizeof addr, AF_UNIX);
    }
    void fill(const sockaddr* addr, socklen_t length, int family) {
        for (int n = 0; n < 64; ++n) {
            const int c = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            waiting.push_back(c);
            if (::connect(c, addr, length) != 0 && errno == EAGAIN) break;  // a local backlog says it is full
        }
    }
};

// A server whose listen backlog is full lets no connection through: the
// job fails at the time limit, once, not after connecting twice.
TEST_F(CupsPrinterTest, AFullListenBacklogFailsOnceAtTheTimeLimit) {
    {
        SCOPED_TRACE("a printer's address on the network");
        const FullBacklog full;
        const Outcome o = printOne(CupsPrinter(full.uri, 1s));
        EXPECT_EQ(o.reason, "the printer " + full.uri + " cannot be reached: 127.0.0.1:" + std::to_string(full.port) +
                                ": Connection timed out");
        EXPECT_GE(o.took, 1s);
        EXPECT_LT(o.took, 1500ms);
    }
    {
        SCOPED_TRACE("the print server's local socket");
        cups->stop();
        const FullBacklog full(cups->socket());
        const Outcome o = printOne(CupsPrinter("Office", 1s));
        EXPECT_EQ(o.reason, "the print server cannot be reached: " + cups->socket() + ": Connection timed out");
        EXPECT_GE(o.took, 1s);
        EXPECT_LT(o.took, 1500ms);  // never a wait without end
    }
}

// ESC gives up at once: while the server trickles, while it is silent, and
// while a connection is under way.
TEST_F(CupsPrinterTest, GivingUpEndsTheJobAtOnce) {
    cups->stop();
    int asked = 0;
    auto escOnTheThirdLook = [&asked] { return ++asked == 3; };
    {
        const TricklingServer trickling(cups->socket(), 300ms);
        const Outcome o = printOne(CupsPrinter("Office", 5s), escOnTheThirdLook);
        EXPECT_EQ(o.reason, "given up with ESC");
        EXPECT_LT(o.took, 1s);
        EXPECT_EQ(asked, 3);
    }
    asked = 0;
    {
        const LocalSocket silent(cups->socket(), true);
        const Outcome o = printOne(CupsPrinter("Office", 5s), escOnTheThirdLook);
        EXPECT_EQ(o.reason, "given up with ESC");
        // libcups waits a second of its own for an early answer to each
        // request, which nothing can cut short; still far within the limit.
        EXPECT_LT(o.took, 2s);
    }
    asked = 0;
    {
        const FullBacklog full;
        const Outcome o = printOne(CupsPrinter(full.uri, 5s), escOnTheThirdLook);
        EXPECT_EQ(o.reason, "given up with ESC");
        EXPECT_LT(o.took, 500ms);
        EXPECT_EQ(asked, 3);
    }
}

// A stopped queue takes the job and holds it; the server says so.
TEST_F(CupsPrinterTest, AStoppedQueueTakesTheJobAndSaysItIsStopped) {
    cups->addQueue("Office");
    cups->addQueue("Stopped");
    cups->disable("Stopped");
    const std::string pdf = pdfWithWord(612, 360, "X", 72, 72);
    const PagesAccepted running = CupsPrinter("Office").print({pdf, "Check 1001 CITY WATER DEPT", 8.5, 5}).value();
    const PagesAccepted stopped = CupsPrinter("Stopped").print({pdf, "Check 1002 CITY WATER DEPT", 8.5, 5}).value();
    EXPECT_GT(running.id, 0);
    EXPECT_FALSE(running.printerStopped);
    EXPECT_GT(stopped.id, 0);
    EXPECT_TRUE(stopped.printerStopped);
    const ProgramRun queued = cups->run({"lpstat", "-o", "Stopped"});
    EXPECT_NE(queued.out.find("Stopped-" + std::to_string(stopped.id)), std::string::npos) << queued.out;
}

}  // namespace
}  // namespace draftpen
