/*
 * Puts a job's printer bytes in a new file and syncs it before it counts as kept. keepBytes
 * creates, writes and closes in one go; a caller that streams a job takes the same steps itself,
 * with writeAll for each piece.
 */
#include "commands/SpoolJob.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "commands/SpoolCommand.hpp"

namespace draftpen {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int createKeptFile(const std::string& port, std::string& name, std::string& why) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    for (int count = 1; count < 1000; ++count) {
        name = failedJobName(port, local, count);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        // Only a name already taken moves on to the next count, up to 999; O_EXCL makes sure no
        // existing file is overwritten.
        if (errno != EEXIST) break;
    }
    why = std::strerror(errno);
    return -1;
}

bool closeKeptFile(int fd, const std::string& name, std::string& why) {
    const bool synced = ::fsync(fd) == 0;
    // Saved before close can change errno, so a failed sync is reported with its own reason.
    const int err = errno;
    if (::close(fd) == 0 && synced) return true;
    why = std::strerror(synced ? errno : err);
    ::unlink(name.c_str());
    return false;
}

std::optional<std::string> keepBytes(const std::string& port, std::string_view bytes, std::string& why) {
    std::string name;
    const int fd = createKeptFile(port, name, why);
    if (fd < 0) return std::nullopt;
    if (!writeAll(fd, bytes)) {
        why = std::strerror(errno);
        ::close(fd);
        ::unlink(name.c_str());
        return std::nullopt;
    }
    if (!closeKeptFile(fd, name, why)) return std::nullopt;
    return name;
}

}  // namespace draftpen
