#include "platform/PosixDisk.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "platform/ExitSignals.hpp"
#include "platform/FileNames.hpp"

namespace draftpen {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& name, int error) {
    throw FileError(what + " " + name, error);
}

[[noreturn]] void fail(const std::string& what, const std::string& name) { fail(what, name, errno); }

// A pipe or a device cannot be replaced, and writing into it could wait
// for good on a reader that never reads.
[[noreturn]] void refuseIrregular(const std::string& name) {
    throw PlatformError("cannot save " + name + ": not a regular file", "not a regular file");
}

[[noreturn]] void refuseLink(const std::string& what, const std::string& name) {
    throw PlatformError(what + " " + name + ": " + foreignLinkReason, foreignLinkReason);
}

void refuseForeignLink(FileSystem& fs, const std::string& what, const std::string& name, const std::string& path) {
    const int foreign = isForeignLink(fs, path);
    if (foreign < 0) fail(what, name);
    if (foreign > 0) refuseLink(what, name);
}

// Closes the descriptor on every way out unless it was closed on purpose.
class OpenFile {
public:
    OpenFile(FileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) fs_.close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }
    void reset(int fd) { fd_ = fd; }
    // The close whose result counts: some file systems report write errors only here.
    int close() {
        const int r = fs_.close(fd_);
        fd_ = -1;
        return r;
    }

private:
    FileSystem& fs_;
    int fd_;
};

// False with errno set when not every byte went out; a write that takes
// nothing is a full disk.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

const char temporaryPrefix[] = ".draftpen-";

// How many times, a millisecond apart, an append asks for the journal's lock.
constexpr int lockTries = 2000;

// A hidden name, so a temporary file can never show in the listing, and one
// that stays short whatever the length of the name being saved. Its number
// is drawn at random: names planted in a shared directory cannot be the
// ones the next save tries.
std::string temporaryName(const std::string& dir) {
    static std::random_device source;
    const std::uint64_t n = (std::uint64_t{source()} << 32 | source()) >> 1;
    return dir + "/" + temporaryPrefix + std::to_string(::getpid()) + "-" + std::to_string(n);
}

// The process a temporary name belongs to: .draftpen-PID-N; 0 for any
// other name.
pid_t temporaryOwner(const std::string& name) {
    const std::string_view prefix = temporaryPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    std::size_t i = prefix.size();
    long long pid = 0;
    const std::size_t pidStart = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - pidStart < 10) pid = pid * 10 + (name[i++] - '0');
    if (i == pidStart || i >= name.size() || name[i] != '-') return 0;
    const std::size_t counterStart = ++i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    if (i == counterStart || i != name.size() || pid <= 0 || pid > 0x7fffffff) return 0;
    return static_cast<pid_t>(pid);
}

// A temporary file, noted for the signal handlers while it may exist.
class NotedName {
public:
    explicit NotedName(std::string path = {}) { set(std::move(path)); }
    ~NotedName() { temporaryFiles::forget(slot_); }
    NotedName(const NotedName&) = delete;
    NotedName& operator=(const NotedName&) = delete;
    void set(std::string path) {
        temporaryFiles::forget(slot_);
        path_ = std::move(path);
        slot_ = path_.empty() ? -1 : temporaryFiles::note(path_);
    }
    void clear() { set({}); }
    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }

private:
    std::string path_;
    int slot_ = -1;
};

}  // namespace

FileError::FileError(const std::string& what, int error)
        : PlatformError(what + ": " + std::strerror(error), errorReason(error)), error_(error) {}

std::string PosixDisk::path(const std::string& name) const {
    if (!name.empty() && name[0] == '/') return name;
    return dir_ == "." ? name : dir_ + "/" + name;
}

std::string PosixDisk::onDisk(const std::string& name) const {
    if (name.empty()) throw PlatformError("empty file name");
    std::optional<std::string> spelled = diskFileName(name);
    if (!spelled) fail("cannot use the name", name, EILSEQ);
    return *spelled;
}

std::optional<std::string> PosixDisk::readFile(const std::string& typed, const DeviceWait& wait) {
    using std::chrono::milliseconds;
    const std::string name = onDisk(typed);
    // Never blocking: a pipe that nobody writes to reads as empty at once,
    // and one whose writer is silent is waited for as the printer is.
    bool foreign = false;
    const int fd = openFollowingAllowedLinks(fs_, path(name), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0, foreign);
    if (fd < 0) {
        if (foreign) refuseLink("cannot open", name);
        if (errno == ENOENT) return std::nullopt;
        fail("cannot open", name);
    }
    OpenFile file(fs_, fd);
    auto now = [&wait] {
        if (wait.clock) return wait.clock();
        return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    };
    milliseconds lastByte = now();
    std::string data;
    char buf[65536];
    while (data.size() < readLimit) {
        const ssize_t n = fs_.read(fd, buf, std::min(sizeof buf, readLimit - data.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) fail("cannot read", name);
            if (wait.giveUp && wait.giveUp()) throw PlatformError("gave up waiting for " + name);
            if (now() - lastByte >= DeviceWait::silence)
                throw PlatformError(name + " gave nothing for " + std::to_string(DeviceWait::silence.count() / 1000) +
                                    " seconds");
            if (fs_.waitReadable(fd, static_cast<int>(DeviceWait::slice.count())) < 0 && errno != EINTR)
                fail("cannot read", name);
            continue;
        }
        if (n == 0) break;
        lastByte = now();
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

void PosixDisk::replaceFile(const std::string& typed, std::string_view bytes) {
    const std::string name = onDisk(typed);
    replaceAt(name, path(name), bytes);
}

void PosixDisk::replaceAt(const std::string& name, const std::string& target, std::string_view bytes) {
    const std::unique_ptr<FileReplacement> replacement = replacingAt(name, target);
    replacement->write(bytes);
    replacement->commit();
}

std::unique_ptr<FileReplacement> PosixDisk::replacingAt(const std::string& name, const std::string& target) {
    struct stat entry {};
    if (fs_.lstat(target, &entry) != 0) {
        if (errno != ENOENT) fail("cannot save", name);
        return replacingRegular(name, target, nullptr);
    }
    if (S_ISLNK(entry.st_mode)) {
        refuseForeignLink(fs_, "cannot save", name, target);
        struct stat linked {};
        if (fs_.stat(target, &linked) != 0) {
            if (errno != ENOENT) fail("cannot save", name);
            // A link to nothing yet: there is no old content to keep.
            return creatingThroughLink(name, target);
        }
        if (S_ISREG(linked.st_mode)) {
            // The file the link names is replaced; the link itself stays.
            const std::optional<std::string> real = fs_.realPath(target);
            if (!real) fail("cannot save", name);
            return replacingRegular(name, *real, &linked);
        }
        entry = linked;
    }
    if (S_ISDIR(entry.st_mode)) fail("cannot save", name, EISDIR);
    if (!S_ISREG(entry.st_mode)) refuseIrregular(name);
    return replacingRegular(name, target, &entry);
}

void PosixDisk::removeIfLeftover(const std::string& name) {
    const pid_t owner = temporaryOwner(name);
    // Only a process that is gone: a running one may be saving right now.
    if (owner == 0 || owner == ::getpid()) return;
    if (fs_.signalProbe(owner) != 0 && errno == ESRCH) fs_.unlink(path(name));
}

namespace {

// A new temporary file in `dir`, noted in `temp` for removal should the
// program end before it is renamed; its descriptor, or -1 with errno set
// and nothing of ours left.
int openTemporary(FileSystem& fs, const std::string& dir, NotedName& temp) {
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp.set(temporaryName(dir));
        fd = fs.open(temp.path(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int error = errno;
        temp.clear();  // never made: nothing of ours to remove
        errno = error;
    }
    return fd;
}

// A regular file replaced through a temporary file beside it, synced and
// renamed over it at commit.
class RegularReplacement : public FileReplacement {
public:
    RegularReplacement(FileSystem& fs, std::string name, std::string target, const struct stat* old)
            : fs_(fs),
              name_(std::move(name)),
              target_(std::move(target)),
              dir_(directoryOf(target_)),
              old_(old != nullptr) {}
    ~RegularReplacement() override {
        if (file_.fd() >= 0) file_.close();
        if (!temp_.empty()) fs_.unlink(temp_.path());
        if (!kept_.empty()) fs_.unlink(kept_.path());
    }

    void begin(const struct stat* old) {
        const int fd = openTemporary(fs_, dir_, temp_);
        if (fd < 0) fail("cannot create", name_);
        file_.reset(fd);
        // A second name for the old file, so that it can be put back if the
        // rename cannot be made to last; without hard links there is none.
        if (old) {
            kept_.set(temporaryName(dir_));
            if (fs_.link(target_, kept_.path()) != 0) kept_.clear();
            // Owner first: a change of owner may clear the set-id bits.
            if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
                fs_.fchown(fd, old->st_uid, old->st_gid);  // only root may; others keep their own
            if (fs_.fchmod(fd, old->st_mode & 07777) != 0) abandon("cannot set the permissions of");
        }
    }

    void write(std::string_view bytes) override {
        if (file_.fd() < 0) throw PlatformError("cannot write " + name_ + ": it was given up", "given up");
        if (!writeAll(fs_, file_.fd(), bytes)) abandon("cannot write");
    }

    void commit() override {
        if (file_.fd() < 0) throw PlatformError("cannot write " + name_ + ": it was given up", "given up");
        if (fs_.fsync(file_.fd()) != 0) abandon("cannot sync");
        if (file_.close() != 0) abandon("cannot write");
        if (fs_.rename(temp_.path(), target_) != 0) abandon("cannot replace");
        temp_.clear();  // it is the file now
        if (fs_.fsyncDirectory(dir_) != 0) {
            // The rename may not last: put the old file back (or take the new
            // one away), so that a save reported as failed changed nothing.
            const int error = errno;
            if (!kept_.empty()) {
                fs_.rename(kept_.path(), target_);
                kept_.clear();
            } else if (!old_) {
                fs_.unlink(target_);
            }
            fail("cannot sync the directory of", name_, error);
        }
        if (!kept_.empty()) fs_.unlink(kept_.path());
        kept_.clear();
    }

private:
    [[noreturn]] void abandon(const char* what) {
        const int error = errno;
        if (file_.fd() >= 0) file_.close();
        fs_.unlink(temp_.path());
        temp_.clear();
        if (!kept_.empty()) fs_.unlink(kept_.path());
        kept_.clear();
        fail(what, name_, error);
    }

    FileSystem& fs_;
    std::string name_, target_, dir_;
    bool old_;
    NotedName temp_, kept_;
    OpenFile file_{fs_, -1};
};

// The file a link to nothing names, written as it stands: there is no old
// content to keep.
class LinkedCreation : public FileReplacement {
public:
    LinkedCreation(FileSystem& fs, std::string name, int fd) : name_(std::move(name)), file_(fs, fd), fs_(fs) {}
    void write(std::string_view bytes) override {
        if (!writeAll(fs_, file_.fd(), bytes)) fail("cannot write", name_);
    }
    void commit() override {
        if (file_.close() != 0) fail("cannot write", name_);
    }

private:
    std::string name_;
    OpenFile file_;
    FileSystem& fs_;
};

}  // namespace

std::unique_ptr<FileReplacement> PosixDisk::replacingRegular(const std::string& name, const std::string& target,
                                                             const struct stat* old) {
    // The rename needs only the directory's permission: a file the user may
    // not write is refused here, as a read-only file is.
    if (old && fs_.accessWrite(target) != 0) fail("cannot save", name);
    auto replacement = std::make_unique<RegularReplacement>(fs_, name, target, old);
    replacement->begin(old);
    return replacement;
}

void PosixDisk::appendLines(const std::string& typed, std::string_view lines, std::string_view firstLines) {
    const std::string name = onDisk(typed);
    const std::string target = path(name);
    // Not waiting at open, should a pipe be there: it is refused below.
    // Read as well, to see how the last line ends; a file the user may only
    // write is appended to without that look.
    constexpr int flags = O_APPEND | O_CLOEXEC | O_NONBLOCK;
    const auto openFor = [&](int more) {
        bool foreign = false;
        int r = openFollowingAllowedLinks(fs_, target, flags | O_RDWR | more, 0666, foreign);
        if (r < 0 && errno == EACCES)
            r = openFollowingAllowedLinks(fs_, target, flags | O_WRONLY | more, 0666, foreign);
        if (foreign) refuseLink("cannot open", name);
        return r;
    };
    int fd = openFor(0);
    bool made = false;
    if (fd < 0 && errno == ENOENT) {
        switch (createWhole(name, target, std::string(firstLines).append(lines))) {
        case Created::whole: return;
        case Created::cameFirst: fd = openFor(0); break;
        case Created::noLinks:
            // Made in place, then: a crash right after leaves it empty.
            fd = openFor(O_CREAT | O_EXCL);
            made = fd >= 0;
            if (fd < 0 && errno == EEXIST) fd = openFor(0);
            break;
        }
    }
    if (fd < 0) fail("cannot open", name);
    OpenFile file(fs_, fd);
    // Another program's append is let finish before the file's end is looked
    // at, or its half-written line would look torn; one that holds the lock
    // for long is not waited for.
    for (int tries = 0; !made && tries < lockTries && fs_.tryLock(fd) != 0 && errno == EWOULDBLOCK; ++tries)
        fs_.waitWritable(-1, 1);
    struct stat st {};
    if (fs_.fstat(fd, &st) != 0) fail("cannot write", name);
    if (!S_ISREG(st.st_mode)) fail("cannot write", name, EINVAL);
    std::string bytes = made ? std::string(firstLines).append(lines) : std::string(lines);
    // A last line torn by a crash is ended first, so that it is not glued to
    // the new one: the reader then finds it on a line of its own.
    char last = '\n';
    if (!made && st.st_size > 0 && fs_.readAt(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        bytes.insert(0, last != '\r' && lines.ends_with("\r\n") ? "\r\n" : "\n");
    ssize_t n = 0;
    do n = fs_.write(fd, bytes.data(), bytes.size());
    while (n < 0 && errno == EINTR);
    // A part of a line is no line, and lines not known to last are not
    // said to be there: either is cut back off.
    const auto undo = [&](const char* what, int error) {
        if (const off_t end = fs_.offset(fd); n > 0 && end >= n) fs_.ftruncate(fd, end - n);
        file.close();
        if (made) fs_.unlink(target);
        fail(what, name, error);
    };
    if (n != static_cast<ssize_t>(bytes.size())) undo("cannot write", n < 0 ? errno : ENOSPC);
    if (fs_.fsync(fd) != 0) undo("cannot sync", errno);
    if (file.close() != 0) fail("cannot write", name);
    if (made && fs_.fsyncDirectory(directoryOf(target)) != 0) fail("cannot sync the directory of", name);
}

PosixDisk::Created PosixDisk::createWhole(const std::string& name, const std::string& target, std::string_view bytes) {
    const std::string dir = directoryOf(target);
    NotedName temp;
    const int fd = openTemporary(fs_, dir, temp);
    if (fd < 0) fail("cannot create", name);
    OpenFile file(fs_, fd);
    auto abandon = [&](const char* what, int error) {
        if (file.fd() >= 0) file.close();
        fs_.unlink(temp.path());
        temp.clear();
        fail(what, name, error);
    };
    if (!writeAll(fs_, fd, bytes)) abandon("cannot write", errno);
    if (fs_.fsync(fd) != 0) abandon("cannot sync", errno);
    if (file.close() != 0) abandon("cannot write", errno);
    // The link is made only where no file of that name is: another
    // program's journal made a moment before is appended to instead.
    if (fs_.link(temp.path(), target) != 0) {
        const int error = errno;
        fs_.unlink(temp.path());
        temp.clear();
        if (error == EEXIST) return Created::cameFirst;
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) return Created::noLinks;
        fail("cannot create", name, error);
    }
    fs_.unlink(temp.path());
    temp.clear();
    if (fs_.fsyncDirectory(dir) != 0) {
        const int error = errno;
        fs_.unlink(target);  // not known to last: taken back
        fail("cannot sync the directory of", name, error);
    }
    return Created::whole;
}

std::unique_ptr<FileReplacement> PosixDisk::creatingThroughLink(const std::string& name, const std::string& target) {
    // Not waiting at open, should a pipe have come in the link's place.
    const int fd = fs_.open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) fail("cannot open", name);
    auto creation = std::make_unique<LinkedCreation>(fs_, name, fd);
    // A pipe that has a reader opens at once all the same.
    struct stat opened {};
    if (fs_.fstat(fd, &opened) != 0) fail("cannot save", name);
    if (!S_ISREG(opened.st_mode)) refuseIrregular(name);
    if (fs_.setBlocking(fd) != 0) fail("cannot write", name);
    return creation;
}

std::vector<std::string> PosixDisk::listFiles() {
    std::optional<std::vector<std::string>> all = fs_.listDirectory(dir_);
    if (!all) fail("cannot list", dir_);
    std::vector<std::string> names;
    for (std::string& name : *all) {
        if (name.empty()) continue;
        // The temporary files of a save that never ended are cleared here,
        // from the list the listing reads anyway, so no save reads the folder.
        if (name[0] == '.') {
            removeIfLeftover(name);
            continue;
        }
        struct stat st {};
        if (fs_.stat(path(name), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        names.push_back(std::move(name));
    }
    // By name, byte by byte: the same order whatever the user's locale.
    std::sort(names.begin(), names.end());
    for (std::string& name : names) name = shownFileName(name);
    return names;
}

}  // namespace draftpen
