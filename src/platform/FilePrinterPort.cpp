#include "platform/FilePrinterPort.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace draftpen {

FilePrinterPort::~FilePrinterPort() {
    try {
        flush();
    } catch (const PlatformError&) {
        // Nothing can be reported on the way out.
    }
    close();
}

void FilePrinterPort::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void FilePrinterPort::send(std::string_view bytes) {
    pending_.append(bytes);
    // A long listing goes out as it is made, not all at the end.
    if (pending_.size() >= 4096) flush();
}

void FilePrinterPort::flush() {
    if (pending_.empty()) return;
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            pending_.clear();
            throw PlatformError("printer " + path_ + ": " + std::strerror(errno));
        }
    }
    std::size_t done = 0;
    while (done < pending_.size()) {
        ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = errno;
            pending_.clear();
            close();  // a later check opens the port afresh
            throw PlatformError("printer " + path_ + ": " + std::strerror(err));
        }
        done += static_cast<std::size_t>(n);
    }
    pending_.clear();
}

}  // namespace draftpen
