/*
 * Reads print jobs from a named pipe and feeds them to a print command, one at a time, from a
 * single poll loop. Bytes go from readPort through take into current_; when the last writer
 * closes, endOfJob queues the job, startNext starts the command on it and finishCommand reports
 * the result. A job that is not printed is kept in a file, or counted as lost when that fails.
 * Signals only set a flag and wake the loop; beginStop then gives the pipe and the command a
 * limited time to finish.
 */
#include "commands/Spooler.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "render/PaperRender.hpp"

namespace draftpen {

namespace {

// A relative name: the pipe is the one in the directory the spooler runs in.
constexpr const char* port = "LPT1";
constexpr std::chrono::milliseconds recheck{100};

// The write end of the pipe that the signals wake the loop through.
int wakeFd = -1;
volatile sig_atomic_t stopRequested = 0;

// Can interrupt the loop at any point, so it does no more than set a flag and write a byte.
// SIGCHLD just wakes the loop; SIGINT and SIGTERM also ask for a stop. The result of write is
// ignored: when the pipe is full, the bytes already in it wake the loop.
extern "C" void onSignal(int sig) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    if (sig != SIGCHLD) stopRequested = 1;
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &b, 1);
    errno = saved;
}

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string jobName(const SpoolJob& job) {
    return "job " + std::to_string(job.number) + " (" + std::to_string(job.size) + " bytes)";
}

// Device and inode together identify a file, whatever name leads to it.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

void spoolSay(std::string_view text) {
    std::string line = "draftpen spool: ";
    line.append(text).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

Spooler::~Spooler() {
    closePort();
    if (lock_ >= 0) ::close(lock_);
    for (const int fd : wake_)
        if (fd >= 0) ::close(fd);
}

bool Spooler::setUpSignals() {
    // Non-blocking at both ends: the handler must not hang on a full pipe, and run reads the other
    // end until it is empty.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        spoolSay(std::string("cannot set up: ") + std::strerror(errno));
        return false;
    }
    // Set before the handlers are installed, so the first signal already has a pipe to write to.
    wakeFd = wake_[1];
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGCHLD}) ::sigaction(s, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // A file-size limit makes a kept file fail to write, said, not a crash.
    ::signal(SIGXFSZ, SIG_IGN);
    return true;
}

bool Spooler::openPort() {
    // Looks again when the name appears between lstat and mkfifo, three times at most. An existing
    // pipe is used as it is, but only one made here sets madePipe_ and is removed at the end.
    for (int look = 0; look < 3; ++look) {
        struct stat st {};
        if (::lstat(port, &st) == 0) {
            if (!S_ISFIFO(st.st_mode)) {
                spoolSay(std::string(port) + " exists and is not a named pipe; move it away first, the spooler makes the pipe");
                return false;
            }
        } else if (errno != ENOENT) {
            spoolSay(std::string("cannot look at ") + port + ": " + std::strerror(errno));
            return false;
        } else if (::mkfifo(port, 0666) == 0 && ::lstat(port, &made_) == 0) {
            // made_ now holds the identity that closeToNewWriters compares before it unlinks the
            // name.
            madePipe_ = true;
        } else if (errno == EEXIST) {
            continue;  // made by someone else meanwhile: look again
        } else {
            spoolSay(std::string("cannot make the pipe ") + port + ": " + std::strerror(errno));
            return false;
        }
        // The lock is on the pipe itself: it needs no file of its own, works
        // where the directory is not writable, and goes with the pipe.
        lock_ = ::open(port, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        // The name may lead elsewhere since the lstat, so the type is checked again on the open
        // descriptor. served_ is what openAgain compares with later.
        if (lock_ < 0 || ::fstat(lock_, &served_) != 0 || !S_ISFIFO(served_.st_mode)) {
            spoolSay(std::string("cannot open ") + port + ": " + std::strerror(lock_ < 0 ? errno : ENXIO));
            return false;
        }
        if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                spoolSay(std::string(port) + " is served by another spooler; stop that one first");
                madePipe_ = false;  // the other one serves it now
            } else {
                spoolSay(std::string("cannot lock ") + port + ": " + std::strerror(errno));
            }
            return false;
        }
        // Jobs are read through a descriptor of their own; lock_ stays open for the whole run, as
        // closing it would give up the lock.
        fifo_ = openAgain();
        if (fifo_ < 0) {
            spoolSay(std::string("cannot open ") + port + ": " + std::strerror(errno));
            return false;
        }
        return true;
    }
    spoolSay(std::string("cannot make the pipe ") + port + ": it keeps appearing and vanishing");
    return false;
}

// A new reader of the pipe served, wherever it now is: the pipe reports a
// writer's close to a reader only once, so each job is read through a fresh one.
int Spooler::openAgain() const {
    // Opening through /proc reaches the same pipe even after its name was removed or reused, and
    // makes a fresh reader, which dup would not. The name is the fallback, and is accepted only
    // when it still leads to the pipe served.
    const std::string self = "/proc/self/fd/" + std::to_string(lock_);
    int fd = ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) return fd;
    fd = ::open(port, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !sameFile(st, served_))) {
        ::close(fd);
        errno = ENOENT;  // the name no longer leads to the pipe served
        return -1;
    }
    return fd;
}

void Spooler::closePort() {
    if (fifo_ >= 0) ::close(fifo_);
    fifo_ = -1;
    readPending_ = false;
}

void Spooler::readPort() {
    readPending_ = false;
    char buf[65536];
    // A bounded number of reads, so a fast writer cannot keep the loop here.
    for (int reads = 0; reads < 16; ++reads) {
        // Up to 16 reads of 65536 bytes, so at most 1 MiB is taken before the loop sees to the
        // command and the deadlines.
        const ssize_t n = ::read(fifo_, buf, sizeof buf);
        if (n > 0) {
            take(std::string_view(buf, static_cast<std::size_t>(n)));
        } else if (n == 0) {
            endOfJob();  // every writer has closed the pipe: the job is whole
            return;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        } else if (errno != EINTR) {
            spoolSay(std::string("cannot read ") + port + ": " + std::strerror(errno));
            // The port cannot be used any more: the stop begins, and cutShort keeps what came of
            // the current job and closes the port without draining it.
            failed_ = true;
            beginStop();
            cutShort();
            return;
        }
    }
    // The reads ran out before the pipe did, so pollTimeout returns 0 and run comes straight back
    // here.
    readPending_ = true;
}

void Spooler::take(std::string_view bytes) {
    // A job begins with its first bytes, so a writer that opens and closes without writing makes
    // none.
    if (!current_) {
        current_.emplace();
        current_->number = ++jobs_;
    }
    SpoolJob& job = *current_;
    job.size += bytes.size();
    if (job.file < 0 && !job.lost) {
        // Compared with the new piece counted in: under a limit of 1000, 900 bytes held and 100
        // more stay in memory, while 101 more turn the job into a streamed one.
        if (job.size <= request_.sizeLimit) {
            try {
                // An append that throws leaves the held bytes unchanged, so stream can still write
                // them out and the new piece follows below.
                job.bytes.append(bytes);
                return;
            } catch (const std::bad_alloc&) {
                stream(job, "it is more than the memory can hold");
            }
        } else {
            stream(job, "it is larger than the size limit of " + plural(request_.sizeLimit, "byte", "bytes"));
        }
    }
    // Also reached by the piece that made the job a streamed one; stream wrote just the bytes held
    // before it.
    if (job.file >= 0 && !writeAll(job.file, bytes)) {
        const std::string why = std::strerror(errno);
        ::close(job.file);
        ::unlink(job.fileName.c_str());
        job.file = -1;
        lose(job, "was not printed: " + job.tooLarge, why);
    }
}

// From here on the job's bytes go to its kept file as they come.
void Spooler::stream(SpoolJob& job, std::string why) {
    job.tooLarge = std::move(why);
    std::string whyNot;
    job.file = createKeptFile(port, job.fileName, whyNot);
    // The held bytes go first, which keeps the file in the order of the job.
    if (job.file < 0 || !writeAll(job.file, job.bytes)) {
        if (job.file >= 0) {
            whyNot = std::strerror(errno);
            ::close(job.file);
            ::unlink(job.fileName.c_str());
            job.file = -1;
        }
        lose(job, "was not printed: " + job.tooLarge, whyNot);
    } else {
        spoolSay("job " + std::to_string(job.number) + " is not printed: " + job.tooLarge + "; its printer bytes go to " +
                 job.fileName);
    }
    // Swapping with an empty string gives the memory back, which clear need not do.
    std::string().swap(job.bytes);
}

void Spooler::endOfJob() {
    // The next reader first, so a writer that comes meanwhile is seen.
    if (!stopping_) {
        // If this fails, the old reader stays in place and the stop begun below reads it to its
        // end.
        const int fd = openAgain();
        if (fd < 0) {
            spoolSay(std::string("cannot open ") + port + " again: " + std::strerror(errno));
            failed_ = true;
        } else {
            ::close(fifo_);
            fifo_ = fd;
        }
    }
    if (current_) {
        SpoolJob job = std::move(*current_);
        current_.reset();
        complete(std::move(job));
    }
    // While stopping, the first end of input closes the port, whether or not a job was under way.
    if (stopping_) closePort();
    else if (failed_) beginStop();
}

void Spooler::complete(SpoolJob job) {
    if (job.lost) return;  // said when it was lost
    if (job.file >= 0) {
        std::string why;
        if (closeKeptFile(job.file, job.fileName, why))
            spoolSay(jobName(job) + " was not printed: " + job.tooLarge + "; its printer bytes are kept in " + job.fileName);
        else
            lose(job, "was not printed: " + job.tooLarge, why);
        return;
    }
    // Taken before the push, or the job would count itself as one to wait for.
    const bool waits = process_.running() || !queue_.empty();
    queue_.push_back(std::move(job));
    if (waits && !stopping_) spoolSay(jobName(queue_.back()) + " waits for the command");
}

// Ends a job whose writer has not closed the pipe. What came of it is kept or reported lost, never
// queued, as it may be incomplete.
void Spooler::cutShort() {
    if (current_) {
        SpoolJob& job = *current_;
        const std::string what = "was cut short as the spooler stopped";
        if (job.file >= 0) {
            std::string why;
            if (closeKeptFile(job.file, job.fileName, why))
                spoolSay(jobName(job) + " " + what + "; its printer bytes are kept in " + job.fileName);
            else
                lose(job, what, why);
        } else if (!job.lost) {
            keep(job, what);
        }
        current_.reset();
    }
    closePort();
}

void Spooler::startNext() {
    // A loop, because a job that cannot be rendered or started is kept and the next one gets its
    // turn at once.
    while (!process_.running() && !queue_.empty()) {
        printing_ = std::move(queue_.front());
        queue_.pop_front();
        // The process holds only a view of its input, so printing_ and payload_ must stay
        // untouched until the run is over.
        std::string_view input = printing_->bytes;
        if (!request_.raw) {
            try {
                payload_ = renderPdf(printing_->bytes, request_.options);
            } catch (const std::exception& e) {
                keep(*printing_, std::string("could not be made a PDF: ") + e.what());
                printing_.reset();
                continue;
            }
            input = payload_;
        }
        const std::string limit = "the command ran longer than the time limit of " +
                                  plural(static_cast<std::uint64_t>(request_.timeLimit), "second", "seconds") +
                                  " and was ended";
        // Counted from here, so the time spent making the PDF is not charged to the command.
        const auto deadline = SpoolClock::now() + std::chrono::seconds(request_.timeLimit);
        if (const std::optional<std::string> why = process_.start(request_.command, input, deadline, limit)) {
            keep(*printing_, "was not printed: " + *why);
            printing_.reset();
            std::string().swap(payload_);
        }
    }
}

void Spooler::finishCommand() {
    if (const std::optional<std::string> failure = process_.outcome())
        keep(*printing_, "was not printed: " + *failure);
    else
        spoolSay(jobName(*printing_) + " taken by the command");
    // Comes after outcome, whose answer it clears, and before the bytes its input pointed to are
    // released.
    process_.reset();
    printing_.reset();
    std::string().swap(payload_);
}

void Spooler::beginStop() {
    // run calls this on each turn once stopRequested is set, and a second pass would push the
    // deadlines back.
    if (stopping_) return;
    stopping_ = true;
    // With the name gone no new writer can open the pipe by it, while one that has it open can
    // still finish its job.
    closeToNewWriters();
    const auto now = SpoolClock::now();
    drainUntil_ = now + drainTime;
    // Makes run call readPort without a poll event; on an idle pipe with no writer the read
    // returns 0 and endOfJob closes the port.
    readPending_ = fifo_ >= 0;  // what the pipe holds is read at once
    if (process_.running()) {
        const std::string grace = plural(static_cast<std::uint64_t>(stopGrace.count()), "second", "seconds");
        // endBy can only bring the end nearer, so a time limit that runs out sooner still holds.
        process_.endBy(now + stopGrace,
                       "the command had not finished " + grace + " after the spooler was told to stop and was ended");
        spoolSay("stopping; the command has " + grace + " to finish " + jobName(*printing_));
    }
}

void Spooler::closeToNewWriters() {
    if (!madePipe_) return;
    // Only the pipe made here, not one someone has put in its place.
    struct stat now {};
    // A name that is gone counts as replaced too: either way there is nothing of this spooler's to
    // remove.
    if (::lstat(port, &now) != 0 || !sameFile(now, made_)) {
        replaced_ = true;
    } else if (::unlink(port) == 0) {
        removed_ = true;
    } else {
        removeError_ = std::strerror(errno);
        failed_ = true;
    }
}

void Spooler::keep(const SpoolJob& job, const std::string& what) {
    std::string why;
    if (const std::optional<std::string> kept = keepBytes(port, job.bytes, why))
        spoolSay(jobName(job) + " " + what + "; its printer bytes are kept in " + *kept);
    else
        lose(job, what, why);
}

void Spooler::lose(const SpoolJob& job, const std::string& what, const std::string& why) {
    spoolSay(jobName(job) + " " + what + "; its printer bytes could not be kept (" + why + "): the job is lost");
    ++lost_;
    // Matches only a job still being read: take then drops the rest of its bytes, and complete
    // says nothing more about it.
    if (current_ && current_->number == job.number) current_->lost = true;
}

// Milliseconds until the nearest deadline, 0 to come back at once, or -1 to sleep until a
// descriptor or a signal wakes the loop.
int Spooler::pollTimeout(SpoolClock::time_point now) const {
    if (readPending_) return 0;
    std::optional<SpoolClock::time_point> next = process_.nextDeadline(now);
    auto sooner = [&](SpoolClock::time_point t) {
        if (!next || t < *next) next = t;
    };
    if (stopping_ && fifo_ >= 0) sooner(drainUntil_);
    // A writer's close can go unreported to a reader opened after that
    // writer's open: a job under way is looked at again now and then.
    if (current_ && fifo_ >= 0) sooner(now + recheck);
    if (!next) return -1;
    if (*next <= now) return 0;
    // Rounded up: 0.4 ms cut down to 0 would make the loop spin until the deadline.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    // A deadline 300 s away is waited for in turns of 60000 ms, which also keeps the value within
    // an int.
    return static_cast<int>(std::min<long long>(ms, 60000));
}

std::string Spooler::closingLine() const {
    if (!madePipe_) return "stopped";
    if (removed_) return std::string("stopped; the pipe ") + port + " is removed";
    if (replaced_) return std::string("stopped; ") + port + " is no longer the pipe this spooler made and is left as it is";
    return std::string("stopped; the pipe ") + port + " could not be removed: " + removeError_;
}

int Spooler::run() {
    if (!setUpSignals()) return 1;
    if (!openPort()) {
        // Takes back a pipe made here that could not be served; openPort clears madePipe_ when
        // another spooler has it.
        if (madePipe_) closeToNewWriters();
        return 1;
    }
    spoolSay(std::string("each job written to ") + port + " goes to: " + request_.command + (request_.raw ? " (raw)" : " (PDF)"));
    // Ends once a stop has begun, the port is closed and no command is running; until then each of
    // these still needs its turn.
    while (!stopping_ || fifo_ >= 0 || process_.running()) {
        // A signal that comes between this check and poll is not missed, as its byte in the wake
        // pipe makes poll return.
        if (stopRequested) beginStop();
        pollfd fds[3] = {{wake_[0], POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLOUT, 0}};
        // Either descriptor may be -1, once the port is closed or the input all written; poll
        // skips negative ones.
        fds[1].fd = fifo_;
        fds[2].fd = process_.inputFd();
        const int ready = ::poll(fds, 3, pollTimeout(SpoolClock::now()));
        if (ready < 0 && errno != EINTR) {
            spoolSay(std::string("cannot wait for jobs: ") + std::strerror(errno));
            failed_ = true;
            beginStop();
            cutShort();
            process_.abandon();
            break;
        }
        if (ready > 0 && fds[0].revents != 0) {
            char drain[64];
            // Emptied fully, or poll would find the wake pipe readable on each turn and never
            // sleep.
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (stopRequested) beginStop();
        // Any event counts, not just POLLIN: a hang-up with no data left is how the end of a job
        // shows.
        if (fifo_ >= 0 && (fds[1].revents != 0 || readPending_ || current_)) readPort();
        if (fds[2].fd >= 0 && fds[2].revents != 0) process_.writeInput();
        const auto now = SpoolClock::now();
        if (stopping_ && fifo_ >= 0 && now >= drainUntil_) cutShort();
        // Before startNext, so the next job can start in the turn that finished the last one.
        if (process_.update(now)) finishCommand();
        if (!stopping_) startNext();
    }
    if (printing_) keep(*printing_, "was not printed as the spooler stopped");  // only after an error of its own
    // Jobs still queued when the stop began were not started, so their bytes go to files here.
    for (const SpoolJob& job : queue_) keep(job, "was not printed as the spooler stopped");
    queue_.clear();
    if (lost_ > 0) spoolSay(plural(static_cast<std::uint64_t>(lost_), "job is", "jobs are") + " lost");
    spoolSay(closingLine());
    // A job kept in a file does not by itself make the status 1; a lost job or a failure of the
    // spooler does.
    return lost_ > 0 || failed_ ? 1 : 0;
}

}  // namespace draftpen
