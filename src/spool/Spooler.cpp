/*
 * Reads jobs from the pipe, has each drawn as a PDF unless raw bytes are asked for, and feeds them
 * to the print command one at a time. A job moves from current_ while its bytes come, to queue_
 * once its writers have closed, to printing_ while it is drawn and printed. One that cannot be
 * printed goes to keep, and to lose when keeping fails too. The loop in run() drives all of this
 * in one thread; only the drawing runs beside it, and its results are taken up after drawingDone
 * reports the end. A stop first drains the pipe and gives a running command a grace.
 */
#include "spool/Spooler.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

#include "model/CheckDate.hpp"
#include "platform/Platform.hpp"
#include "render/PaperBackend.hpp"

namespace draftpen {

namespace {

// What the system said of a refused step, in its own words, as the
// spooler's log says it.
std::string systemsWords(const Failure& failure) { return std::strerror(failure.error); }

constexpr const char* port = parallelPortName;
constexpr std::chrono::milliseconds recheck{100};

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string jobName(const SpoolJob& job) {
    return "job " + std::to_string(job.number) + " (" + std::to_string(job.size) + " bytes)";
}

}  // namespace

// Writes one line to the log, or to standard error when none is open. After a failed write the log
// is closed for the rest of the run: this line and later ones go to standard error, and commands
// started later are handed -1 as their log.
void Spooler::say(std::string_view text) {
    std::string line = "draftpen spool: ";
    line.append(text).append("\n");
    if (log_ >= 0) {
        // One write, so a line never mixes with the command's output there.
        if (writeAll(system_.files(), log_, line)) return;
        const std::string why = std::strerror(errno);
        closeLog();
        io_.error("draftpen spool: cannot write the log " + request_.log + ": " + why +
                  "; its lines go to standard error from here\n");
    }
    io_.error(line);
}

bool Spooler::openLog() {
    if (request_.log.empty()) return true;
    log_ = system_.files().open(request_.log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (log_ >= 0) return true;
    // log_ is negative here, so this goes to standard error.
    say("cannot open the log " + request_.log + ": " + std::strerror(errno));
    return false;
}

void Spooler::closeLog() {
    if (log_ >= 0) system_.files().close(log_);
    log_ = -1;
}

LocalTime Spooler::when() { return system_.localTime(); }

Spooler::~Spooler() {
    closePort();
    closeLog();
}

// Makes the pipe where nothing stands at the port's name, then opens it, locks it, and only then
// opens the reader that jobs come through. A plain file or other entry is left untouched and
// refused. The look is repeated, three times at most, when someone else makes the entry between
// the look and makePort. madePipe_ is set as soon as the pipe exists, so that run() can remove it
// if a later step fails.
bool Spooler::openPort() {
    for (int look = 0; look < 3; ++look) {
        const Result<SpoolSystem::PortLook> there = system_.lookAtPort(port);
        if (!there) {
            say(std::string("cannot look at ") + port + ": " + systemsWords(there.error()));
            return false;
        }
        const auto [entry, size] = *there;
        // A plain file is what the program printed to while no spooler ran:
        // its checks are still to be printed.
        if (entry == SpoolSystem::Entry::file && size == 0) {
            say(std::string(port) + " is an empty file; remove it, the spooler makes the pipe");
            return false;
        }
        if (entry == SpoolSystem::Entry::file) {
            say(std::string(port) + " is a file of " + plural(size, "byte", "bytes") +
                ", printed to while no spooler ran; print it with draftpen page " + port +
                " --pdf FILE, then remove it");
            return false;
        }
        if (entry == SpoolSystem::Entry::other) {
            say(std::string(port) + " exists and is not a named pipe; move it away first, the spooler makes the pipe");
            return false;
        }
        if (entry == SpoolSystem::Entry::nothing) {
            const Result<void> made = system_.makePort(port);
            if (!made && made.error().error == EEXIST) continue;  // made by someone else meanwhile: look again
            if (!made) {
                say(std::string("cannot make the pipe ") + port + ": " + systemsWords(made.error()));
                return false;
            }
            madePipe_ = true;
        }
        if (const Result<void> opened = system_.openPort(port); !opened) {
            say(std::string("cannot open ") + port + ": " + systemsWords(opened.error()));
            return false;
        }
        if (const Result<void> locked = system_.lockPort(); !locked) {
            if (locked.error().error == EWOULDBLOCK) {
                say(std::string(port) + " is served by another spooler; stop that one first");
                // With madePipe_ still set, run() would go on to remove the pipe the other spooler
                // is serving.
                madePipe_ = false;  // the other one serves it now
            } else {
                say(std::string("cannot lock ") + port + ": " + systemsWords(locked.error()));
            }
            return false;
        }
        if (const Result<void> reader = system_.reopenPort(port); !reader) {
            say(std::string("cannot open ") + port + ": " + systemsWords(reader.error()));
            return false;
        }
        reading_ = true;
        return true;
    }
    say(std::string("cannot make the pipe ") + port + ": it keeps appearing and vanishing");
    return false;
}

// A second call does nothing; the destructor relies on that after run() has closed the port.
void Spooler::closePort() {
    if (reading_) system_.closeReader();
    reading_ = false;
    readPending_ = false;
}

// Reads until the pipe is empty, its writers have closed it, or 16 reads are done. With a buffer
// of 65536 bytes one call takes at most 1 MiB. After that readPending_ makes pollTimeout return 0,
// so reading goes on in the next round, once the command and the deadlines have had their turn.
void Spooler::readPort() {
    readPending_ = false;
    char buf[65536];
    // A bounded number of reads, so a fast writer cannot keep the loop here.
    for (int reads = 0; reads < 16; ++reads) {
        const Result<std::size_t> n = system_.readPort(buf, sizeof buf);
        if (n && *n > 0) {
            take(std::string_view(buf, *n));
        } else if (n) {
            endOfJob();  // every writer has closed the pipe: the job is whole
            return;
        } else if (n.error().error == EAGAIN) {
            // A writer has the pipe open but nothing is in it now; the job goes on in a later
            // round.
            return;
        } else {
            say(std::string("cannot read ") + port + ": " + systemsWords(n.error()));
            failed_ = true;
            // A pipe that cannot be read has nothing to drain, so cutShort follows at once instead
            // of after drainTime.
            beginStop();
            cutShort();
            return;
        }
    }
    readPending_ = true;
}

// Adds bytes to the job under way, or begins one with the next number. They are held in memory up
// to sizeLimit, written to the kept file once the job streams, or dropped, though still counted,
// when it is lost. With a limit of 100, chunks of 60 and 40 are held; one more byte makes 101 and
// sends the job to a file.
void Spooler::take(std::string_view bytes) {
    if (!current_) {
        current_.emplace();
        current_->number = ++jobs_;
    }
    SpoolJob& job = *current_;
    job.size += bytes.size();
    job.lastBytes = system_.now();
    if (job.file < 0 && !job.lost) {
        if (job.size <= request_.sizeLimit) {
            try {
                job.bytes.append(bytes);
                return;
            } catch (const std::bad_alloc&) {
                // A failed append leaves job.bytes as it was, so stream writes just the earlier
                // chunks.
                stream(job, "it is more than the memory can hold");
            }
        } else {
            stream(job, "it is larger than the size limit of " + plural(request_.sizeLimit, "byte", "bytes"));
        }
    }
    // Also reached right after stream, which wrote the bytes held before this chunk but not the
    // chunk itself.
    if (job.file >= 0 && !writeAll(system_.files(), job.file, bytes)) {
        // Taken before close and unlink, which may change errno.
        const std::string why = std::strerror(errno);
        system_.files().close(job.file);
        system_.files().unlink(job.fileName);
        job.file = -1;
        lose(job, "was not printed: " + job.tooLarge, why);
    }
}

// From here on the job's bytes go to its kept file as they come.
void Spooler::stream(SpoolJob& job, std::string why) {
    job.tooLarge = std::move(why);
    FileSystem& fs = system_.files();
    const Result<int> file = createKeptFile(fs, port, when(), job.fileName);
    if (!file || !writeAll(fs, *file, job.bytes)) {
        const std::string whyNot = file ? std::strerror(errno) : file.error().reason;
        if (file) {
            fs.close(*file);
            fs.unlink(job.fileName);
        }
        job.file = -1;
        // This marks the job lost, so take drops the rest of its bytes instead of trying another
        // file.
        lose(job, "was not printed: " + job.tooLarge, whyNot);
    } else {
        job.file = *file;
        say("job " + std::to_string(job.number) + " is not printed: " + job.tooLarge + "; its printer bytes go to " +
            job.fileName);
    }
    // The swap gives the memory back, which clear() need not do; the string may hold up to
    // sizeLimit bytes.
    std::string().swap(job.bytes);
}

// Finishes the job whose writers have all closed and readies the port for the next. A writer that
// opened and closed without a byte leaves current_ empty, so no job comes of it.
void Spooler::endOfJob() {
    // The next reader first, so a writer that comes meanwhile is seen.
    if (!stopping_) {
        if (const Result<void> reader = system_.reopenPort(port); !reader) {
            say(std::string("cannot open ") + port + " again: " + systemsWords(reader.error()));
            failed_ = true;
        }
    }
    if (current_) {
        SpoolJob job = std::move(*current_);
        current_.reset();
        // Its writer waits for its ticket to go before it writes again.
        if (const Result<std::string> ticket = system_.takeTicket(port); !ticket)
            say("cannot take the ticket beside " + std::string(port) + ": " + systemsWords(ticket.error()));
        else if (!ticket->empty())
            job.ticket = readTicket(*ticket);
        complete(std::move(job));
    }
    // In a stop this close ends the drain, and run() no longer waits on the port. Otherwise a
    // reader that could not be reopened begins the stop.
    if (stopping_)
        closePort();
    else if (failed_)
        beginStop();
}

// Settles a job read whole: a lost one is only journalled, a streamed one has its file closed and
// is not queued, a held one joins the queue. closeKeptFile removes the file when it fails, so that
// case is a loss as well.
void Spooler::complete(SpoolJob job) {
    if (job.lost) {
        journal(job, CheckStatus::refused, "lost, as it could not be kept");  // said when it was lost
        return;
    }
    if (job.file >= 0) {
        if (const Result<void> closed = closeKeptFile(system_.files(), job.file, job.fileName); closed) {
            say(jobName(job) + " was not printed: " + job.tooLarge + "; its printer bytes are kept in " + job.fileName);
            journal(job, CheckStatus::refused, "kept in " + job.fileName);
        } else {
            lose(job, "was not printed: " + job.tooLarge, closed.error().reason);
            journal(job, CheckStatus::refused, "lost, as it could not be kept");
        }
        return;
    }
    // Asked before the push, as afterwards the queue would never be empty.
    const bool waits = process_.running() || !queue_.empty();
    queue_.push_back(std::move(job));
    if (waits && !stopping_) say(jobName(queue_.back()) + " waits for the command");
}

// Ends a job whose writer has not closed yet. What came of it is kept, not printed, so the command
// is not given part of a job. Its ticket is taken only in endOfJob, so no journal line is written
// for it here.
void Spooler::cutShort() {
    if (current_) {
        SpoolJob& job = *current_;
        const std::string what = "was cut short as the spooler stopped";
        if (job.file >= 0) {
            if (const Result<void> closed = closeKeptFile(system_.files(), job.file, job.fileName); closed)
                say(jobName(job) + " " + what + "; its printer bytes are kept in " + job.fileName);
            else
                lose(job, what, closed.error().reason);
        } else if (!job.lost) {
            keep(job, what);
        }
        current_.reset();
    }
    closePort();
}

// Takes the next job when neither a command nor a drawing is under way. The loop comes round again
// when a job dropped out at once, because its command or its drawing could not start, so that one
// does not hold up those behind it.
void Spooler::startNext() {
    while (!process_.running() && !drawing_ && !queue_.empty()) {
        printing_ = std::move(queue_.front());
        queue_.pop_front();
        if (request_.raw) {
            startCommand(printing_->bytes);
            continue;
        }
        // Drawn beside the loop (the first also loads the renderer), so the
        // pipe is read, and the jobs written meanwhile told apart, all along.
        drawing_ = true;
        const PaperHold& paper = paperHold_.emplace();
        drawError_.clear();
        const std::string& bytes = printing_->bytes;
        // The closure works by reference on the job's bytes, the hold, payload_ and drawError_
        // while the loop runs on. None of them may be changed or freed before drawingDone reports
        // the end.
        const Result<void> started = system_.startDrawing([this, &bytes, &paper] {
            Result<std::string> pdf = paper ? paper->renderPdf(bytes, request_.options, {}) : fail(paper.failure());
            if (pdf) {
                payload_ = std::move(*pdf);
            } else {
                drawError_ = pdf.error().reason;
                // finishDrawing knows a failure by a non-empty drawError_, so one without a reason
                // is given some words.
                if (drawError_.empty()) drawError_ = "it could not be drawn";
            }
        });
        if (!started) {
            drawing_ = false;
            paperHold_.reset();
            keep(*printing_, std::string("could not be made a PDF: ") + systemsWords(started.error()));
            printing_.reset();
        }
    }
}

// Takes over what the drawing left, once it has ended. In a stop even a finished PDF is dropped
// and the printer bytes are kept, since no command is started any more.
void Spooler::finishDrawing() {
    drawing_ = false;
    paperHold_.reset();
    if (!drawError_.empty() || stopping_) {
        keep(*printing_, stopping_ && drawError_.empty() ? "was not printed as the spooler stopped"
                                                         : "could not be made a PDF: " + drawError_);
        printing_.reset();
        std::string().swap(payload_);
        return;
    }
    startCommand(payload_);
}

// `input` is a view of printing_->bytes or of payload_, and the process writes from it as the pipe
// has room, so neither may change until finishCommand. When the command does not start, the job is
// kept and printing_ emptied, which lets startNext go on to the next one.
void Spooler::startCommand(std::string_view input) {
    const std::string limit = "the command ran longer than the time limit of " +
                              plural(static_cast<std::uint64_t>(request_.timeLimit), "second", "seconds") +
                              " and was ended";
    const auto deadline = system_.now() + std::chrono::seconds(request_.timeLimit);
    const CommandStart command{request_.command, jobEnvironment(request_, printing_->number), log_};
    if (const std::optional<std::string> why = process_.start(command, input, deadline, limit)) {
        keep(*printing_, "was not printed: " + *why);
        printing_.reset();
        std::string().swap(payload_);
    }
}

// A writer that keeps the pipe open says nothing of itself; every job
// written meanwhile runs into its job, so the log says so once.
void Spooler::sayWritersSilence(SpoolClock::time_point now) {
    if (!current_ || current_->silenceSaid || now - current_->lastBytes < DeviceWait::silence) return;
    // This also takes the silence out of pollTimeout; left in, its time would lie in the past and
    // the loop would turn without waiting.
    current_->silenceSaid = true;
    say("job " + std::to_string(current_->number) + " (" + plural(current_->size, "byte", "bytes") +
        " so far) has had nothing for " + std::to_string(DeviceWait::silence.count() / 1000) +
        " seconds from a writer that keeps " + port +
        " open; it ends, with whatever else is written meanwhile, when that writer closes");
}

// Runs once update has reported the run over. The outcome is read before reset clears the process
// for the next run, and printing_ is emptied last so that startNext can take another job in the
// same round.
void Spooler::finishCommand() {
    if (const std::optional<std::string> failure = process_.outcome())
        keep(*printing_, "was not printed: " + *failure);
    else {
        say(jobName(*printing_) + " taken by the command");
        journal(*printing_, CheckStatus::printed, "");
    }
    process_.reset();
    printing_.reset();
    std::string().swap(payload_);
}

// Begins the stop and returns; run() goes on until the port, the command and the drawing are done.
// Only the first call counts, so a second signal does not push the deadlines back. A pipe made
// here loses its name first, which turns new writers away, while one already writing has drainTime
// to finish.
void Spooler::beginStop() {
    if (stopping_) return;
    stopping_ = true;
    closeToNewWriters();
    const auto now = system_.now();
    drainUntil_ = now + drainTime;
    readPending_ = reading_;  // what the pipe holds is read at once
    if (process_.running()) {
        const std::string grace = plural(static_cast<std::uint64_t>(stopGrace.count()), "second", "seconds");
        // This can only bring the end nearer: a command with 3 seconds of its time limit left gets
        // those 3, not the 5 of stopGrace.
        process_.endBy(now + stopGrace,
                       "the command had not finished " + grace + " after the spooler was told to stop and was ended");
        say("stopping; the command has " + grace + " to finish " + jobName(*printing_));
    }
}

// Takes the pipe's name away, while a writer that has it open can still finish. A pipe that stood
// there before this run is left in place. One of three results is noted for closingLine: removed,
// replaced or not removable; only the last makes the exit status 1.
void Spooler::closeToNewWriters() {
    if (!madePipe_) return;
    // Only the pipe made here, not one someone has put in its place.
    if (!system_.portIsMade(port)) {
        replaced_ = true;
    } else if (const Result<void> gone = system_.removePort(port); gone) {
        removed_ = true;
    } else {
        removeError_ = systemsWords(gone.error());
        failed_ = true;
    }
}

// Every job kept is one not printed: a check's journal says so.
void Spooler::keep(const SpoolJob& job, const std::string& what) {
    if (const Result<std::string> kept = keepBytes(system_.files(), port, when(), job.bytes)) {
        say(jobName(job) + " " + what + "; its printer bytes are kept in " + *kept);
        journal(job, CheckStatus::refused, "kept in " + *kept);
    } else {
        lose(job, what, kept.error().reason);
        journal(job, CheckStatus::refused, "lost, as it could not be kept");
    }
}

// Adds the check's line to the journal its ticket names. Without a disk for journals, a ticket, or
// either a journal or an entry in it, there is nothing to add and nothing is said.
void Spooler::journal(const SpoolJob& job, CheckStatus status, const std::string& detail) {
    if (!journals_ || !job.ticket || job.ticket->journal.empty() || job.ticket->entry.empty()) return;
    const JobTicket& ticket = *job.ticket;
    const std::string check = "check " + (ticket.checkNumber.empty() ? std::string("?") : ticket.checkNumber);
    // The ticket carries a bare line, so the header is put before it to make a journal readJournal
    // can parse. Anything but exactly one entry is refused, so a damaged ticket adds nothing.
    const JournalRead read = readJournal(journalHeader() + ticket.entry);
    if (!read.error.empty() || read.entries.size() != 1) {
        say(jobName(job) + ": the journal line its ticket carries cannot be read; " + check + " is not journalled");
        return;
    }
    JournalEntry e = read.entries.front();
    // Only the time, the status and its detail are set here; the other fields stay as the ticket
    // gave them.
    e.printedAt = isoTimestamp(when());
    e.status = status;
    e.statusDetail = detail;
    if (const Result<void> added = journals_->appendLines(ticket.journal, journalLine(e), journalHeader()); !added)
        say(jobName(job) + ": " + check + " could not be journalled in " + ticket.journal + ": " +
            added.error().reason);
}

// Says and counts a loss, which makes the exit status 1. A job still being read is also marked,
// for take to drop its later bytes. No journal line is written here: the callers do that, and for
// a job still being read it waits until complete, when the ticket is known.
void Spooler::lose(const SpoolJob& job, const std::string& what, const std::string& why) {
    say(jobName(job) + " " + what + "; its printer bytes could not be kept (" + why + "): the job is lost");
    ++lost_;
    if (current_ && current_->number == job.number) current_->lost = true;
}

// Milliseconds the loop may wait: 0 when something is due or the pipe is to be read on, -1 when no
// time is set and only an event can wake it, otherwise the time to the nearest deadline.
int Spooler::pollTimeout(SpoolClock::time_point now) const {
    if (readPending_) return 0;
    std::optional<SpoolClock::time_point> next = process_.nextDeadline(now);
    auto sooner = [&](SpoolClock::time_point t) {
        if (!next || t < *next) next = t;
    };
    if (stopping_ && reading_) sooner(drainUntil_);
    if (current_ && !current_->silenceSaid) sooner(current_->lastBytes + DeviceWait::silence);
    // A writer's close can go unreported to a reader opened after that
    // writer's open: a job under way is looked at again now and then.
    if (current_ && reading_) sooner(now + recheck);
    if (!next) return -1;
    if (*next <= now) return 0;
    // Rounded up, so 0.4 ms left gives 1; a 0 would keep the loop turning until the moment came.
    // The cap of 60000 just means an earlier look, as the time is worked out anew each round.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    return static_cast<int>(std::min<long long>(ms, 60000));
}

// The last line is reached only after removePort failed, so removeError_ holds the reason by then.
std::string Spooler::closingLine() const {
    if (!madePipe_) return "stopped";
    if (removed_) return std::string("stopped; the pipe ") + port + " is removed";
    if (replaced_)
        return std::string("stopped; ") + port + " is no longer the pipe this spooler made and is left as it is";
    return std::string("stopped; the pipe ") + port + " could not be removed: " + removeError_;
}

// Returns 1 when the set-up failed, a job was lost or the spooler met an error of its own,
// otherwise 0; jobs that were merely kept do not change it. The log is opened first so that later
// refusals land in it, and the signals are watched before the pipe is made, so that a stop coming
// after that still leads to its removal.
int Spooler::run() {
    if (!openLog()) return 1;
    if (const Result<void> watching = system_.watchSignals(); !watching) {
        say(std::string("cannot set up: ") + systemsWords(watching.error()));
        return 1;
    }
    if (!openPort()) {
        if (madePipe_) closeToNewWriters();
        return 1;
    }
    say(std::string("each job written to ") + port + " goes to: " + request_.command +
        (request_.raw ? " (raw)" : " (PDF)"));
    if (!request_.notice.empty()) say(request_.notice);
    // The queue is not asked about: in a stop its jobs are kept after the loop, not printed.
    while (!stopping_ || reading_ || process_.running() || drawing_) {
        // Asked before the wait as well as after it, so a stop that came during the last round is
        // not slept on.
        if (system_.stopRequested()) beginStop();
        const bool writing = process_.writing();
        const Result<SpoolReady> woken = system_.wait(reading_, writing, pollTimeout(system_.now()));
        if (!woken) {
            say(std::string("cannot wait for jobs: ") + systemsWords(woken.error()));
            failed_ = true;
            beginStop();
            cutShort();
            // Without a wait nothing under way can be followed, so the command is killed and the
            // drawing ended before its hold is let go. printing_ stays set, and its job is kept
            // below the loop.
            process_.abandon();
            if (drawing_) system_.drawingDone(true);
            drawing_ = false;
            paperHold_.reset();
            break;
        }
        const SpoolReady ready = *woken;
        if (system_.stopRequested()) beginStop();
        // A job under way is read for even when the port was not reported ready; this is the
        // second look that pollTimeout wakes for.
        if (reading_ && (ready.port || readPending_ || current_)) readPort();
        if (writing && ready.input) process_.writeInput();
        const auto now = system_.now();
        // Comes after the read, so bytes already in the pipe get a last chance before the job is
        // cut short.
        if (stopping_ && reading_ && now >= drainUntil_) cutShort();
        sayWritersSilence(now);
        if (drawing_ && system_.drawingDone(false)) finishDrawing();
        // Before startNext, so that the next job can start in the round the last command ended.
        if (process_.update(now)) finishCommand();
        if (!stopping_) startNext();
    }
    // Before the queue, which keeps the log in the order the jobs came.
    if (printing_) keep(*printing_, "was not printed as the spooler stopped");  // only after an error of its own
    for (const SpoolJob& job : queue_) keep(job, "was not printed as the spooler stopped");
    queue_.clear();
    if (lost_ > 0) say(plural(static_cast<std::uint64_t>(lost_), "job is", "jobs are") + " lost");
    say(closingLine());
    return lost_ > 0 || failed_ ? 1 : 0;
}

}  // namespace draftpen
