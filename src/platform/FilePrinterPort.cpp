#include "platform/FilePrinterPort.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace draftpen {

void FilePrinterPort::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void FilePrinterPort::fail(int err) {
    close();  // the next output opens the port afresh
    throw PlatformError("printer " + path_ + ": " + std::strerror(err));
}

void FilePrinterPort::send(std::string_view bytes) {
    if (bytes.empty()) return;
    if (fd_ < 0) {
        // Not waiting at open: a pipe with no spooler reading it is a
        // printer that is not ready, not a reason to hang.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd_ < 0) fail(errno);
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) fail(errno);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace draftpen
