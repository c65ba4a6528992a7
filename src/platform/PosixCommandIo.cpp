#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/CommandIo.hpp"
#include "platform/PosixDisk.hpp"

namespace draftpen {
namespace {

// A tool says what the system said, in its own words, where it refused.
std::string reasonOf(const Failure& failure) { return failure.error ? std::strerror(failure.error) : failure.reason; }

void unreadable(InputStatus& status, int error) {
    status.fault = InputStatus::Fault::unreadable;
    status.why = std::strerror(error);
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

// A descriptor read up to the input limit, closed at the end when it was
// opened for it.
class DescriptorReader : public InputReader {
public:
    DescriptorReader(FileSystem& fs, int fd, bool own) : fs_(fs), fd_(fd), opened_(fs, fd, own) {}
    std::size_t read(char* buffer, std::size_t size, InputStatus& status) override {
        // One byte past the limit tells a long input from one that fits exactly.
        const std::size_t room = CommandIo::inputLimit + 1 - total_;
        for (;;) {
            if (room == 0 || ended_) return 0;
            const ssize_t got = fs_.read(fd_, buffer, std::min(size, room));
            if (got == 0) {
                ended_ = true;
                return 0;
            }
            if (got < 0) {
                if (errno == EINTR) continue;
                ended_ = true;
                unreadable(status, errno);
                return 0;
            }
            total_ += static_cast<std::size_t>(got);
            if (total_ > CommandIo::inputLimit) {
                ended_ = true;
                status.fault = InputStatus::Fault::tooLarge;
                return 0;
            }
            return static_cast<std::size_t>(got);
        }
    }

private:
    FileSystem& fs_;
    int fd_;
    Opened opened_;
    std::size_t total_ = 0;
    bool ended_ = false;
};

// Standard output, a pipe or a device: each piece goes out as it comes.
class StreamWriter : public OutputWriter {
public:
    StreamWriter(FileSystem& fs, int fd, bool own) : fs_(fs), fd_(fd), own_(own) {}
    ~StreamWriter() override {
        if (own_ && fd_ >= 0) fs_.close(fd_);
    }
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;
    Result<void> write(std::string_view bytes) override {
        if (writeAll(fs_, fd_, bytes)) return {};
        return fail(std::strerror(errno), errno);
    }
    Result<void> commit() override {
        if (!own_) return {};
        const int fd = fd_;
        fd_ = -1;
        if (fs_.close(fd) == 0) return {};
        return fail(std::strerror(errno), errno);
    }

private:
    FileSystem& fs_;
    int fd_;
    bool own_;
};

// A regular file, replaced whole at commit.
class FileWriter : public OutputWriter {
public:
    explicit FileWriter(std::unique_ptr<FileReplacement> replacement) : replacement_(std::move(replacement)) {}
    Result<void> write(std::string_view bytes) override { return inToolsWords(replacement_->write(bytes)); }
    Result<void> commit() override { return inToolsWords(replacement_->commit()); }

private:
    static Result<void> inToolsWords(const Result<void>& step) {
        if (!step) return fail(reasonOf(step.error()), step.error().error);
        return {};
    }

    std::unique_ptr<FileReplacement> replacement_;
};

}  // namespace

std::unique_ptr<InputReader> PosixCommandIo::openInput(const std::string& name, InputStatus& status) {
    const bool standardInput = name == "-";
    // Not waiting at open: a named pipe is refused before anyone writes to it.
    const int fd = standardInput ? STDIN_FILENO : fs_.open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) {
        unreadable(status, errno);
        return nullptr;
    }
    auto reader = std::make_unique<DescriptorReader>(fs_, fd, !standardInput);
    if (!standardInput) {
        struct stat st {};
        if (fs_.fstat(fd, &st) != 0) {
            unreadable(status, errno);
            return nullptr;
        }
        if (namedPipe(fd, st)) {
            status.fault = InputStatus::Fault::namedPipe;
            return nullptr;
        }
        if (fs_.setBlocking(fd) != 0) {
            unreadable(status, errno);
            return nullptr;
        }
        // Refused before a page is drawn where it can be known at once.
        if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > inputLimit) {
            status.fault = InputStatus::Fault::tooLarge;
            return nullptr;
        }
    }
    return reader;
}

Result<std::unique_ptr<OutputWriter>> PosixCommandIo::openOutput(const std::string& name) {
    if (name == "-") return std::unique_ptr<OutputWriter>(std::make_unique<StreamWriter>(fs_, STDOUT_FILENO, false));
    struct stat st {};
    if (fs_.stat(name, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // A pipe or a device takes the bytes as they come: nothing to replace.
        const int fd = fs_.open(name, O_WRONLY | O_TRUNC | O_CLOEXEC, 0);
        if (fd < 0) return fail(std::strerror(errno), errno);
        return std::unique_ptr<OutputWriter>(std::make_unique<StreamWriter>(fs_, fd, true));
    }
    Result<std::unique_ptr<FileReplacement>> replacement = PosixDisk(".", fs_).replacingAt(name);
    if (!replacement) {
        // A refusal of the platform's own (another user's link) names the file.
        const Failure& f = replacement.error();
        return fail(f.error ? reasonOf(f) : "cannot save " + name + ": " + f.reason, f.error);
    }
    return std::unique_ptr<OutputWriter>(std::make_unique<FileWriter>(std::move(*replacement)));
}

void PosixCommandIo::error(std::string_view text) { (void)writeAll(fs_, STDERR_FILENO, text); }

bool PosixCommandIo::outputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace draftpen
