#pragma once

// What the spooler asks of the system: the named pipe it serves, one print
// command at a time, the stop request, one wait on all of these, the clocks
// and the files its jobs are kept in. Every call that can fail returns a
// Result whose failure carries the error number; the spooler words the
// messages.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FileSystem.hpp"

namespace draftpen {

using SpoolClock = std::chrono::steady_clock;

// How a print command ended.
struct CommandEnd {
    int status = 0;     // its exit status, when no signal ended it
    int signal = 0;     // the signal that ended it, or 0
    int waitError = 0;  // it could not be waited for: the error number
};

// A print command to start: the line /bin/sh -c runs, the variables its
// environment has besides the spooler's own, and where its standard output
// and error go (-1: where the spooler's go).
struct CommandStart {
    std::string command;
    std::vector<std::pair<std::string, std::string>> environment;  // name, value
    int output = -1;
};

// What a wait found ready.
struct SpoolReady {
    bool port = false;   // the reader has bytes, or the writers' close
    bool input = false;  // the command's input takes bytes again
};

class SpoolSystem {
public:
    virtual ~SpoolSystem() = default;

    // --- the stop request: INT, TERM or HUP, and a command's exit, wake a wait
    virtual Result<void> watchSignals() = 0;
    virtual bool stopRequested() = 0;

    // --- the named pipe
    enum class Entry { nothing, pipe, file, other };  // file: a plain file
    struct PortLook {
        Entry entry = Entry::nothing;
        std::uint64_t size = 0;  // of a plain file
    };
    // What is under the name now, not following a symlink.
    virtual Result<PortLook> lookAtPort(const std::string& name) = 0;
    // Makes the pipe, remembered as this spooler's; EEXIST when one came meanwhile.
    virtual Result<void> makePort(const std::string& name) = 0;
    // Opens the pipe under the name as the one served (ENXIO when it is no
    // pipe), held open the whole run.
    virtual Result<void> openPort(const std::string& name) = 0;
    // Locks the pipe served; EWOULDBLOCK when another holds the lock.
    virtual Result<void> lockPort() = 0;
    // A fresh reader of the pipe served, wherever it now is, in place of the
    // last (which stays on a failure): a reader is told of a writers' close
    // only once. ENOENT when the name leads elsewhere and the pipe cannot be
    // reached otherwise.
    virtual Result<void> reopenPort(const std::string& name) = 0;
    virtual void closeReader() = 0;
    // Bytes into `buf`, how many; 0 once every writer has closed (EAGAIN
    // while the writers are silent). Never waits.
    virtual Result<std::size_t> readPort(char* buf, std::size_t size) = 0;
    // Whether the name still leads to the pipe this spooler made.
    virtual bool portIsMade(const std::string& name) = 0;
    virtual Result<void> removePort(const std::string& name) = 0;
    // Takes the ticket beside the port (ticketName), if one of this user's
    // lies there: its text, removed from the folder; empty when there is none.
    virtual Result<std::string> takeTicket(const std::string& name) = 0;

    // --- drawing a job's pages, beside the loop, one at a time, so the pipe
    // is read all the while
    // Runs `draw` apart from the loop; a wait wakes once it has finished.
    virtual Result<void> startDrawing(std::function<void()> draw) = 0;
    // Whether the drawing started last has finished; with `wait`, once it has.
    virtual bool drawingDone(bool wait) = 0;

    // --- the print command, one at a time
    // Starts /bin/sh -c COMMAND in a process group of its own, its standard
    // input a pipe that is written without waiting.
    virtual Result<void> startCommand(const CommandStart& start) = 0;
    // Bytes taken (EAGAIN while the pipe is full).
    virtual Result<std::size_t> writeCommand(std::string_view bytes) = 0;
    virtual void closeCommandInput() = 0;
    // Reaps what has exited, the command and the orphans of its group; the
    // command's end the one time it is reaped.
    virtual std::optional<CommandEnd> reapCommand() = 0;
    // TERM, or KILL, to the command's group.
    virtual void signalCommand(bool kill) = 0;
    // No process of the command's group is left.
    virtual bool commandGroupGone() = 0;
    // Kills the command with its group and waits for it.
    virtual void abandonCommand() = 0;

    // --- waiting: until the reader or the command's input is ready, a
    // signal comes, or `timeoutMs` passes (-1: no limit)
    virtual Result<SpoolReady> wait(bool port, bool input, int timeoutMs) = 0;

    // --- the clocks and the kept files
    virtual SpoolClock::time_point now() = 0;
    virtual std::tm localTime() = 0;
    virtual FileSystem& files() = 0;
};

// The real one, for the current directory; one per run, as it takes the
// process's INT, TERM, HUP and CHLD.
std::unique_ptr<SpoolSystem> posixSpoolSystem();

}  // namespace draftpen
