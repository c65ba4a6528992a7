#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ChildProgram.hpp"

namespace draftpen::test {

// What the tests' printer kept of one job: what a real printer would get.
struct CapturedJob {
    std::string document;     // the bytes, as the backend read them
    std::string title;        // the job's title
    std::string user;         // the user who sent it
    std::string options;      // the job's options: name=value, blank-separated
    std::string contentType;  // the document's type, e.g. "application/pdf"

    // The value the options give `name`, or nullopt.
    std::optional<std::string> option(const std::string& name) const;
};

// A CUPS scheduler of the test's own: cupsd in the foreground, on a local
// socket in a fresh folder (no TCP port), with its configuration, state,
// spool and logs there too. Its queues print through a backend that keeps
// each job in the folder's capture/. While it lives, CUPS_SERVER names its
// socket, for libcups and for the client tools alike.
class CupsScheduler {
public:
    // Why this machine cannot run one (cupsd or lpadmin missing, not root),
    // or empty when it can.
    static std::string missingPrerequisite();
    // Where none can run: the test is skipped, or fails under CI=true, and
    // true is returned for the caller to end its set-up.
    static bool skippedHere();

    // Starts cupsd and waits until it answers; throws std::runtime_error
    // with its log when it does not come up.
    CupsScheduler();
    ~CupsScheduler();
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    const std::string& dir() const { return dir_; }
    const std::string& socket() const { return socket_; }

    // A raw queue (no driver) that prints to the capture backend, enabled
    // and accepting; `extra` goes to lpadmin as well, e.g. {"-o",
    // "media-default=iso_a4_210x297mm"}. Throws when lpadmin fails.
    void addQueue(const std::string& name, const std::vector<std::string>& extra = {});
    // The queue takes no more jobs.
    void reject(const std::string& name);
    // The queue is stopped: it takes jobs and holds them.
    void disable(const std::string& name);
    // The job as the backend kept it, once it has printed; nullopt when it
    // has not within the deadline.
    std::optional<CapturedJob> waitForJob(int id, std::chrono::milliseconds deadline = std::chrono::seconds(20)) const;
    // Ends cupsd now, as a server that goes away.
    void stop();
    // A client tool (found on PATH or in /usr/sbin) run to its end.
    ProgramRun run(const std::vector<std::string>& argv) const;
    // The scheduler's error log, for failure messages.
    std::string log() const;

private:
    void writeFiles() const;
    void shutDown();  // cupsd ended, CUPS_SERVER as it was, the folder gone
    void waitUntilAnswering();

    std::string dir_;                          // everything of this scheduler lives here
    std::string socket_;                       // where it listens
    std::optional<std::string> serverBefore_;  // CUPS_SERVER as it was
    std::unique_ptr<ChildProgram> cupsd_;
};

// A test with a private scheduler in `cups`. Without cupsd (or root) it is
// skipped, except under CI=true, where that is a failure.
class WithCupsScheduler : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { cups.reset(); }
    std::unique_ptr<CupsScheduler> cups;
};

}  // namespace draftpen::test
