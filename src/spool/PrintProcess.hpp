#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/SpoolSystem.hpp"

namespace draftpen {

// One run of the print command: /bin/sh -c CMD in a process group of its
// own, a job on its standard input written as fast as the pipe takes it.
// Past its deadline the group gets TERM, and KILL after a grace.
class PrintProcess {
public:
    static constexpr std::chrono::seconds killGrace{3};

    explicit PrintProcess(SpoolSystem& system) : system_(system) {}
    ~PrintProcess();  // a command still running is killed with its group
    PrintProcess(const PrintProcess&) = delete;
    PrintProcess& operator=(const PrintProcess&) = delete;

    // Starts the command; `input` must outlive the run. nullopt when it
    // started, otherwise why not. Past `deadline` it is ended, said as `why`.
    std::optional<std::string> start(const CommandStart& command, std::string_view input,
                                     SpoolClock::time_point deadline, std::string why);
    bool running() const { return running_; }
    // Ends it at `deadline` instead, when that is sooner.
    void endBy(SpoolClock::time_point deadline, std::string why);

    // Whether to wait for room for its input: not once the input is all written.
    bool writing() const { return inputOpen_; }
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

    SpoolSystem& system_;
    bool running_ = false;
    bool inputOpen_ = false;
    std::string_view pending_;  // input not yet written
    std::optional<CommandEnd> end_;
    SpoolClock::time_point deadline_{};
    std::string why_;  // said when it is ended at the deadline
    bool ended_ = false, killed_ = false;
    SpoolClock::time_point killAt_{};
};

}  // namespace draftpen
