#include "platform/FilePrinterPort.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace draftpen {

void FilePrinterPort::close() {
    if (fd_ >= 0) fs_.close(fd_);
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
        fd_ = fs_.open(path_, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd_ < 0) fail(errno);
        if (fs_.setBlocking(fd_) != 0) fail(errno);
    }
    if (!writeAll(fs_, fd_, bytes)) fail(errno);
}

}  // namespace draftpen
