#include "spool/SpoolJob.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "spool/SpoolRequest.hpp"

namespace draftpen {

int createKeptFile(FileSystem& fs, const std::string& port, const std::tm& when, std::string& name, std::string& why) {
    for (int count = 1; count < 1000; ++count) {
        name = failedJobName(port, when, count);
        const int fd = fs.open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    why = std::strerror(errno);
    return -1;
}

bool closeKeptFile(FileSystem& fs, int fd, const std::string& name, std::string& why) {
    const bool synced = fs.fsync(fd) == 0;
    const int err = errno;
    if (fs.close(fd) == 0 && synced) return true;
    why = std::strerror(synced ? errno : err);
    fs.unlink(name);
    return false;
}

std::optional<std::string> keepBytes(FileSystem& fs, const std::string& port, const std::tm& when,
                                     std::string_view bytes, std::string& why) {
    std::string name;
    const int fd = createKeptFile(fs, port, when, name, why);
    if (fd < 0) return std::nullopt;
    if (!writeAll(fs, fd, bytes)) {
        why = std::strerror(errno);
        fs.close(fd);
        fs.unlink(name);
        return std::nullopt;
    }
    if (!closeKeptFile(fs, fd, name, why)) return std::nullopt;
    return name;
}

}  // namespace draftpen
