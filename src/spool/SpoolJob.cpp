/*
 * Puts a job's printer bytes in a new file and syncs it before it counts as kept: keepBytes does
 * this in one go for a job held in memory, while a streamed job has createKeptFile and
 * closeKeptFile around writes of its own.
 */
#include "spool/SpoolJob.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "spool/SpoolRequest.hpp"

namespace draftpen {

namespace {

// The system's refusal just now, as a failure.
Unexpected refused(int error) { return fail(std::strerror(error), error); }

}  // namespace

Result<int> createKeptFile(FileSystem& fs, const std::string& port, const LocalTime& when, std::string& name) {
    for (int count = 1; count < 1000; ++count) {
        name = failedJobName(port, when, count);
        // O_EXCL makes a name already taken fail with EEXIST, and the next count is tried; another
        // error ends the search.
        const int fd = fs.open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    return refused(errno);
}

Result<void> closeKeptFile(FileSystem& fs, int fd, const std::string& name) {
    const bool synced = fs.fsync(fd) == 0;
    // Read before the close, which may set errno anew and hide why the sync failed.
    const int err = errno;
    if (fs.close(fd) == 0 && synced) return {};
    const int error = synced ? errno : err;
    fs.unlink(name);
    return refused(error);
}

Result<std::string> keepBytes(FileSystem& fs, const std::string& port, const LocalTime& when, std::string_view bytes) {
    std::string name;
    const Result<int> fd = createKeptFile(fs, port, when, name);
    if (!fd) return fail(fd.error());
    if (!writeAll(fs, *fd, bytes)) {
        const int error = errno;
        fs.close(*fd);
        fs.unlink(name);
        return refused(error);
    }
    if (Result<void> closed = closeKeptFile(fs, *fd, name); !closed) return fail(std::move(closed).error());
    return name;
}

}  // namespace draftpen
