// C)hecks in a real terminal printing to a CUPS queue: the program opens
// the page renderer and the CUPS client only when it first sends a job,
// and the check reaches the queue as one PDF job of its own.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/CupsScheduler.hpp"
#include "terminal/QueueJourney.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

class CupsJourney : public QueueJourney {
protected:
    void SetUp() override { startWithQueue("printer = \"Office\"\ncpi = 17\n"); }

    // The shared objects the program has mapped.
    std::string mappedLibraries() const {
        const std::optional<pid_t> pid = pane->programPid();
        if (!pid) return "(no program)";
        std::ifstream maps("/proc/" + std::to_string(*pid) + "/maps");
        std::ostringstream all;
        all << maps.rdbuf();
        return all.str();
    }

    // Resident memory now (VmRSS), in kB.
    long residentKb() const {
        const std::optional<pid_t> pid = pane->programPid();
        if (!pid) return 0;
        std::ifstream status("/proc/" + std::to_string(*pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        return 0;
    }
};

TEST_F(CupsJourney, ACheckReachesTheQueueAndCairoAndCupsAreLoadedOnlyWhileItIsSent) {
    press(' ');
    editRecord("CITY WATER DEPT", "ACCT 2231", "", "1234.50");
    startCheckRun();
    const std::string before = mappedLibraries();
    const long kbBefore = residentKb();
    ASSERT_GT(kbBefore, 0);
    EXPECT_EQ(before.find("libcairo"), std::string::npos) << before;
    EXPECT_EQ(before.find("libcups"), std::string::npos) << before;

    send(Key::character('p'));
    const std::optional<CapturedJob> job = cups->waitForJob(1);
    ASSERT_TRUE(job) << cups->log();
    EXPECT_EQ(job->title, "Check 1001 CITY WATER DEPT");
    EXPECT_EQ(job->document.substr(0, 5), "%PDF-");
    EXPECT_EQ(job->option("media"), "na_letter_8.5x11in") << job->options;
    waitUntil("the register screen", [](const ShownScreen& s) { return s.contains("E)dit  S)ave"); });
    // Handed to the server, the job leaves nothing of the module behind:
    // neither its libraries nor more than a fifth again of the memory.
    const std::string after = mappedLibraries();
    EXPECT_EQ(after.find("draftpen-paper"), std::string::npos) << after;
    EXPECT_EQ(after.find("libcairo"), std::string::npos) << after;
    EXPECT_EQ(after.find("libcups"), std::string::npos) << after;
    EXPECT_LE(residentKb(), kbBefore * 12 / 10) << "before: " << kbBefore << " kB";

    // A second check loads them again and reaches the queue as well.
    startCheckRun();
    send(Key::character('p'));
    const std::optional<CapturedJob> second = cups->waitForJob(2);
    ASSERT_TRUE(second) << cups->log();
    EXPECT_EQ(second->document.substr(0, 5), "%PDF-");
    waitUntil("the register screen", [](const ShownScreen& s) { return s.contains("E)dit  S)ave"); });
    EXPECT_EQ(mappedLibraries().find("libcairo"), std::string::npos);
    quit();
}

// A server that takes the connection and never answers: ESC, pressed in the
// program while the job is sent elsewhere, still ends the wait at once, and
// the failure is said on row 24 with the register kept.
TEST_F(CupsJourney, EscGivesUpAJobTheServerNeverAnswers) {
    press(' ');
    editRecord("CITY WATER DEPT", "ACCT 2231", "", "1234.50");
    startCheckRun();
    cups->stop();
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, cups->socket().c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(silent, 8), 0);

    const long kbBefore = residentKb();
    send(Key::character('p'));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto pressed = std::chrono::steady_clock::now();
    send(test::esc);
    const ShownScreen shown = waitUntil("the failure on row 24", [](const ShownScreen& s) {
        return s.rowText(24).rfind("Check 1001 not printed: given up with ESC", 0) == 0;
    });
    // Far within the five seconds the server would be given.
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(3));
    EXPECT_TRUE(shown.contains("CITY WATER DEPT"));
    EXPECT_LE(residentKb(), kbBefore * 12 / 10);
    ::close(silent);
    quit();
}

}  // namespace
}  // namespace draftpen::terminal
