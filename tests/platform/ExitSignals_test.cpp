/*
 * Runs children that receive a signal after installExitSignals, then judges them from the parent
 * by how they died, what they wrote to standard error and which files they left. In the first test
 * the signal lands inside a PosixDisk save, timed by a hook in FaultyFileSystem. In the second it
 * comes alone and the terminal callback must have run first.
 */
#include "platform/ExitSignals.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/PosixDisk.hpp"
#include "support/Cases.hpp"
#include "support/FaultyFileSystem.hpp"

namespace draftpen {
namespace {

using namespace test;

const std::string oldBytes = "the old register\r\n";
const std::string newBytes = "the new register\r\n";

std::vector<std::string> allNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The child of a death test leaves no core file behind.
void noCoreFile() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

struct SignalCase {
    int signal;
    const char* at;    // the file system call the signal arrives before
    std::string left;  // the file's bytes after the program ended
};

TEST(ExitSignals, ASignalDuringASaveRemovesItsTemporaryFilesAndLeavesTheOldOrTheNewFile) {
    // The rename is the dividing line. A signal before it finds REG still holding oldBytes, while
    // one before fsyncDirectory comes after the new file has taken the name, so newBytes stay.
    const std::vector<SignalCase> cases{
        {SIGTERM, "write", oldBytes}, {SIGINT, "fsync", oldBytes},           {SIGHUP, "rename", oldBytes},
        {SIGQUIT, "close", oldBytes}, {SIGTERM, "fsyncDirectory", newBytes},
    };
    forEachCase(
        cases, [](const SignalCase& c) { return std::string(strsignal(c.signal)) + " before " + c.at; },
        [](const SignalCase& c) {
            ScratchDir dir;
            dir.write("REG", oldBytes);
            // The exit with 0 is reached if the signal does not end the child or no call matches
            // the case's name; KilledBySignal then fails the case.
            EXPECT_EXIT(
                {
                    noCoreFile();
                    installExitSignals(nullptr);
                    FaultyFileSystem files;
                    files.onCall = [&](const std::string& call) {
                        if (call == c.at) std::raise(c.signal);
                    };
                    (void)PosixDisk(dir.path(), files).replaceFile("REG", newBytes);  // the signal comes first
                    ::_exit(0);
                },
                ::testing::KilledBySignal(c.signal), "");
            EXPECT_EQ(dir.read("REG"), c.left);
            EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"REG"});
        });
}

void sayRestored() {
    // Runs inside a signal handler, where stdio is not allowed but write is. The 1 taken off drops
    // the closing NUL.
    const char text[] = "terminal restored\n";
    (void)!::write(STDERR_FILENO, text, sizeof text - 1);
}

TEST(ExitSignals, EachRestoresTheTerminalThenTakesItsDefaultAction) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
        SCOPED_TRACE(strsignal(sig));
        EXPECT_EXIT(
            {
                noCoreFile();
                installExitSignals(sayRestored);
                std::raise(sig);
                ::_exit(0);
            },
            ::testing::KilledBySignal(sig), "terminal restored");
    }
}

}  // namespace
}  // namespace draftpen
