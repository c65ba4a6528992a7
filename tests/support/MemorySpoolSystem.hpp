#pragma once

// The spooler's system in memory: a script of writers opening, writing and
// closing the pipe, of stop signals, and of print commands that take a job,
// refuse it, hang or ignore TERM; a clock that only the waits move; kept
// files by name. Any call can be made to fail with an error number.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/SpoolSystem.hpp"

namespace draftpen::test {

// The few calls a kept file makes, on files in memory; the others fail
// with ENOSYS.
class MemoryFiles : public FileSystem {
public:
    std::map<std::string, std::string> files;                // name -> bytes
    std::map<std::string, std::vector<std::string>> writes;  // name -> what each write took
    std::optional<std::size_t> spaceLeft;                    // bytes the writes may still take
    std::map<std::string, int> failing;                      // every call of this name fails with that errno

    int open(const std::string& path, int flags, mode_t mode) override;
    ssize_t write(int fd, const void* buf, std::size_t count) override;
    int fsync(int fd) override;
    off_t offset(int) override { return none(); }
    int ftruncate(int, off_t) override { return none(); }
    int close(int fd) override;
    int unlink(const std::string& path) override;

    ssize_t read(int, void*, std::size_t) override { return none(); }
    int setBlocking(int) override { return none(); }
    int waitWritable(int, int) override { return none(); }
    int waitReadable(int, int) override { return none(); }
    int fchmod(int, mode_t) override { return none(); }
    int fchown(int, uid_t, gid_t) override { return none(); }
    int flock(int, int) override { return none(); }
    int rename(const std::string&, const std::string&) override { return none(); }
    int link(const std::string&, const std::string&) override { return none(); }
    int stat(const std::string&, struct stat*) override { return none(); }
    int fstat(int, struct stat*) override { return none(); }
    int accessWrite(const std::string&) override { return none(); }
    int signalProbe(pid_t) override { return none(); }
    int lstat(const std::string&, struct stat*) override { return none(); }
    std::optional<std::string> realPath(const std::string&) override;
    std::optional<std::vector<std::string>> listDirectory(const std::string&) override;
    int fsyncDirectory(const std::string&) override { return none(); }
    ssize_t readAt(int, void*, std::size_t, off_t) override { return none(); }
    uid_t effectiveUser() override { return 0; }
    int tryLock(int) override { return none(); }

    std::size_t openCount() const { return open_.size(); }

private:
    static int none();
    bool fails(const std::string& call);
    std::map<int, std::string> open_;  // descriptor -> name
    int next_ = 10;
};

// How a print command behaves.
struct FakeCommand {
    int status = 0;                       // it exits with this status,
    int signal = 0;                       // or is ended by this signal,
    std::chrono::milliseconds takes{10};  // this long after the end of its input
    bool hangs = false;                   // never exits by itself
    bool ignoresTerm = false;             // only KILL ends it
    bool orphanIgnoresTerm = false;       // it dies on TERM, one of its group lives on until KILL
    bool reads = true;                    // reads its input; else the pipe fills
    std::size_t room = 65536;             // what its input pipe holds
};

// One print command as it ran.
struct CommandRun {
    std::string command;
    std::vector<std::pair<std::string, std::string>> environment;  // set for it
    int output = -1;                                               // where its output went
    FakeCommand behaviour;
    std::string input;                                                 // what it was given
    std::chrono::milliseconds started{}, inputClosed{-1}, exited{-1};  // since the start of the run
    std::vector<std::string> signals;  // "TERM 300000", "KILL 303000": what its group got, when
    bool inputOpen = true, ended = false, reaped = false, orphanLives = false;
    CommandEnd end;
};

class MemorySpoolSystem : public SpoolSystem {
public:
    using ms = std::chrono::milliseconds;

    // --- the script, in time since the start
    void at(ms when, std::function<void()> what);
    void writerOpens(ms when);
    void writes(ms when, std::string bytes);
    void writerCloses(ms when);
    // A writer that opens in the moment after a job's end, before the
    // spooler's fresh reader: the next reopen after `when` comes after it.
    void writerOpensBeforeTheNextReader(ms when);
    // A writer that opens, writes the bytes and closes at once.
    void job(ms when, std::string bytes);
    void stopAt(ms when);
    // The program printing `jobs` from `when` on, as its port does with a
    // spooler: a ticket, the job in one write, the close; the next `typing`
    // after the spooler has taken the ticket.
    void programPrints(ms when, std::vector<std::string> jobs, ms typing);
    // How long drawing a job's pages takes, beside the loop.
    ms drawTakes{0};
    // The commands started take these behaviours in turn, then the default.
    std::deque<FakeCommand> behaviours;
    // Every call of this name fails with that error number.
    std::map<std::string, int> failing;
    Entry entry = Entry::nothing;  // what LPT1 is at the start
    std::uint64_t fileSize = 0;    // its size, when a plain file
    bool replaced = false;         // someone put something else in the pipe's place

    // --- what happened
    std::vector<CommandRun> runs;
    std::optional<std::string> ticket;  // the ticket beside the pipe
    std::vector<ms> ticketsTaken;       // when the spooler took each
    std::vector<ms> drawings;           // when each drawing began
    MemoryFiles kept;
    bool made = false, removed = false, locked = false;
    ms elapsed() const { return std::chrono::duration_cast<ms>(now_ - start_); }

    Result<void> watchSignals() override;
    bool stopRequested() override { return stop_; }
    Result<PortLook> lookAtPort(const std::string& name) override;
    Result<void> makePort(const std::string& name) override;
    Result<void> openPort(const std::string& name) override;
    Result<void> lockPort() override;
    Result<void> reopenPort(const std::string& name) override;
    void closeReader() override { readerOpen_ = false; }
    Result<std::size_t> readPort(char* buf, std::size_t size) override;
    bool portIsMade(const std::string& name) override;
    Result<void> removePort(const std::string& name) override;
    Result<std::string> takeTicket(const std::string& name) override;
    Result<void> startDrawing(std::function<void()> draw) override;
    bool drawingDone(bool wait) override;
    Result<void> startCommand(const CommandStart& start) override;
    Result<std::size_t> writeCommand(std::string_view bytes) override;
    void closeCommandInput() override;
    std::optional<CommandEnd> reapCommand() override;
    void signalCommand(bool kill) override;
    bool commandGroupGone() override;
    void abandonCommand() override;
    Result<SpoolReady> wait(bool port, bool input, int timeoutMs) override;
    SpoolClock::time_point now() override { return now_; }
    std::tm localTime() override;
    FileSystem& files() override { return kept; }

private:
    bool fails(const std::string& call, int& error);
    void exit(CommandRun& run, int status, int signal);
    bool ready(bool port, bool input, SpoolReady& r) const;
    CommandRun* current() { return runs.empty() || runs.back().reaped ? nullptr : &runs.back(); }

    SpoolClock::time_point start_ = SpoolClock::time_point{} + std::chrono::hours(1);
    SpoolClock::time_point now_ = start_;
    std::multimap<SpoolClock::time_point, std::function<void()>> events_;  // in time, then in the order given
    bool stop_ = false, woken_ = false;
    bool readerOpen_ = false, hangup_ = false;
    bool openedSinceReader_ = false;  // a writer opened after the reader did
    bool opensBeforeReader_ = false;  // a writer opens just before the next reopen
    int writers_ = 0;
    std::string pipe_;  // written, not yet read
    int waits_ = 0;
    bool drawing_ = false;
    std::deque<std::string> programJobs_;  // what the program has still to print
    ms typing_{0};
    int programJob_ = 0;
    void programNext();
};

}  // namespace draftpen::test
