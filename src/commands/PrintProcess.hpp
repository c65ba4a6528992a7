#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace draftpen {

using SpoolClock = std::chrono::steady_clock;

// One run of the print command: /bin/sh -c CMD in a process group of its
// own, a job on its standard input written as fast as the pipe takes it.
// Past its deadline the group gets TERM, and KILL after a grace.
class PrintProcess {
public:
    static constexpr std::chrono::seconds killGrace{3};

    PrintProcess() = default;
    ~PrintProcess();  // a command still running is killed with its group
    PrintProcess(const PrintProcess&) = delete;
    PrintProcess& operator=(const PrintProcess&) = delete;

    // Starts the command; `input` must outlive the run. nullopt when it
    // started, otherwise why not. Past `deadline` it is ended, said as `why`.
    std::optional<std::string> start(const std::string& command, std::string_view input, SpoolClock::time_point deadline,
                                     std::string why);
    bool running() const { return pid_ > 0; }
    // Ends it at `deadline` instead, when that is sooner.
    void endBy(SpoolClock::time_point deadline, std::string why);

    // The descriptor to wait on for room, or -1 once the input is all written.
    int inputFd() const { return input_; }
    void writeInput();

    // Reaps the command and the orphans of its group, and acts on the
    // deadlines; true once the run is over (the command exited, and a group
    // that was ended is gone).
    bool update(SpoolClock::time_point now);
    // When update must be called again at the latest, if not on an exit.
    std::optional<SpoolClock::time_point> nextDeadline(SpoolClock::time_point now) const;
    // Once over: nullopt when the command took the job, else what went wrong.
    std::optional<std::string> outcome() const;
    // Ready for the next run.
    void reset();
    // Kills a command still running, with its group, and waits for it.
    void abandon();

private:
    void closeInput();
    bool groupGone() const;

    pid_t pid_ = -1;  // also the process group
    int input_ = -1;
    std::string_view pending_;  // input not yet written
    std::optional<int> status_;
    std::string waitError_;
    SpoolClock::time_point deadline_{};
    std::string why_;  // said when it is ended at the deadline
    bool ended_ = false, killed_ = false;
    SpoolClock::time_point killAt_{};
};

}  // namespace draftpen
