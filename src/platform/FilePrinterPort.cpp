#include "platform/FilePrinterPort.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace draftpen {

void FilePrinterPort::close() {
    if (fd_ >= 0) fs_.close(fd_);
    fd_ = -1;
}

bool FilePrinterPort::isPipe() {
    struct stat st {};
    const int r = fd_ >= 0 ? fs_.fstat(fd_, &st) : fs_.stat(path_, &st);
    return r == 0 && S_ISFIFO(st.st_mode);
}

void FilePrinterPort::fail(int err) {
    std::string reason = path_ + ": " + errorReason(err);
    // A pipe without its reader is the spooler's, not running or gone:
    // said so, since the system's words name no device that is missing.
    if ((err == ENXIO || err == EPIPE) && isPipe())
        reason = (err == ENXIO ? "no spooler is reading " : "the spooler stopped reading ") + path_;
    close();  // the next output opens the port afresh
    throw PlatformError("printer " + path_ + ": " + std::strerror(err), reason);
}

void FilePrinterPort::open() {
    // Never waiting, at open or at a write: a pipe with no spooler reading
    // it is a printer that is not ready, not a reason to hang.
    constexpr int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
    // Created only where no entry of that name exists at all: through a
    // link to a missing device (a printer unplugged) it is a failure.
    fd_ = fs_.open(path_, flags | O_CREAT | O_EXCL, 0666);
    bool foreign = false;
    if (fd_ < 0 && errno == EEXIST) fd_ = openFollowingAllowedLinks(fs_, path_, flags, 0, foreign);
    if (foreign) throw PlatformError("printer " + path_ + ": " + foreignLinkReason, path_ + " is " + foreignLinkReason);
    if (fd_ < 0) fail(errno);
}

std::size_t FilePrinterPort::writeSome(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fs_.write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) fail(errno);
        break;  // the printer takes no more for now
    }
    return done;
}

std::size_t FilePrinterPort::send(std::string_view bytes, std::chrono::milliseconds wait) {
    if (bytes.empty()) return 0;
    if (fd_ < 0) open();
    if (const std::size_t n = writeSome(bytes)) return n;
    const int ms = static_cast<int>(wait.count());
    const int ready = fs_.waitWritable(fd_, ms);
    if (ready < 0 && errno != EINTR) fail(errno);
    if (ready <= 0) return 0;
    const std::size_t n = writeSome(bytes);
    // A device that says it is ready and still takes nothing must not make
    // the caller spin: the wait is spent anyway.
    if (n == 0) fs_.waitWritable(-1, ms);
    return n;
}

}  // namespace draftpen
