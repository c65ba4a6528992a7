#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.hpp"

namespace draftpen {

// The few system calls the disk makes, one virtual per call, so tests
// can make any one of them fail. Each returns what the POSIX call returns
// (-1 with errno set on failure).
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual int open(const std::string& path, int flags, mode_t mode) = 0;
    virtual ssize_t read(int fd, void* buf, std::size_t count) = 0;
    virtual ssize_t write(int fd, const void* buf, std::size_t count) = 0;
    // Clears O_NONBLOCK, set only so that opening a pipe cannot hang.
    virtual int setBlocking(int fd) = 0;
    // Waits at most `ms` until a descriptor opened O_NONBLOCK takes bytes
    // again: poll() for POLLOUT. With fd -1 it only waits.
    virtual int waitWritable(int fd, int ms) = 0;
    // Waits at most `ms` until a descriptor opened O_NONBLOCK has bytes (or
    // its end) to read: poll() for POLLIN.
    virtual int waitReadable(int fd, int ms) = 0;
    virtual int fsync(int fd) = 0;
    // Where the next write of a descriptor goes: lseek(fd, 0, SEEK_CUR).
    virtual off_t offset(int fd) = 0;
    virtual int ftruncate(int fd, off_t length) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual int fchown(int fd, uid_t owner, gid_t group) = 0;
    // flock(): LOCK_SH, LOCK_EX or LOCK_UN, with LOCK_NB.
    virtual int flock(int fd, int operation) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    // A second name for a file (a hard link).
    virtual int link(const std::string& from, const std::string& to) = 0;
    virtual int unlink(const std::string& path) = 0;
    virtual int stat(const std::string& path, struct stat* st) = 0;
    virtual int fstat(int fd, struct stat* st) = 0;
    // Whether this process may write a file (access(), with the effective IDs).
    virtual int accessWrite(const std::string& path) = 0;
    // kill(pid, 0): 0 or EPERM while the process runs, ESRCH once it is gone.
    virtual int signalProbe(pid_t pid) = 0;
    virtual int lstat(const std::string& path, struct stat* st) = 0;
    // The path with every symlink resolved; nullopt (errno set) on failure.
    virtual std::optional<std::string> realPath(const std::string& path) = 0;
    // The names a directory holds, "." and ".." left out; nullopt on failure.
    virtual std::optional<std::vector<std::string>> listDirectory(const std::string& path) = 0;
    // Flushes a directory's entries (a rename in it) to disk.
    virtual int fsyncDirectory(const std::string& path) = 0;
    // pread(): bytes at an offset, the descriptor's own offset left alone.
    virtual ssize_t readAt(int fd, void* buf, std::size_t count, off_t offset) = 0;
    // The user the process acts as (geteuid()), whose links are followed.
    virtual uid_t effectiveUser() = 0;
    // flock(fd, LOCK_EX | LOCK_NB): held until the descriptor is closed.
    virtual int tryLock(int fd) = 0;
};

// The real calls.
class PosixFileSystem : public FileSystem {
public:
    int open(const std::string& path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* buf, std::size_t count) override;
    ssize_t write(int fd, const void* buf, std::size_t count) override;
    int setBlocking(int fd) override;
    int waitWritable(int fd, int ms) override;
    int waitReadable(int fd, int ms) override;
    int fsync(int fd) override;
    off_t offset(int fd) override;
    int ftruncate(int fd, off_t length) override;
    int fchmod(int fd, mode_t mode) override;
    int fchown(int fd, uid_t owner, gid_t group) override;
    int flock(int fd, int operation) override;
    int close(int fd) override;
    int rename(const std::string& from, const std::string& to) override;
    int link(const std::string& from, const std::string& to) override;
    int unlink(const std::string& path) override;
    int stat(const std::string& path, struct stat* st) override;
    int fstat(int fd, struct stat* st) override;
    int accessWrite(const std::string& path) override;
    int signalProbe(pid_t pid) override;
    int lstat(const std::string& path, struct stat* st) override;
    std::optional<std::string> realPath(const std::string& path) override;
    std::optional<std::vector<std::string>> listDirectory(const std::string& path) override;
    int fsyncDirectory(const std::string& path) override;
    ssize_t readAt(int fd, void* buf, std::size_t count, off_t offset) override;
    uid_t effectiveUser() override;
    int tryLock(int fd) override;
};

// One shared instance; it holds no state.
FileSystem& posixFileSystem();

// Whether `path` is a symlink that is not followed: in a directory others
// can write (a sticky shared folder, a group's folder), only a link of the
// user's own or of root's is, the rule the kernel's protected_symlinks
// applies in sticky directories, which many systems leave off. Someone
// else's link there could aim our writes at any file of ours. 1 for such a
// link, 0 for anything else or nothing there, -1 (errno set) when it cannot
// be looked at.
int isForeignLink(FileSystem& fs, const std::string& path);
// open() where a symlink met at the last part of the path is followed only
// if isForeignLink allows it, looked at just as it is met; -1 with errno set
// otherwise, and `foreign` true when that is why.
int openFollowingAllowedLinks(FileSystem& fs, const std::string& path, int flags, mode_t mode, bool& foreign);
// What a line on the screen says of such a link.
inline constexpr const char* foreignLinkReason = "another user's link, not followed";

// The system's text for an error number as a line on the screen says it,
// without its capital: "permission denied".
std::string errorReason(int error);
// A step the system refused, by its error number: that reason, that number.
inline Unexpected systemFailure(int error) { return fail(errorReason(error), error); }

// Writes all the bytes, through short writes and interruptions; false with
// errno set when the file takes no more (ENOSPC when it just stops taking).
bool writeAll(FileSystem& fs, int fd, std::string_view bytes);

}  // namespace draftpen
