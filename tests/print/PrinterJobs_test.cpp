// Each check and each listing is one job on the printer's pipe, whichever way
// it ends: printed, failed, or given up with ESC. A port left open after a
// failure makes the rest of that job and the next one a single job.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "app/CommandLoop.hpp"
#include "platform/FilePrinterPort.hpp"
#include "support/Cases.hpp"
#include "support/CheckBytes.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

// The memory platform with LPT1 a real named pipe and a real clock, so the
// port waits as it does for a user.
class PipePlatform : public MemoryPlatform {
public:
    explicit PipePlatform(const std::string& path) : port_(path) {}
    PrinterPort& printer() override { return port_; }
    std::chrono::milliseconds now() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    std::optional<Key> pollKey() override {
        if (onPoll) onPoll();
        return MemoryPlatform::pollKey();
    }
    std::function<void()> onPoll;  // runs at each look for a key while printing

private:
    FilePrinterPort port_;
};

// How many descriptors of this process other than `except` are open on `path`.
int descriptorsOn(const std::string& path, int except) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && target == path && entry.path().filename() != std::to_string(except)) ++n;
    }
    return n;
}

enum class Way { printed, failed, givenUp };

struct Case {
    std::string name;
    char command;  // C)hecks or L)ist
    Way way;
    int beeps;  // ESC stops a listing quietly, and ends a check run with a beep
};

TEST(PrinterJobs, EveryWayOutOfACheckOrAListingLetsThePipeGo) {
    const std::vector<Case> cases{
        {"check printed", 'C', Way::printed, 0},  {"check failed", 'C', Way::failed, 1},
        {"check given up", 'C', Way::givenUp, 1}, {"listing printed", 'L', Way::printed, 0},
        {"listing failed", 'L', Way::failed, 1},  {"listing given up", 'L', Way::givenUp, 0},
    };
    void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);  // as the program does
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [](const Case& c) {
            ScratchDir dir;
            const std::string lpt1 = dir.file("LPT1");
            ASSERT_EQ(::mkfifo(lpt1.c_str(), 0600), 0);
            int reader = ::open(lpt1.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            if (c.way != Way::printed) {
                // A spooler that has stopped reading: the pipe is full.
                ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
                const int filler = ::open(lpt1.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                ASSERT_GE(filler, 0);
                const std::string block(512, 'f');
                while (::write(filler, block.data(), block.size()) > 0) {
                }
                ::close(filler);
            }

            PipePlatform platform(lpt1);
            Program program(platform);
            startWithOneBill(program, platform);
            if (c.command == 'C')
                answerCheckRun(platform);
            else
                platform.line("72");
            if (c.way == Way::givenUp) platform.key(esc);
            if (c.way == Way::failed)
                platform.onPoll = [&reader] {
                    if (reader >= 0) ::close(reader);  // the spooler goes away mid-job
                    reader = -1;
                };
            dispatchKey(program, Key::character(static_cast<unsigned char>(c.command)));

            EXPECT_EQ(platform.beeps, c.beeps);
            EXPECT_EQ(descriptorsOn(lpt1, reader), 0);  // the job has ended
            if (reader >= 0) ::close(reader);
        });
    std::signal(SIGPIPE, before);
}

}  // namespace
}  // namespace draftpen
