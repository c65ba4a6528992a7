#include "platform/FilePrinterPort.hpp"

#include <fcntl.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/FaultyFileSystem.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

TEST(FilePrinterPort, AppendsToThePortFileAsBytesAreSent) {
    ScratchDir dir;
    dir.write("LPT1", "earlier\r\n");
    FilePrinterPort port(dir.file("LPT1"));
    port.send(std::string("\x1b\x1e\x06\0", 4));
    EXPECT_EQ(dir.read("LPT1"), std::string("earlier\r\n\x1b\x1e\x06\0", 13));  // no flush needed
    port.send("more");
    port.flush();
    EXPECT_EQ(dir.read("LPT1"), std::string("earlier\r\n\x1b\x1e\x06\0more", 17));
}

TEST(FilePrinterPort, CreatesAMissingPortFile) {
    ScratchDir dir;
    {
        FilePrinterPort port(dir.file("LPT1"));
        EXPECT_EQ(dir.read("LPT1"), std::nullopt);  // nothing is created before output
        port.send("x");
    }
    EXPECT_EQ(dir.read("LPT1"), "x");
}

TEST(FilePrinterPort, APortThatCannotBeOpenedThrowsEachTime) {
    ScratchDir dir;
    dir.write("plain", "");
    FilePrinterPort port(dir.file("plain/LPT1"));  // under a file: fails for root too
    EXPECT_THROW(port.send("a"), PlatformError);
    EXPECT_THROW(port.send("b"), PlatformError);
    EXPECT_NO_THROW(port.send(""));
}

TEST(FilePrinterPort, APipeThatNobodyReadsFailsAtOnce) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    FilePrinterPort port(dir.file("LPT1"));
    EXPECT_THROW(port.send("x"), PlatformError);

    const int reader = ::open(dir.file("LPT1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    port.send("check");  // with a spooler there it prints
    char buf[16];
    EXPECT_EQ(::read(reader, buf, sizeof buf), 5);
    ::close(reader);
    // The program ignores SIGPIPE, so a pipe without its reader is an error.
    void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_THROW(port.send("more"), PlatformError);  // the spooler went away
    std::signal(SIGPIPE, before);
}

TEST(FilePrinterPort, EachFlushLetsThePortGo) {
    ScratchDir dir;
    FilePrinterPort port(dir.file("LPT1"));
    port.send("first check");
    port.flush();
    std::filesystem::remove(dir.file("LPT1"));  // the user moves the printer file away
    port.send("second");
    port.flush();
    EXPECT_EQ(dir.read("LPT1"), "second");  // not lost in the removed file

    ASSERT_TRUE(std::filesystem::remove(dir.file("LPT1")));
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    const int reader = ::open(dir.file("LPT1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    port.send("job");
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
    EXPECT_THROW(port.send("check"), PlatformError);
    EXPECT_EQ(dir.read("LPT1"), "che");
    files.spaceLeft.reset();
    files.calls.clear();
    port.send("next");
    EXPECT_EQ(files.calls.front(), "open");  // the failed port was let go
    EXPECT_EQ(dir.read("LPT1"), "chenext");
}

TEST(FilePrinterPort, AFullDeviceIsAFailure) {
    FilePrinterPort port("/dev/full");
    EXPECT_THROW(port.send("check"), PlatformError);
}

}  // namespace
}  // namespace draftpen
