#include "platform/FilePrinterPort.hpp"

#include <fcntl.h>
#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include <algorithm>

#include "support/FaultyFileSystem.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;
using namespace std::chrono_literals;

TEST(FilePrinterPort, AppendsToThePortFileAsBytesAreSent) {
    ScratchDir dir;
    dir.write("LPT1", "earlier\r\n");
    FilePrinterPort port(dir.file("LPT1"));
    EXPECT_TRUE(port.send(std::string("\x1b\x1e\x06\0", 4), 0ms));
    EXPECT_EQ(dir.read("LPT1"), std::string("earlier\r\n\x1b\x1e\x06\0", 13));  // no flush needed
    EXPECT_TRUE(port.send("more", 0ms));
    EXPECT_TRUE(port.flush());
    EXPECT_EQ(dir.read("LPT1"), std::string("earlier\r\n\x1b\x1e\x06\0more", 17));
}

TEST(FilePrinterPort, CreatesAMissingPortFile) {
    ScratchDir dir;
    {
        FilePrinterPort port(dir.file("LPT1"));
        EXPECT_EQ(dir.read("LPT1"), std::nullopt);  // nothing is created before output
        EXPECT_TRUE(port.send("x", 0ms));
    }
    EXPECT_EQ(dir.read("LPT1"), "x");
}

TEST(FilePrinterPort, APortThatCannotBeOpenedFailsEachTime) {
    ScratchDir dir;
    dir.write("plain", "");
    FilePrinterPort port(dir.file("plain/LPT1"));  // under a file: fails for root too
    EXPECT_FALSE(port.send("a", 0ms));
    EXPECT_FALSE(port.send("b", 0ms));
    EXPECT_TRUE(port.send("", 0ms));
}

// What the port's failure says on the screen, or "" when it took the bytes.
std::string failureOf(FilePrinterPort& port, std::string_view bytes) {
    const Result<std::size_t> sent = port.send(bytes, 0ms);
    return sent ? "" : sent.error().reason;
}

TEST(FilePrinterPort, APipeThatNobodyReadsFailsAtOnce) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    FilePrinterPort port(dir.file("LPT1"));
    EXPECT_EQ(failureOf(port, "x"), "no spooler is reading " + dir.file("LPT1"));

    const int reader = ::open(dir.file("LPT1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(port.send("check", 0ms));  // with a spooler there it prints
    char buf[16];
    EXPECT_EQ(::read(reader, buf, sizeof buf), 5);
    ::close(reader);
    // The program ignores SIGPIPE, so a pipe without its reader is an error.
    void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(failureOf(port, "more"), "the spooler stopped reading " + dir.file("LPT1"));  // it went away
    std::signal(SIGPIPE, before);
}

// Only a pipe is a spooler's: a link leads to it as the port does, and a
// device that is not there keeps the system's words.
TEST(FilePrinterPort, OnlyAPipeWithoutItsReaderIsSaidToLackTheSpooler) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("spool.fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("spool.fifo", dir.file("LPT1").c_str()), 0);
    FilePrinterPort linked(dir.file("LPT1"));
    EXPECT_EQ(failureOf(linked, "x"), "no spooler is reading " + dir.file("LPT1"));

    dir.write("DEVICE", "");
    FaultyFileSystem files;
    files.failOn = "open";
    files.error = ENXIO;  // as a printer's device node without its printer answers
    FilePrinterPort device(dir.file("DEVICE"), files);
    EXPECT_EQ(failureOf(device, "x"), dir.file("DEVICE") + ": no such device or address");
}

TEST(FilePrinterPort, EachFlushLetsThePortGo) {
    ScratchDir dir;
    FilePrinterPort port(dir.file("LPT1"));
    EXPECT_TRUE(port.send("first check", 0ms));
    EXPECT_TRUE(port.flush());
    std::filesystem::remove(dir.file("LPT1"));  // the user moves the printer file away
    EXPECT_TRUE(port.send("second", 0ms));
    EXPECT_TRUE(port.flush());
    EXPECT_EQ(dir.read("LPT1"), "second");  // not lost in the removed file

    ASSERT_TRUE(std::filesystem::remove(dir.file("LPT1")));
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    const int reader = ::open(dir.file("LPT1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(port.send("job", 0ms));
    EXPECT_TRUE(port.flush());
    char buf[16];
    EXPECT_EQ(::read(reader, buf, sizeof buf), 3);
    EXPECT_EQ(::read(reader, buf, sizeof buf), 0);  // the spooler sees the end of the job
    ::close(reader);
}

TEST(FilePrinterPort, APrinterThatStopsTakingFailsAndIsOpenedAfresh) {
    ScratchDir dir;
    FaultyFileSystem files;
    files.spaceLeft = 3;  // a short write, then no more
    FilePrinterPort port(dir.file("LPT1"), files);
    EXPECT_FALSE(port.send("check", 0ms));
    EXPECT_EQ(dir.read("LPT1"), "che");
    files.spaceLeft.reset();
    files.calls.clear();
    EXPECT_TRUE(port.send("next", 0ms));
    EXPECT_NE(std::find(files.calls.begin(), files.calls.end(), "open"),
              files.calls.end());  // the failed port was let go
    EXPECT_EQ(dir.read("LPT1"), "chenext");
}

TEST(FilePrinterPort, AFullDeviceIsAFailure) {
    FilePrinterPort port("/dev/full");
    EXPECT_FALSE(port.send("check", 0ms));
}

TEST(FilePrinterPort, AStalledPipeReturnsAfterTheWaitInsteadOfBlocking) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    const int reader = ::open(dir.file("LPT1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    FilePrinterPort port(dir.file("LPT1"));
    const std::string job(10000, 'x');
    const std::size_t first = port.send(job, 50ms).value();  // fills the pipe
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, job.size());
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(port.send(job, 50ms), 0u);  // the spooler reads nothing
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, 40ms);
    EXPECT_LT(waited, 2s);
    char buf[8192];
    EXPECT_GT(::read(reader, buf, sizeof buf), 0);
    EXPECT_GT(port.send(job, 50ms).value(), 0u);  // it reads again: the printer takes more
    ::close(reader);
}

TEST(FilePrinterPort, ADeviceThatSaysReadyButTakesNothingStillWaitsTheSlice) {
    ScratchDir dir;
    FaultyFileSystem files;
    files.failOn = "write";  // poll on the plain file says ready at once, the write says come back later
    files.error = EAGAIN;
    FilePrinterPort port(dir.file("LPT1"), files);
    EXPECT_EQ(port.send("check", 50ms), 0u);
    EXPECT_EQ(files.waitedOut, 50ms);  // not back at once, or the caller spins until its time-out
    EXPECT_EQ(port.send("check", 50ms), 0u);
    EXPECT_EQ(files.waitedOut, 100ms);
    EXPECT_EQ(dir.read("LPT1"), "");
}

TEST(FilePrinterPort, ALinkToAMissingPrinterIsAFailureAndCreatesNothing) {
    ScratchDir dir;
    ASSERT_EQ(::symlink(dir.file("lp0").c_str(), dir.file("LPT1").c_str()), 0);
    FilePrinterPort port(dir.file("LPT1"));
    EXPECT_FALSE(port.send("check", 0ms));
    struct stat st {};
    EXPECT_NE(::lstat(dir.file("lp0").c_str(), &st), 0);  // no file made at the link's target
    EXPECT_EQ(::lstat(dir.file("LPT1").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
}  // namespace draftpen

namespace draftpen {
namespace {

// A spooler as the port sees one: a reader of the pipe that holds its lock.
class FakeSpooler {
public:
    explicit FakeSpooler(const std::string& pipe, bool locks = true) {
        fd_ = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0 || (locks && ::flock(fd_, LOCK_EX | LOCK_NB) != 0)) throw std::runtime_error("no reader");
    }
    ~FakeSpooler() { ::close(fd_); }
    FakeSpooler(const FakeSpooler&) = delete;
    FakeSpooler& operator=(const FakeSpooler&) = delete;
    std::string read() {
        std::string all;
        char buf[4096];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
        return all;
    }

private:
    int fd_ = -1;
};

JobTicket check1001() { return {"Check 1001 CITY WATER DEPT", "1001", "CITY WATER DEPT", "1234.50", 0, {}, {}}; }

// Before the job's first byte its ticket lies beside the pipe; the job is
// taken once the spooler has taken the ticket, not before.
TEST(FilePrinterPort, ASpoolersPipeGetsATicketBeforeTheJobAndTheJobIsTakenWithIt) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    FakeSpooler spooler(dir.file("LPT1"));
    FilePrinterPort port(dir.file("LPT1"));
    port.describeJob(check1001());
    EXPECT_FALSE(dir.read("LPT1.ticket"));  // nothing before the job's first byte
    ASSERT_EQ(port.send("check", 0ms), 5u);
    const std::optional<std::string> text = dir.read("LPT1.ticket");
    ASSERT_TRUE(text);
    const std::optional<JobTicket> ticket = readTicket(*text);
    ASSERT_TRUE(ticket) << *text;
    EXPECT_EQ(ticket->title, "Check 1001 CITY WATER DEPT");
    EXPECT_EQ(ticket->checkNumber, "1001");
    EXPECT_EQ(ticket->payee, "CITY WATER DEPT");
    EXPECT_EQ(ticket->amount, "1234.50");
    EXPECT_EQ(ticket->writer, ::getpid());
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("LPT1.ticket").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_TRUE(port.flush());
    EXPECT_EQ(spooler.read(), "check");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.jobTaken(20ms).value());  // read, but its ticket not yet taken
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
    EXPECT_TRUE(port.jobSpooled());  // the spooler's to journal, even if it is slow to take it
    std::filesystem::remove(dir.file("LPT1.ticket"));
    EXPECT_TRUE(port.jobTaken(20ms).value());
    EXPECT_TRUE(port.jobSpooled());
    EXPECT_TRUE(port.jobTaken(20ms).value());
}

// A check given up on part way loses its ticket before the pipe is let go:
// the spooler never takes its bytes for a whole check to journal.
TEST(FilePrinterPort, AJobGivenUpOnPartWayGoesWithoutItsTicket) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    FakeSpooler spooler(dir.file("LPT1"));
    FilePrinterPort port(dir.file("LPT1"));
    port.describeJob(check1001());
    ASSERT_EQ(port.send("half a ch", 0ms), 9u);
    EXPECT_TRUE(dir.read("LPT1.ticket"));
    EXPECT_TRUE(port.abandonJob());
    EXPECT_FALSE(dir.read("LPT1.ticket"));
    EXPECT_EQ(spooler.read(), "half a ch");
    EXPECT_TRUE(port.jobTaken(0ms).value());
    EXPECT_FALSE(port.jobSpooled());  // the program journals it, spoiled
}

// A pipe no spooler serves (its reader holds no lock), a file and a job
// nobody described get no ticket and are taken at once.
TEST(FilePrinterPort, OnlyADescribedJobToASpoolersPipeGetsATicket) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    {
        FakeSpooler reader(dir.file("LPT1"), false);
        FilePrinterPort port(dir.file("LPT1"));
        port.describeJob(check1001());
        EXPECT_TRUE(port.send("check", 0ms));
        EXPECT_FALSE(dir.read("LPT1.ticket"));
        EXPECT_TRUE(port.flush());
        EXPECT_TRUE(port.jobTaken(0ms).value());
        EXPECT_FALSE(port.jobSpooled());  // no spooler: the program journals it
        EXPECT_EQ(reader.read(), "check");
    }
    {
        FakeSpooler spooler(dir.file("LPT1"));
        FilePrinterPort port(dir.file("LPT1"));
        EXPECT_TRUE(port.send("sample", 0ms));
        EXPECT_FALSE(dir.read("LPT1.ticket"));
        EXPECT_TRUE(port.flush());
        EXPECT_TRUE(port.jobTaken(0ms).value());
    }
    FilePrinterPort file(dir.file("PRN"));
    file.describeJob(check1001());
    EXPECT_TRUE(file.send("check", 0ms));
    EXPECT_TRUE(file.flush());
    EXPECT_TRUE(file.jobTaken(0ms).value());
    EXPECT_FALSE(file.jobSpooled());
    EXPECT_FALSE(dir.read("PRN.ticket"));
}

// The ticket lies beside the pipe the port's link leads to, where the
// spooler serving it looks.
TEST(FilePrinterPort, ALinkedPortsTicketLiesBesideThePipe) {
    ScratchDir dir, spool;
    ASSERT_EQ(::mkfifo(spool.file("LPT1").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(spool.file("LPT1").c_str(), dir.file("LPT1").c_str()), 0);
    FakeSpooler spooler(spool.file("LPT1"));
    FilePrinterPort port(dir.file("LPT1"));
    port.describeJob(check1001());
    EXPECT_TRUE(port.send("check", 0ms));
    EXPECT_TRUE(spool.read("LPT1.ticket"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("LPT1.ticket"))));
}

// A ticket of another running program's holds the job back as a printer
// that takes nothing; a leftover one (its writer gone, or this program's
// own from a job given up on) is replaced. With no spooler reading, the
// ticket placed is taken away again.
TEST(FilePrinterPort, AnotherRunningProgramsTicketHoldsTheJobBackALeftoverIsReplaced) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    FilePrinterPort port(dir.file("LPT1"));
    port.describeJob(check1001());
    JobTicket other = check1001();
    other.writer = ::getppid();  // running
    dir.write("LPT1.ticket", ticketText(other));
    EXPECT_EQ(failureOf(port, "x"), "");  // a ticket there: the job waits, not even the pipe is opened
    EXPECT_EQ(port.send("check", 10ms), 0u);
    EXPECT_EQ(readTicket(dir.read("LPT1.ticket").value_or("")).value_or(JobTicket{}).writer, ::getppid());

    for (const long leftover : {static_cast<long>(::getpid()), 0x3fffffffL}) {
        other.writer = leftover;
        dir.write("LPT1.ticket", ticketText(other));
        FakeSpooler spooler(dir.file("LPT1"));
        ASSERT_EQ(port.send("check", 0ms), 5u) << leftover;
        EXPECT_EQ(readTicket(dir.read("LPT1.ticket").value_or("")).value_or(JobTicket{}).writer, ::getpid());
        EXPECT_TRUE(port.flush());
        std::filesystem::remove(dir.file("LPT1.ticket"));
        EXPECT_TRUE(port.jobTaken(0ms).value());
        port.describeJob(check1001());
    }

    EXPECT_EQ(failureOf(port, "x"), "no spooler is reading " + dir.file("LPT1"));
    EXPECT_FALSE(dir.read("LPT1.ticket"));  // nobody would take it
}

TEST(JobTicket, ReadsBackWhatItWritesWhateverTheBytes) {
    const JobTicket written{"Check 1002 CAF\x90\\ \x01\x7f\n", "1002", "CAF\x90\\\n\r", "0.01", 31337, "checks.csv",
                            "a,\"b\r\nc\",printed\r\n"};
    const std::string text = ticketText(written);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);  // one line a field, and the first
    const std::optional<JobTicket> read = readTicket(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->title, written.title);
    EXPECT_EQ(read->checkNumber, written.checkNumber);
    EXPECT_EQ(read->payee, written.payee);
    EXPECT_EQ(read->amount, written.amount);
    EXPECT_EQ(read->writer, 31337);
    EXPECT_EQ(read->journal, written.journal);
    EXPECT_EQ(read->entry, written.entry);
    EXPECT_EQ(ticketText({"Register listing", "", "", "", 7, "", ""}),
              "draftpen job ticket 1\nwriter 7\ntitle Register listing\n");
    // A later writer's fields are passed over.
    EXPECT_TRUE(readTicket("draftpen job ticket 1\nwriter 7\nmemo anything\n"));
    for (const char* bad :
         {"", "draftpen job ticket 1\n", "something else\nwriter 7\n", "draftpen job ticket 1\nwriter 7",
          "draftpen job ticket 1\nwriter seven\n", "draftpen job ticket 1\nwriter 7\ntitle \\x4\n",
          "draftpen job ticket 1\nwriter 7\ntitle\n"})
        EXPECT_FALSE(readTicket(bad)) << bad;
}

}  // namespace
}  // namespace draftpen
