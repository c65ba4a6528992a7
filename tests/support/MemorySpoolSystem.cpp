/*
 * Plays the outside world to a spooler under test, with no real pipe, process or sleep. Script
 * calls put closures in a time-ordered queue, and wait() runs those that are due, moving its clock
 * from one to the next until something is ready or the timeout is reached. The closures change
 * shared state (pipe bytes, writer count, hangup and wake flags, command runs), which the port and
 * command calls then read or change. A reader must be reopened before it reads, and a command
 * started before it is fed. Calls out of that order throw, while scripted system failures come
 * back as error results.
 */
#include "support/MemorySpoolSystem.hpp"

#include <fcntl.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace draftpen::test {

int MemoryFiles::none() {
    errno = ENOSYS;
    return -1;
}

bool MemoryFiles::fails(const std::string& call) {
    const auto it = failing.find(call);
    if (it == failing.end()) return false;
    errno = it->second;
    return true;
}

// Accepts O_CREAT with exactly one of O_EXCL and O_APPEND. With O_CREAT|O_EXCL the two tests
// compare false with true, so it goes on; with both flags or neither they are equal and the call
// ends in ENOSYS.
int MemoryFiles::open(const std::string& path, int flags, mode_t) {
    if (fails("open")) return -1;
    // Kept files are only ever new; a log is appended to.
    if ((flags & O_CREAT) == 0 || ((flags & O_EXCL) == 0) == ((flags & O_APPEND) == 0)) return none();
    if ((flags & O_EXCL) && files.count(path)) {
        errno = EEXIST;
        return -1;
    }
    // Creates an empty file for a new name and leaves the bytes of an existing log as they are.
    files[path];
    // Numbers go up and are not reused, so a descriptor used after its close gives EBADF instead
    // of reaching another file.
    open_[next_] = path;
    return next_++;
}

ssize_t MemoryFiles::write(int fd, const void* buf, std::size_t count) {
    if (fails("write")) return -1;
    const auto it = open_.find(fd);
    if (it == open_.end()) {
        errno = EBADF;
        return -1;
    }
    // A nearly full disk gives a short write first: with 5 bytes left and 8 offered, 5 are stored
    // and 5 returned, and the next call fails with ENOSPC.
    std::size_t n = count;
    if (spaceLeft) {
        if (*spaceLeft == 0) {
            errno = ENOSPC;
            return -1;
        }
        n = std::min(n, *spaceLeft);
        *spaceLeft -= n;
    }
    files[it->second].append(static_cast<const char*>(buf), n);
    writes[it->second].emplace_back(static_cast<const char*>(buf), n);
    return static_cast<ssize_t>(n);
}

int MemoryFiles::fsync(int fd) {
    if (fails("fsync")) return -1;
    return open_.count(fd) ? 0 : (errno = EBADF, -1);
}

// The descriptor is released before the scripted failure is looked up, so a close that reports an
// error still lowers openCount().
int MemoryFiles::close(int fd) {
    if (open_.erase(fd) == 0) {
        errno = EBADF;
        return -1;
    }
    return fails("close") ? -1 : 0;
}

int MemoryFiles::unlink(const std::string& path) {
    if (files.erase(path) == 0) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

std::optional<std::string> MemoryFiles::realPath(const std::string&) {
    none();
    return std::nullopt;
}

std::optional<std::vector<std::string>> MemoryFiles::listDirectory(const std::string&) {
    none();
    return std::nullopt;
}

// Nothing runs here, even for a time already past; the next wait() that gets to its event loop
// picks it up.
void MemorySpoolSystem::at(ms when, std::function<void()> what) { events_.emplace(start_ + when, std::move(what)); }

void MemorySpoolSystem::writerOpens(ms when) {
    at(when, [this] {
        ++writers_;
        openedSinceReader_ = true;
    });
}

void MemorySpoolSystem::writes(ms when, std::string bytes) {
    at(when, [this, bytes = std::move(bytes)] { pipe_ += bytes; });
}

void MemorySpoolSystem::writerCloses(ms when) {
    at(when, [this] {
        // As a pipe's poll gives it: the reader is told that the last writer
        // has gone only when a writer opened after the reader did.
        if (--writers_ == 0 && readerOpen_ && openedSinceReader_) hangup_ = true;
    });
}

// That writer is counted by reopenPort() before it clears openedSinceReader_. Its later close
// therefore raises no hangup, unless another writer has opened in the meantime.
void MemorySpoolSystem::writerOpensBeforeTheNextReader(ms when) {
    at(when, [this] { opensBeforeReader_ = true; });
}

// The three events share one time and rely on the queue keeping equal times in the order they were
// added.
void MemorySpoolSystem::job(ms when, std::string bytes) {
    writerOpens(when);
    writes(when, std::move(bytes));
    writerCloses(when);
}

// stop_ stays set from then on, while woken_ lasts until a wait() returns because of it.
void MemorySpoolSystem::stopAt(ms when) {
    at(when, [this] { stop_ = woken_ = true; });
}

void MemorySpoolSystem::programPrints(ms when, std::vector<std::string> jobs, ms typing) {
    programJobs_.assign(jobs.begin(), jobs.end());
    typing_ = typing;
    at(when, [this] { programNext(); });
}

// Open, write and close happen in one step, so no wait() can see the job half written. The hangup
// needs no openedSinceReader_ check, as this writer has itself just opened. With no reader open,
// the bytes stay in pipe_ for the next one.
void MemorySpoolSystem::programNext() {
    if (programJobs_.empty()) return;
    if (ticket) throw std::logic_error("the program wrote a job while its last ticket lay there");
    ticket = "draftpen job ticket 1\nwriter 4242\ntitle Check " + std::to_string(1001 + programJob_++) + "\n";
    ++writers_;
    pipe_ += programJobs_.front();
    programJobs_.pop_front();
    if (--writers_ == 0 && readerOpen_) hangup_ = true;
}

// No ticket is a success with an empty string, not an error. Taking one drives the program on:
// taken at 500 ms with typing_ at 2000, the next job comes at 2500.
Result<std::string> MemorySpoolSystem::takeTicket(const std::string&) {
    int error = 0;
    if (fails("takeTicket", error)) return systemFailure(error);
    if (!ticket) return std::string();
    std::string text = *ticket;
    ticket.reset();
    ticketsTaken.push_back(elapsed());
    // The program sees it gone, and prints its next check as the user types it.
    if (!programJobs_.empty()) at(elapsed() + typing_, [this] { programNext(); });
    return text;
}

// The drawing is done in full inside this call; drawTakes just delays the report that it is over.
// Even at 0 it counts as running until the next wait() handles the event.
Result<void> MemorySpoolSystem::startDrawing(std::function<void()> draw) {
    int error = 0;
    if (fails("startDrawing", error)) return systemFailure(error);
    if (drawing_) throw std::logic_error("a second drawing while one runs");
    draw();
    drawing_ = true;
    drawings.push_back(elapsed());
    at(elapsed() + drawTakes, [this] {
        drawing_ = false;
        woken_ = true;
    });
    return {};
}

bool MemorySpoolSystem::drawingDone(bool wait) {
    if (wait) drawing_ = false;  // it has run already; only its time is cut short
    return !drawing_;
}

bool MemorySpoolSystem::fails(const std::string& call, int& error) {
    const auto it = failing.find(call);
    if (it == failing.end()) return false;
    error = it->second;
    return true;
}

Result<void> MemorySpoolSystem::watchSignals() {
    int error = 0;
    if (fails("watchSignals", error)) return systemFailure(error);
    return {};
}

Result<SpoolSystem::PortLook> MemorySpoolSystem::lookAtPort(const std::string&) {
    int error = 0;
    if (fails("lookAtPort", error)) return systemFailure(error);
    return PortLook{entry, fileSize};
}

Result<void> MemorySpoolSystem::makePort(const std::string&) {
    int error = 0;
    if (fails("makePort", error)) return systemFailure(error);
    entry = Entry::pipe;
    made = true;
    return {};
}

Result<void> MemorySpoolSystem::openPort(const std::string&) {
    int error = 0;
    if (fails("openPort", error)) return systemFailure(error);
    // An entry that is missing or is a plain file cannot be opened as a port; makePort() is what
    // turns it into a pipe.
    if (entry != Entry::pipe) return systemFailure(ENXIO);
    return {};
}

Result<void> MemorySpoolSystem::lockPort() {
    int error = 0;
    if (fails("lockPort", error)) return systemFailure(error);
    locked = true;
    return {};
}

// pipe_ is not emptied, so bytes written while no reader was open are still there for the new one.
Result<void> MemorySpoolSystem::reopenPort(const std::string&) {
    int error = 0;
    if (fails("reopenPort", error)) return systemFailure(error);
    if (opensBeforeReader_) {
        opensBeforeReader_ = false;
        ++writers_;
    }
    readerOpen_ = true;
    hangup_ = false;  // a fresh reader has seen no close
    openedSinceReader_ = false;
    return {};
}

// Bytes come first, then EAGAIN while a writer is open, then 0 for the end. With 10 bytes waiting
// and a 4-byte buffer, the reads give 4, 4 and 2 before either of the others.
Result<std::size_t> MemorySpoolSystem::readPort(char* buf, std::size_t size) {
    if (!readerOpen_) throw std::logic_error("read with no reader open");
    int error = 0;
    if (fails("readPort", error)) return systemFailure(error);
    if (!pipe_.empty()) {
        const std::size_t n = std::min(size, pipe_.size());
        std::copy_n(pipe_.data(), n, buf);
        pipe_.erase(0, n);
        return n;
    }
    if (writers_ > 0) return systemFailure(EAGAIN);
    // The end has now been delivered; a hangup left set would make ready() report the port again
    // at once.
    hangup_ = false;
    return 0;  // no writer: the end, as a pipe gives it
}

bool MemorySpoolSystem::portIsMade(const std::string&) { return made && !replaced && !removed; }

Result<void> MemorySpoolSystem::removePort(const std::string&) {
    int error = 0;
    if (fails("removePort", error)) return systemFailure(error);
    removed = true;
    entry = Entry::nothing;
    return {};
}

Result<void> MemorySpoolSystem::startCommand(const CommandStart& start) {
    int error = 0;
    if (fails("startCommand", error)) return systemFailure(error);
    // A command counts as running until it is reaped, even if it has already exited.
    if (current()) throw std::logic_error("a second command while one runs");
    CommandRun run;
    run.command = start.command;
    run.environment = start.environment;
    run.output = start.output;
    if (!behaviours.empty()) {
        run.behaviour = behaviours.front();
        behaviours.pop_front();
    }
    run.started = elapsed();
    runs.push_back(std::move(run));
    return {};
}

Result<std::size_t> MemorySpoolSystem::writeCommand(std::string_view bytes) {
    CommandRun* run = current();
    if (!run || !run->inputOpen) throw std::logic_error("a write to no command's input");
    if (run->ended) return systemFailure(EPIPE);
    // A command that reads empties its pipe at once, so each call has the full room. One that does
    // not read fills it: with room 65536 and 65000 bytes held, 536 more go in, and then the answer
    // is EAGAIN.
    const std::size_t room = run->behaviour.reads ? run->behaviour.room : run->behaviour.room - run->input.size();
    if (room == 0) return systemFailure(EAGAIN);
    const std::size_t n = std::min(room, bytes.size());
    run->input.append(bytes.substr(0, n));
    return n;
}

// Works on the last run even if it is already reaped, and a second close does nothing.
void MemorySpoolSystem::closeCommandInput() {
    if (runs.empty()) throw std::logic_error("the input of no command closed");
    CommandRun* run = &runs.back();
    if (!run->inputOpen) return;
    run->inputOpen = false;
    run->inputClosed = elapsed();
    const FakeCommand& b = run->behaviour;
    // No exit is scheduled for these, so they run until a signal or abandonCommand() ends them.
    if (b.hangs || !b.reads) return;
    // The event keeps an index because a later push_back may move the elements of runs, which
    // would leave a pointer dangling.
    const std::size_t index = runs.size() - 1;
    at(elapsed() + b.takes, [this, index] {
        CommandRun& r = runs[index];
        // A signal may have ended the command in the meantime; its recorded end and exit time must
        // stand.
        if (!r.ended) exit(r, r.behaviour.status, r.behaviour.signal);
    });
}

void MemorySpoolSystem::exit(CommandRun& run, int status, int signal) {
    run.ended = true;
    run.exited = elapsed();
    run.end.status = status;
    run.end.signal = signal;
    woken_ = true;  // its CHLD
}

// Empty means either no command or one still running. A scripted failure also marks the run as
// reaped, so that another command can start after it.
std::optional<CommandEnd> MemorySpoolSystem::reapCommand() {
    int error = 0;
    CommandRun* run = current();
    if (!run) return std::nullopt;
    if (fails("reapCommand", error)) {
        run->reaped = true;
        CommandEnd end;
        end.waitError = error;
        return end;
    }
    if (!run->ended) return std::nullopt;
    run->reaped = true;
    return run->end;
}

// Takes the last run, reaped or not, since a member of its group may outlive it.
void MemorySpoolSystem::signalCommand(bool kill) {
    if (runs.empty()) throw std::logic_error("a signal to no command");
    CommandRun& run = runs.back();
    run.signals.push_back(std::string(kill ? "KILL " : "TERM ") + std::to_string(elapsed().count()));
    // Comes before the check for an ended command, so that KILL also finishes an orphan whose
    // parent has already died on TERM.
    if (kill) run.orphanLives = false;
    if (run.ended) return;
    if (kill) {
        exit(run, 0, SIGKILL);
    } else if (!run.behaviour.ignoresTerm) {
        run.orphanLives = run.behaviour.orphanIgnoresTerm;
        exit(run, 0, SIGTERM);
    }
}

bool MemorySpoolSystem::commandGroupGone() { return runs.empty() || (runs.back().ended && !runs.back().orphanLives); }

void MemorySpoolSystem::abandonCommand() {
    CommandRun* run = current();
    if (!run) return;
    if (!run->ended) {
        run->signals.push_back("KILL " + std::to_string(elapsed().count()));
        exit(*run, 0, SIGKILL);
    }
    run->reaped = true;
}

// Input is ready for an ended command too, because the write would return EPIPE at once. When
// woken_ alone makes this true, both fields are false and the caller has to look for a stop, an
// exit or a finished drawing.
bool MemorySpoolSystem::ready(bool port, bool input, SpoolReady& r) const {
    r.port = port && readerOpen_ && (!pipe_.empty() || hangup_);
    r.input = false;
    if (input && !runs.empty() && runs.back().inputOpen) {
        const CommandRun& run = runs.back();
        r.input = run.ended || run.behaviour.reads || run.input.size() < run.behaviour.room;
    }
    return r.port || r.input || woken_;
}

Result<SpoolReady> MemorySpoolSystem::wait(bool port, bool input, int timeoutMs) {
    // Guards against a loop that keeps calling without progress, which would otherwise hang the
    // test, as no real time passes here.
    if (++waits_ > 100000) throw std::logic_error("the spooler spins");
    int error = 0;
    if (fails("wait", error)) return systemFailure(error);
    SpoolReady r;
    const auto until = now_ + ms(timeoutMs);
    for (;;) {
        while (!events_.empty() && events_.begin()->first <= now_) {
            // Taken out of the queue before it runs, because the closure may add events of its
            // own.
            auto what = std::move(events_.begin()->second);
            events_.erase(events_.begin());
            what();
        }
        if (ready(port, input, r)) {
            woken_ = false;
            return r;
        }
        if (timeoutMs == 0) return r;
        if (events_.empty() && timeoutMs < 0) throw std::logic_error("the spooler waits for ever with nothing to come");
        // With a 500 ms timeout and an event 200 ms away, the clock jumps to 200, the event runs,
        // and if nothing is ready the search goes on towards 500. An event exactly at the limit
        // still runs. A negative timeout has no limit, so until is not used for it.
        if (!events_.empty() && (timeoutMs < 0 || events_.begin()->first <= until)) {
            now_ = std::max(now_, events_.begin()->first);
            continue;
        }
        now_ = until;
        return r;
    }
}

// A fixed time, independent of the simulated clock, keeps whatever is built from it the same in
// each run. tm_mon counts from 0, so 11 is December.
std::tm MemorySpoolSystem::localTime() {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 23;
    when.tm_hour = 14;
    when.tm_min = 25;
    when.tm_sec = 1;
    return when;
}

}  // namespace draftpen::test
