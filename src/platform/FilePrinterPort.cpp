#include "platform/FilePrinterPort.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace draftpen {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

void FilePrinterPort::close() {
    if (fd_ >= 0) fs_.close(fd_);
    fd_ = -1;
}

Result<void> FilePrinterPort::flush() {
    close();
    awaiting_ = placed_;
    spooled_ = false;
    placed_ = false;
    next_.reset();
    return {};
}

bool FilePrinterPort::isPipe() {
    struct stat st {};
    const int r = fd_ >= 0 ? fs_.fstat(fd_, &st) : fs_.stat(path_, &st);
    return r == 0 && S_ISFIFO(st.st_mode);
}

Unexpected FilePrinterPort::failed(int err) {
    std::string reason = path_ + ": " + errorReason(err);
    // A pipe without its reader is the spooler's, not running or gone:
    // said so, since the system's words name no device that is missing.
    if ((err == ENXIO || err == EPIPE) && isPipe())
        reason = (err == ENXIO ? "no spooler is reading " : "the spooler stopped reading ") + path_;
    close();       // the next output opens the port afresh
    dropTicket();  // nobody takes it now
    return fail(reason, err);
}

bool FilePrinterPort::ticketStands() {
    struct stat st {};
    return fs_.lstat(ticketPath_, &st) == 0 && sameFile(st, ticket_);
}

void FilePrinterPort::dropTicket() {
    if (placed_ && ticketStands()) fs_.unlink(ticketPath_);
    placed_ = false;
}

bool FilePrinterPort::placeTicket() {
    // Beside the pipe itself, where the spooler that serves it looks.
    const std::optional<std::string> real = fs_.realPath(path_);
    ticketPath_ = ticketName(real ? *real : path_);
    awaiting_ = spooled_ = false;
    JobTicket ticket = *next_;
    ticket.writer = static_cast<long>(::getpid());
    const std::string text = ticketText(ticket);
    for (int tries = 0; tries < 3; ++tries) {
        const int fd = fs_.open(ticketPath_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const bool written = writeAll(fs_, fd, text) && fs_.fstat(fd, &ticket_) == 0;
            fs_.close(fd);
            if (!written) fs_.unlink(ticketPath_);
            placed_ = written;
            return true;
        }
        // Where no ticket can be made (a folder not ours to write), the job
        // goes without one, as any writer's does.
        if (errno != EEXIST) return true;
        // A ticket there of another program's, still running, whose job the
        // spooler has not yet taken: this job waits its turn. One whose
        // writer has gone, or of this program's own (a job given up on), is
        // done with.
        char buf[4096];
        ssize_t n = -1;
        if (const int in = fs_.open(ticketPath_, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0); in >= 0) {
            n = fs_.read(in, buf, sizeof buf);
            fs_.close(in);
        }
        const std::optional<JobTicket> there =
            n > 0 ? readTicket(std::string_view(buf, static_cast<std::size_t>(n))) : std::nullopt;
        if (there && there->writer != ticket.writer && fs_.signalProbe(static_cast<pid_t>(there->writer)) == 0)
            return false;
        fs_.unlink(ticketPath_);
    }
    return false;
}

Result<bool> FilePrinterPort::open() {
    if (next_ && isPipe() && !placeTicket()) return false;
    // Never waiting, at open or at a write: a pipe with no spooler reading
    // it is a printer that is not ready, not a reason to hang.
    constexpr int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
    // Created only where no entry of that name exists at all: through a
    // link to a missing device (a printer unplugged) it is a failure.
    fd_ = fs_.open(path_, flags | O_CREAT | O_EXCL, 0666);
    bool foreign = false;
    if (fd_ < 0 && errno == EEXIST) fd_ = openFollowingAllowedLinks(fs_, path_, flags, 0, foreign);
    if (foreign) return fail(path_ + " is " + foreignLinkReason);
    if (fd_ < 0) return failed(errno);
    // A spooler holds its pipe's lock while it serves it; a pipe anyone
    // else reads gets the job alone, as a file does.
    if (placed_ && fs_.flock(fd_, LOCK_SH | LOCK_NB) == 0) {
        fs_.flock(fd_, LOCK_UN);
        dropTicket();
    }
    return true;
}

Result<std::size_t> FilePrinterPort::writeSome(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fs_.write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return failed(errno);
        break;  // the printer takes no more for now
    }
    return done;
}

Result<std::size_t> FilePrinterPort::send(std::string_view bytes, std::chrono::milliseconds wait) {
    if (bytes.empty()) return 0;
    const int ms = static_cast<int>(wait.count());
    if (fd_ < 0) {
        const Result<bool> opened = open();
        if (!opened) return fail(opened.error());
        if (!*opened) {
            fs_.waitWritable(-1, ms);  // another program's job goes first
            return 0;
        }
    }
    Result<std::size_t> first = writeSome(bytes);
    if (!first || *first > 0) return first;
    const int ready = fs_.waitWritable(fd_, ms);
    if (ready < 0 && errno != EINTR) return failed(errno);
    if (ready <= 0) return 0;
    Result<std::size_t> n = writeSome(bytes);
    // A device that says it is ready and still takes nothing must not make
    // the caller spin: the wait is spent anyway.
    if (n && *n == 0) fs_.waitWritable(-1, ms);
    return n;
}

Result<bool> FilePrinterPort::jobTaken(std::chrono::milliseconds wait) {
    if (awaiting_ && ticketStands()) fs_.waitWritable(-1, static_cast<int>(wait.count()));
    if (awaiting_ && ticketStands()) return false;
    spooled_ = awaiting_;
    awaiting_ = false;
    return true;
}

}  // namespace draftpen
