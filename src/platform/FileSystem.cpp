/*
 * Passes each file operation on to its POSIX call, and builds on them the link check, the careful
 * open and the full write that other code shares. The class methods hold no state and report
 * failure mostly as -1 with errno set, so a caller has to read errno before making another call.
 * The free functions reach the system through the FileSystem they are given, so a substitute
 * passed in sees their calls too.
 */
#include "platform/FileSystem.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <memory>

namespace draftpen {

// A signal can interrupt an open that waits, so EINTR starts it again; any other error goes back
// to the caller.
int PosixFileSystem::open(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t PosixFileSystem::read(int fd, void* buf, std::size_t count) { return ::read(fd, buf, count); }

ssize_t PosixFileSystem::write(int fd, const void* buf, std::size_t count) { return ::write(fd, buf, count); }

int PosixFileSystem::setBlocking(int fd) {
    // F_SETFL replaces the whole set of status flags, so the present ones are read first;
    // otherwise O_APPEND would be lost along with O_NONBLOCK.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return -1;
    return ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

int PosixFileSystem::waitWritable(int fd, int ms) {
    // poll() skips a negative descriptor, so fd -1 sleeps for the full time and returns 0. A
    // result of 1 can also mean an error or a hang-up, which the next write then reports.
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, ms);
}

int PosixFileSystem::waitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms);
}

int PosixFileSystem::fsync(int fd) { return ::fsync(fd); }

off_t PosixFileSystem::offset(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

int PosixFileSystem::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int PosixFileSystem::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }

int PosixFileSystem::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }

int PosixFileSystem::flock(int fd, int operation) { return ::flock(fd, operation); }

int PosixFileSystem::close(int fd) { return ::close(fd); }

int PosixFileSystem::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int PosixFileSystem::link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }

int PosixFileSystem::unlink(const std::string& path) { return ::unlink(path.c_str()); }

int PosixFileSystem::stat(const std::string& path, struct stat* st) { return ::stat(path.c_str(), st); }

int PosixFileSystem::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }

int PosixFileSystem::accessWrite(const std::string& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS);
}

int PosixFileSystem::signalProbe(pid_t pid) { return ::kill(pid, 0); }

int PosixFileSystem::lstat(const std::string& path, struct stat* st) { return ::lstat(path.c_str(), st); }

std::optional<std::string> PosixFileSystem::realPath(const std::string& path) {
    // Given a null buffer, realpath() allocates the result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

std::optional<std::vector<std::string>> PosixFileSystem::listDirectory(const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(path.c_str()), ::closedir);
    if (!d) return std::nullopt;
    std::vector<std::string> names;
    for (;;) {
        // readdir() returns null both at the end and on failure, and only errno tells them apart.
        // It is cleared each round because the work in between may set it.
        errno = 0;
        const dirent* e = ::readdir(d.get());
        if (!e) break;
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    if (errno != 0) return std::nullopt;
    return names;
}

int PosixFileSystem::fsyncDirectory(const std::string& path) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int r = ::fsync(fd);
    // close() may overwrite errno, and the caller needs the one from fsync().
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return r;
}

ssize_t PosixFileSystem::readAt(int fd, void* buf, std::size_t count, off_t offset) {
    return ::pread(fd, buf, count, offset);
}

uid_t PosixFileSystem::effectiveUser() { return ::geteuid(); }

int PosixFileSystem::tryLock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB); }

int isForeignLink(FileSystem& fs, const std::string& path) {
    struct stat link {};
    if (fs.lstat(path, &link) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
    if (!S_ISLNK(link.st_mode) || link.st_uid == fs.effectiveUser() || link.st_uid == 0) return 0;
    const std::size_t slash = path.rfind('/');
    // "LPT1" gives ".", "/LPT1" gives "/" and "/tmp/LPT1" gives "/tmp".
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat d {};
    // A directory that cannot be looked at is taken as shared.
    if (fs.stat(dir, &d) != 0) return 1;
    // Mode 1777 gives 1 and mode 0755 gives 0.
    return (d.st_mode & (S_IWGRP | S_IWOTH)) != 0 ? 1 : 0;
}

int openFollowingAllowedLinks(FileSystem& fs, const std::string& path, int flags, mode_t mode, bool& foreign) {
    foreign = false;
    const int fd = fs.open(path, flags | O_NOFOLLOW, mode);
    // With O_NOFOLLOW a symlink at the last part fails with ELOOP; any other outcome is final.
    if (fd >= 0 || errno != ELOOP) return fd;
    if (const int r = isForeignLink(fs, path); r != 0) {
        foreign = r > 0;
        // The checks leave no meaningful errno when they succeed, so one is set here.
        if (foreign) errno = EPERM;
        return -1;
    }
    return fs.open(path, flags, mode);
}

FileSystem& posixFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

std::string errorReason(int error) {
    std::string text = std::strerror(error);
    // Two capitals at the start are kept, as in an abbreviation.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && !(text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z'))
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

bool writeAll(FileSystem& fs, int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // After 4 of 10 bytes, the next write starts at offset 4 with 6 left. Bytes written before
        // a failure stay in the file.
        const ssize_t n = fs.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace draftpen
