#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/CommandIo.hpp"
#include "platform/FileSystem.hpp"

namespace draftpen {

std::optional<std::string> PosixCommandIo::readInput(const std::string& name, std::string& why) {
    FileSystem& fs = posixFileSystem();
    int fd = name == "-" ? STDIN_FILENO : fs.open(name, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t got = fs.read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            if (fd != STDIN_FILENO) fs.close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (fd != STDIN_FILENO) fs.close(fd);
    return bytes;
}

bool PosixCommandIo::writeOutput(const std::string& name, std::string_view bytes,
                                 std::string& why) {
    FileSystem& fs = posixFileSystem();
    int fd = name == "-" ? STDOUT_FILENO
                         : fs.open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fs, fd, bytes);
    if (!ok) why = std::strerror(errno);
    if (fd != STDOUT_FILENO && fs.close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

void PosixCommandIo::error(std::string_view text) {
    (void)writeAll(posixFileSystem(), STDERR_FILENO, text);
}

}  // namespace draftpen
