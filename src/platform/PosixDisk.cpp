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

// The system's refusal of the call just made.
Unexpected lastSystemFailure() { return systemFailure(errno); }

// A pipe or a device cannot be replaced, and writing into it could wait
// for good on a reader that never reads.
Unexpected refuseIrregular() { return fail("not a regular file"); }

Unexpected refuseLink() { return fail(foreignLinkReason); }

Result<void> refuseForeignLink(FileSystem& fs, const std::string& path) {
    const int foreign = isForeignLink(fs, path);
    if (foreign < 0) return lastSystemFailure();
    if (foreign > 0) return refuseLink();
    return {};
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

std::string PosixDisk::path(const std::string& name) const {
    if (!name.empty() && name[0] == '/') return name;
    return dir_ == "." ? name : dir_ + "/" + name;
}

Result<std::string> PosixDisk::onDisk(const std::string& name) const {
    if (name.empty()) return fail("empty file name");
    return diskFileName(name);
}

Result<std::optional<std::string>> PosixDisk::readFile(const std::string& typed, const DeviceWait& wait) {
    using std::chrono::milliseconds;
    const Result<std::string> spelled = onDisk(typed);
    if (!spelled) return fail(spelled.error());
    const std::string& name = *spelled;
    // Never blocking: a pipe that nobody writes to reads as empty at once,
    // and one whose writer is silent is waited for as the printer is.
    bool foreign = false;
    const int fd = openFollowingAllowedLinks(fs_, path(name), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0, foreign);
    if (fd < 0) {
        if (foreign) return refuseLink();
        if (errno == ENOENT) return std::nullopt;
        return lastSystemFailure();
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
            if (errno != EAGAIN && errno != EWOULDBLOCK) return lastSystemFailure();
            if (wait.giveUp && wait.giveUp()) return fail("gave up waiting for " + name);
            if (now() - lastByte >= DeviceWait::silence)
                return fail(name + " gave nothing for " + std::to_string(DeviceWait::silence.count() / 1000) +
                            " seconds");
            if (fs_.waitReadable(fd, static_cast<int>(DeviceWait::slice.count())) < 0 && errno != EINTR)
                return lastSystemFailure();
            continue;
        }
        if (n == 0) break;
        lastByte = now();
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

Result<void> PosixDisk::replaceFile(const std::string& typed, std::string_view bytes) {
    const Result<std::string> name = onDisk(typed);
    if (!name) return fail(name.error());
    return replaceAt(path(*name), bytes);
}

Result<void> PosixDisk::replaceAt(const std::string& target, std::string_view bytes) {
    Result<std::unique_ptr<FileReplacement>> replacement = replacingAt(target);
    if (!replacement) return fail(replacement.error());
    if (Result<void> written = (*replacement)->write(bytes); !written) return written;
    return (*replacement)->commit();
}

Result<std::unique_ptr<FileReplacement>> PosixDisk::replacingAt(const std::string& target) {
    struct stat entry {};
    if (fs_.lstat(target, &entry) != 0) {
        if (errno != ENOENT) return lastSystemFailure();
        return replacingRegular(target, nullptr);
    }
    if (S_ISLNK(entry.st_mode)) {
        if (Result<void> ours = refuseForeignLink(fs_, target); !ours) return fail(ours.error());
        struct stat linked {};
        if (fs_.stat(target, &linked) != 0) {
            if (errno != ENOENT) return lastSystemFailure();
            // A link to nothing yet: there is no old content to keep.
            return creatingThroughLink(target);
        }
        if (S_ISREG(linked.st_mode)) {
            // The file the link names is replaced; the link itself stays.
            const std::optional<std::string> real = fs_.realPath(target);
            if (!real) return lastSystemFailure();
            return replacingRegular(*real, &linked);
        }
        entry = linked;
    }
    if (S_ISDIR(entry.st_mode)) return systemFailure(EISDIR);
    if (!S_ISREG(entry.st_mode)) return refuseIrregular();
    return replacingRegular(target, &entry);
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
    RegularReplacement(FileSystem& fs, std::string target, const struct stat* old)
            : fs_(fs), target_(std::move(target)), dir_(directoryOf(target_)), old_(old != nullptr) {}
    ~RegularReplacement() override {
        if (file_.fd() >= 0) file_.close();
        if (!temp_.empty()) fs_.unlink(temp_.path());
        if (!kept_.empty()) fs_.unlink(kept_.path());
    }

    Result<void> begin(const struct stat* old) {
        const int fd = openTemporary(fs_, dir_, temp_);
        if (fd < 0) return lastSystemFailure();
        file_.reset(fd);
        // A second name for the old file, so that it can be put back if the
        // rename cannot be made to last; without hard links there is none.
        if (old) {
            kept_.set(temporaryName(dir_));
            if (fs_.link(target_, kept_.path()) != 0) kept_.clear();
            // Owner first: a change of owner may clear the set-id bits.
            if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
                fs_.fchown(fd, old->st_uid, old->st_gid);  // only root may; others keep their own
            if (fs_.fchmod(fd, old->st_mode & 07777) != 0) return abandon();
        }
        return {};
    }

    Result<void> write(std::string_view bytes) override {
        if (file_.fd() < 0) return fail("given up");
        if (!writeAll(fs_, file_.fd(), bytes)) return abandon();
        return {};
    }

    Result<void> commit() override {
        if (file_.fd() < 0) return fail("given up");
        if (fs_.fsync(file_.fd()) != 0) return abandon();
        if (file_.close() != 0) return abandon();
        if (fs_.rename(temp_.path(), target_) != 0) return abandon();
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
            return systemFailure(error);
        }
        if (!kept_.empty()) fs_.unlink(kept_.path());
        kept_.clear();
        return {};
    }

private:
    Unexpected abandon() {
        const int error = errno;
        if (file_.fd() >= 0) file_.close();
        fs_.unlink(temp_.path());
        temp_.clear();
        if (!kept_.empty()) fs_.unlink(kept_.path());
        kept_.clear();
        return systemFailure(error);
    }

    FileSystem& fs_;
    std::string target_, dir_;
    bool old_;
    NotedName temp_, kept_;
    OpenFile file_{fs_, -1};
};

// The file a link to nothing names, written as it stands: there is no old
// content to keep.
class LinkedCreation : public FileReplacement {
public:
    LinkedCreation(FileSystem& fs, int fd) : file_(fs, fd), fs_(fs) {}
    Result<void> write(std::string_view bytes) override {
        if (!writeAll(fs_, file_.fd(), bytes)) return lastSystemFailure();
        return {};
    }
    Result<void> commit() override {
        if (file_.close() != 0) return lastSystemFailure();
        return {};
    }

private:
    OpenFile file_;
    FileSystem& fs_;
};

}  // namespace

Result<std::unique_ptr<FileReplacement>> PosixDisk::replacingRegular(const std::string& target,
                                                                     const struct stat* old) {
    // The rename needs only the directory's permission: a file the user may
    // not write is refused here, as a read-only file is.
    if (old && fs_.accessWrite(target) != 0) return lastSystemFailure();
    auto replacement = std::make_unique<RegularReplacement>(fs_, target, old);
    if (Result<void> begun = replacement->begin(old); !begun) return fail(begun.error());
    return std::unique_ptr<FileReplacement>(std::move(replacement));
}

Result<void> PosixDisk::appendLines(const std::string& typed, std::string_view lines, std::string_view firstLines) {
    const Result<std::string> name = onDisk(typed);
    if (!name) return fail(name.error());
    const std::string target = path(*name);
    // Not waiting at open, should a pipe be there: it is refused below.
    // Read as well, to see how the last line ends; a file the user may only
    // write is appended to without that look.
    constexpr int flags = O_APPEND | O_CLOEXEC | O_NONBLOCK;
    bool foreign = false;
    const auto openFor = [&](int more) {
        int r = openFollowingAllowedLinks(fs_, target, flags | O_RDWR | more, 0666, foreign);
        if (r < 0 && errno == EACCES)
            r = openFollowingAllowedLinks(fs_, target, flags | O_WRONLY | more, 0666, foreign);
        return r;
    };
    int fd = openFor(0);
    if (foreign) return refuseLink();
    bool made = false;
    if (fd < 0 && errno == ENOENT) {
        const Result<Created> created = createWhole(target, std::string(firstLines).append(lines));
        if (!created) return fail(created.error());
        switch (*created) {
        case Created::whole: return {};
        case Created::cameFirst: fd = openFor(0); break;
        case Created::noLinks:
            // Made in place, then: a crash right after leaves it empty.
            fd = openFor(O_CREAT | O_EXCL);
            made = fd >= 0;
            if (fd < 0 && errno == EEXIST) fd = openFor(0);
            break;
        }
        if (foreign) return refuseLink();
    }
    if (fd < 0) return lastSystemFailure();
    OpenFile file(fs_, fd);
    // Another program's append is let finish before the file's end is looked
    // at, or its half-written line would look torn; one that holds the lock
    // for long is not waited for.
    for (int tries = 0; !made && tries < lockTries && fs_.tryLock(fd) != 0 && errno == EWOULDBLOCK; ++tries)
        fs_.waitWritable(-1, 1);
    struct stat st {};
    if (fs_.fstat(fd, &st) != 0) return lastSystemFailure();
    if (!S_ISREG(st.st_mode)) return systemFailure(EINVAL);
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
    const auto undo = [&](int error) {
        if (const off_t end = fs_.offset(fd); n > 0 && end >= n) fs_.ftruncate(fd, end - n);
        file.close();
        if (made) fs_.unlink(target);
        return systemFailure(error);
    };
    if (n != static_cast<ssize_t>(bytes.size())) return undo(n < 0 ? errno : ENOSPC);
    if (fs_.fsync(fd) != 0) return undo(errno);
    if (file.close() != 0) return lastSystemFailure();
    if (made && fs_.fsyncDirectory(directoryOf(target)) != 0) return lastSystemFailure();
    return {};
}

Result<PosixDisk::Created> PosixDisk::createWhole(const std::string& target, std::string_view bytes) {
    const std::string dir = directoryOf(target);
    NotedName temp;
    const int fd = openTemporary(fs_, dir, temp);
    if (fd < 0) return lastSystemFailure();
    OpenFile file(fs_, fd);
    auto abandon = [&](int error) {
        if (file.fd() >= 0) file.close();
        fs_.unlink(temp.path());
        temp.clear();
        return systemFailure(error);
    };
    if (!writeAll(fs_, fd, bytes)) return abandon(errno);
    if (fs_.fsync(fd) != 0) return abandon(errno);
    if (file.close() != 0) return abandon(errno);
    // The link is made only where no file of that name is: another
    // program's journal made a moment before is appended to instead.
    if (fs_.link(temp.path(), target) != 0) {
        const int error = errno;
        fs_.unlink(temp.path());
        temp.clear();
        if (error == EEXIST) return Created::cameFirst;
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) return Created::noLinks;
        return systemFailure(error);
    }
    fs_.unlink(temp.path());
    temp.clear();
    if (fs_.fsyncDirectory(dir) != 0) {
        const int error = errno;
        fs_.unlink(target);  // not known to last: taken back
        return systemFailure(error);
    }
    return Created::whole;
}

Result<std::unique_ptr<FileReplacement>> PosixDisk::creatingThroughLink(const std::string& target) {
    // Not waiting at open, should a pipe have come in the link's place.
    const int fd = fs_.open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return lastSystemFailure();
    auto creation = std::make_unique<LinkedCreation>(fs_, fd);
    // A pipe that has a reader opens at once all the same.
    struct stat opened {};
    if (fs_.fstat(fd, &opened) != 0) return lastSystemFailure();
    if (!S_ISREG(opened.st_mode)) return refuseIrregular();
    if (fs_.setBlocking(fd) != 0) return lastSystemFailure();
    return std::unique_ptr<FileReplacement>(std::move(creation));
}

Result<std::vector<std::string>> PosixDisk::listFiles() {
    std::optional<std::vector<std::string>> all = fs_.listDirectory(dir_);
    if (!all) return lastSystemFailure();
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
