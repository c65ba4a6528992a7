#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/CommandIo.hpp"
#include "platform/PosixDisk.hpp"

namespace draftpen {
namespace {

Input unreadable(int error) {
    Input in;
    in.fault = Input::Fault::unreadable;
    in.why = std::strerror(error);
    return in;
}

// A pipe with no name, such as a shell's <(...) gives as /dev/fd/N, has a
// writer that ends it; only a pipe in a directory may have none.
bool namedPipe(int fd, const struct stat& st) {
    if (!S_ISFIFO(st.st_mode)) return false;
#ifdef __linux__
    constexpr long pipeFileSystem = 0x50495045;  // PIPEFS_MAGIC
    struct statfs where {};
    if (::fstatfs(fd, &where) == 0 && where.f_type == pipeFileSystem) return false;
#else
    (void)fd;
#endif
    return true;
}

// Closes a descriptor it opened on every way out.
class Opened {
public:
    Opened(FileSystem& fs, int fd, bool own) : fs_(fs), fd_(fd), own_(own) {}
    ~Opened() {
        if (own_ && fd_ >= 0) fs_.close(fd_);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

private:
    FileSystem& fs_;
    int fd_;
    bool own_;
};

}  // namespace

Input PosixCommandIo::readInput(const std::string& name) {
    const bool standardInput = name == "-";
    // Not waiting at open: a named pipe is refused before anyone writes to it.
    const int fd = standardInput ? STDIN_FILENO : fs_.open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) return unreadable(errno);
    Opened opened(fs_, fd, !standardInput);
    Input in;
    if (!standardInput) {
        struct stat st {};
        if (fs_.fstat(fd, &st) != 0) return unreadable(errno);
        if (namedPipe(fd, st)) {
            in.fault = Input::Fault::namedPipe;
            return in;
        }
        if (fs_.setBlocking(fd) != 0) return unreadable(errno);
        if (S_ISREG(st.st_mode) && st.st_size > 0)
            in.bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), inputLimit + 1));
    }
    char buffer[65536];
    for (;;) {
        // One byte past the limit tells a long input from one that fits exactly.
        const std::size_t room = inputLimit + 1 - in.bytes.size();
        const ssize_t got = fs_.read(fd, buffer, std::min(sizeof buffer, room));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return unreadable(errno);
        }
        in.bytes.append(buffer, static_cast<std::size_t>(got));
        if (in.bytes.size() > inputLimit) {
            Input tooLarge;
            tooLarge.fault = Input::Fault::tooLarge;
            return tooLarge;
        }
    }
    return in;
}

bool PosixCommandIo::writeOutput(const std::string& name, std::string_view bytes, std::string& why) {
    if (name == "-") {
        if (writeAll(fs_, STDOUT_FILENO, bytes)) return true;
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fs_.stat(name, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // A pipe or a device takes the bytes as they come: nothing to replace.
        const int fd = fs_.open(name, O_WRONLY | O_TRUNC | O_CLOEXEC, 0);
        if (fd < 0) {
            why = std::strerror(errno);
            return false;
        }
        bool ok = writeAll(fs_, fd, bytes);
        if (!ok) why = std::strerror(errno);
        if (fs_.close(fd) != 0 && ok) {
            why = std::strerror(errno);
            ok = false;
        }
        return ok;
    }
    try {
        PosixDisk(".", fs_).replaceAt(name, name, bytes);
    } catch (const FileError& e) {
        why = std::strerror(e.error());
        return false;
    } catch (const PlatformError& e) {
        why = e.what();
        return false;
    }
    return true;
}

void PosixCommandIo::error(std::string_view text) { (void)writeAll(fs_, STDERR_FILENO, text); }

bool PosixCommandIo::outputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace draftpen
