#include "platform/PosixDisk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace draftpen {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& name) {
    throw PlatformError(what + " " + name + ": " + std::strerror(errno));
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string PosixDisk::path(const std::string& name) const {
    if (!name.empty() && name[0] == '/') return name;
    return dir_ == "." ? name : dir_ + "/" + name;
}

std::optional<std::string> PosixDisk::readFile(const std::string& name) {
    if (name.empty()) throw PlatformError("empty file name");
    Fd f;
    f.fd = ::open(path(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail("cannot open", name);
    }
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read", name);
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

void PosixDisk::replaceFile(const std::string& name, std::string_view bytes) {
    if (name.empty()) throw PlatformError("empty file name");
    const std::string target = path(name);
    const std::string temp = target + ".draftpen-tmp";
    {
        Fd f;
        f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (f.fd < 0) fail("cannot create", name);
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::unlink(temp.c_str());
                fail("cannot write", name);
            }
            done += static_cast<std::size_t>(n);
        }
        if (::fsync(f.fd) != 0) {
            ::unlink(temp.c_str());
            fail("cannot sync", name);
        }
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        fail("cannot replace", name);
    }
}

std::vector<std::string> PosixDisk::listFiles() {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir_.c_str()), ::closedir);
    if (!d) fail("cannot list", dir_);
    while (dirent* e = ::readdir(d.get())) {
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        struct stat st {};
        if (::stat(path(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        names.push_back(name);
    }
    // As ls shows them: by name in the locale's collation.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return std::strcoll(a.c_str(), b.c_str()) < 0; });
    return names;
}

}  // namespace draftpen
