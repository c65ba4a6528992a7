#pragma once

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FilePrinterPort.hpp"
#include "platform/FileSystem.hpp"
#include "platform/PosixDisk.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen::test {

// The real file system, with a log of the calls made and the power to make
// any one of them fail, or to run out of space.
class FaultyFileSystem : public PosixFileSystem {
public:
    std::vector<std::string> calls;                  // the calls made, by name, in order
    std::optional<std::size_t> failCall;             // the call (counted from 1) that fails
    std::optional<std::string> failOn;               // every call of this name fails
    int error = EIO;                                 // errno of the failing call
    std::optional<std::size_t> spaceLeft;            // bytes the writes may still take
    std::function<void(const std::string&)> onCall;  // told each call's name before it is made
    // The first call of this name is interrupted by a signal: it fails with
    // EINTR, once, having done nothing.
    std::optional<std::string> interruptFirst;
    std::string written;  // every byte the writes took, in order
    // The time spent in waits that ran to their end with nothing ready.
    std::chrono::milliseconds waitedOut{0};

    int open(const std::string& path, int flags, mode_t mode) override {
        return hit("open") ? -1 : PosixFileSystem::open(path, flags, mode);
    }
    ssize_t read(int fd, void* buf, std::size_t count) override {
        return hit("read") ? -1 : PosixFileSystem::read(fd, buf, count);
    }
    ssize_t write(int fd, const void* buf, std::size_t count) override {
        if (hit("write")) return -1;
        if (spaceLeft) {
            if (*spaceLeft == 0) {
                errno = ENOSPC;
                return -1;
            }
            if (count > *spaceLeft) count = *spaceLeft;  // a short write first, as a full disk does
        }
        const ssize_t n = PosixFileSystem::write(fd, buf, count);
        if (spaceLeft && n > 0) *spaceLeft -= static_cast<std::size_t>(n);
        if (n > 0) written.append(static_cast<const char*>(buf), static_cast<std::size_t>(n));
        return n;
    }
    int setBlocking(int fd) override { return hit("setBlocking") ? -1 : PosixFileSystem::setBlocking(fd); }
    int waitWritable(int fd, int ms) override {
        if (hit("waitWritable")) return -1;
        const int ready = PosixFileSystem::waitWritable(fd, ms);
        if (ready == 0) waitedOut += std::chrono::milliseconds(ms);
        return ready;
    }
    int waitReadable(int fd, int ms) override {
        return hit("waitReadable") ? -1 : PosixFileSystem::waitReadable(fd, ms);
    }
    int fsync(int fd) override { return hit("fsync") ? -1 : PosixFileSystem::fsync(fd); }
    off_t offset(int fd) override { return hit("offset") ? -1 : PosixFileSystem::offset(fd); }
    int ftruncate(int fd, off_t length) override {
        return hit("ftruncate") ? -1 : PosixFileSystem::ftruncate(fd, length);
    }
    int fchmod(int fd, mode_t mode) override { return hit("fchmod") ? -1 : PosixFileSystem::fchmod(fd, mode); }
    int fchown(int fd, uid_t owner, gid_t group) override {
        return hit("fchown") ? -1 : PosixFileSystem::fchown(fd, owner, group);
    }
    int close(int fd) override {
        // A failed close still frees the descriptor, as on Linux.
        if (hit("close")) {
            const int e = errno;
            PosixFileSystem::close(fd);
            errno = e;
            return -1;
        }
        return PosixFileSystem::close(fd);
    }
    int rename(const std::string& from, const std::string& to) override {
        return hit("rename") ? -1 : PosixFileSystem::rename(from, to);
    }
    int link(const std::string& from, const std::string& to) override {
        return hit("link") ? -1 : PosixFileSystem::link(from, to);
    }
    int unlink(const std::string& path) override { return hit("unlink") ? -1 : PosixFileSystem::unlink(path); }
    int stat(const std::string& path, struct stat* st) override {
        return hit("stat") ? -1 : PosixFileSystem::stat(path, st);
    }
    int fstat(int fd, struct stat* st) override { return hit("fstat") ? -1 : PosixFileSystem::fstat(fd, st); }
    int accessWrite(const std::string& path) override {
        return hit("accessWrite") ? -1 : PosixFileSystem::accessWrite(path);
    }
    int signalProbe(pid_t pid) override { return hit("signalProbe") ? -1 : PosixFileSystem::signalProbe(pid); }
    int lstat(const std::string& path, struct stat* st) override {
        return hit("lstat") ? -1 : PosixFileSystem::lstat(path, st);
    }
    std::optional<std::string> realPath(const std::string& path) override {
        if (hit("realPath")) return std::nullopt;
        return PosixFileSystem::realPath(path);
    }
    std::optional<std::vector<std::string>> listDirectory(const std::string& path) override {
        if (hit("listDirectory")) return std::nullopt;
        return PosixFileSystem::listDirectory(path);
    }
    int fsyncDirectory(const std::string& path) override {
        return hit("fsyncDirectory") ? -1 : PosixFileSystem::fsyncDirectory(path);
    }
    ssize_t readAt(int fd, void* buf, std::size_t count, off_t offset) override {
        return hit("readAt") ? -1 : PosixFileSystem::readAt(fd, buf, count, offset);
    }
    std::optional<uid_t> user;  // the user the process acts as, where not its own
    uid_t effectiveUser() override { return user ? *user : PosixFileSystem::effectiveUser(); }
    int tryLock(int fd) override { return hit("tryLock") ? -1 : PosixFileSystem::tryLock(fd); }

private:
    bool hit(const char* name) {
        calls.emplace_back(name);
        if (onCall) onCall(name);
        if (interruptFirst && *interruptFirst == name) {
            interruptFirst.reset();
            errno = EINTR;
            return true;
        }
        if ((failCall && calls.size() == *failCall) || (failOn && *failOn == name)) {
            errno = error;
            return true;
        }
        return false;
    }
};

// The memory platform on the real disk, in a scratch directory, with a
// printer port (the file LPT1 there), whose calls can be made to fail.
class FaultyDiskPlatform : public MemoryPlatform {
public:
    FaultyFileSystem files;
    Disk& disk() override { return faultyDisk_; }
    PrinterPort& printer() override { return faultyPrinter_; }
    const ScratchDir& dir() const { return scratch_; }

private:
    ScratchDir scratch_;
    PosixDisk faultyDisk_{scratch_.path(), files};
    FilePrinterPort faultyPrinter_{scratch_.file("LPT1"), files};
};

}  // namespace draftpen::test
