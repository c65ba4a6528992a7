#include "platform/FilePrinterPort.hpp"

#include <fcntl.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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
    port.send(std::string("\x1b\x1e\x06\0", 4), 0ms);
    EXPECT_EQ(dir.read("LPT1"), std::string("earlier\r\n\x1b\x1e\x06\0", 13));  // no flush needed
    port.send("more", 0ms);
    port.flush();
    EXPECT_EQ(dir.read("LPT1"), std::string("earlier\r\n\x1b\x1e\x06\0more", 17));
}

TEST(FilePrinterPort, CreatesAMissingPortFile) {
    ScratchDir dir;
    {
        FilePrinterPort port(dir.file("LPT1"));
        EXPECT_EQ(dir.read("LPT1"), std::nullopt);  // nothing is created before output
        port.send("x", 0ms);
    }
    EXPECT_EQ(dir.read("LPT1"), "x");
}

TEST(FilePrinterPort, APortThatCannotBeOpenedThrowsEachTime) {
    ScratchDir dir;
    dir.write("plain", "");
    FilePrinterPort port(dir.file("plain/LPT1"));  // under a file: fails for root too
    EXPECT_THROW(port.send("a", 0ms), PlatformError);
    EXPECT_THROW(port.send("b", 0ms), PlatformError);
    EXPECT_NO_THROW(port.send("", 0ms));
}

// What the port's failure says on the screen, or "" when it took the bytes.
std::string failureOf(FilePrinterPort& port, std::string_view bytes) {
    try {
        port.send(bytes, 0ms);
    } catch (const PlatformError& e) {
        return e.reason();
    }
    return "";
}

TEST(FilePrinterPort, APipeThatNobodyReadsFailsAtOnce) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    FilePrinterPort port(dir.file("LPT1"));
    EXPECT_EQ(failureOf(port, "x"), "no spooler is reading " + dir.file("LPT1"));

    const int reader = ::open(dir.file("LPT1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    port.send("check", 0ms);  // with a spooler there it prints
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
    port.send("first check", 0ms);
    port.flush();
    std::filesystem::remove(dir.file("LPT1"));  // the user moves the printer file away
    port.send("second", 0ms);
    port.flush();
    EXPECT_EQ(dir.read("LPT1"), "second");  // not lost in the removed file

    ASSERT_TRUE(std::filesystem::remove(dir.file("LPT1")));
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    const int reader = ::open(dir.file("LPT1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    port.send("job", 0ms);
    port.flush();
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
    EXPECT_THROW(port.send("check", 0ms), PlatformError);
    EXPECT_EQ(dir.read("LPT1"), "che");
    files.spaceLeft.reset();
    files.calls.clear();
    port.send("next", 0ms);
    EXPECT_NE(std::find(files.calls.begin(), files.calls.end(), "open"),
              files.calls.end());  // the failed port was let go
    EXPECT_EQ(dir.read("LPT1"), "chenext");
}

TEST(FilePrinterPort, AFullDeviceIsAFailure) {
    FilePrinterPort port("/dev/full");
    EXPECT_THROW(port.send("check", 0ms), PlatformError);
}

TEST(FilePrinterPort, AStalledPipeReturnsAfterTheWaitInsteadOfBlocking) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    const int reader = ::open(dir.file("LPT1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    FilePrinterPort port(dir.file("LPT1"));
    const std::string job(10000, 'x');
    const std::size_t first = port.send(job, 50ms);  // fills the pipe
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, job.size());
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(port.send(job, 50ms), 0u);  // the spooler reads nothing
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, 40ms);
    EXPECT_LT(waited, 2s);
    char buf[8192];
    EXPECT_GT(::read(reader, buf, sizeof buf), 0);
    EXPECT_GT(port.send(job, 50ms), 0u);  // it reads again: the printer takes more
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
    EXPECT_THROW(port.send("check", 0ms), PlatformError);
    struct stat st {};
    EXPECT_NE(::lstat(dir.file("lp0").c_str(), &st), 0);  // no file made at the link's target
    EXPECT_EQ(::lstat(dir.file("LPT1").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
}  // namespace draftpen
