#include "support/MemoryDisk.hpp"

#include <algorithm>
#include <cstring>

namespace draftpen::test {

void MemoryDisk::checkUsable(const std::string& name) const {
    if (name.empty()) throw PlatformError("empty file name");
    if (directories_.count(name)) throw PlatformError("is a directory: " + name);
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        if (files_.count(name.substr(0, slash))) throw PlatformError("not a directory: " + name);
}

std::optional<std::string> MemoryDisk::readFile(const std::string& name, const DeviceWait& wait) {
    checkUsable(name);
    std::optional<std::string> bytes;
    if (const auto pipe = pipes_.find(name); pipe != pipes_.end()) {
        bytes = pipe->second.bytes;
        if (!pipe->second.closes && bytes->size() < readLimit) {
            // Waited for slice by slice, from the last byte on, until the
            // user gives up or the silence is too long.
            auto now = [&] { return wait.clock ? wait.clock() : clock_; };
            const std::chrono::milliseconds lastByte = now();
            for (;;) {
                if (wait.giveUp && wait.giveUp()) throw PlatformError("gave up waiting for " + name);
                if (now() - lastByte >= DeviceWait::silence) throw PlatformError(name + " gave nothing");
                clock_ += DeviceWait::slice;
            }
        }
    } else {
        bytes = read(name);
    }
    if (bytes && bytes->size() > readLimit) bytes->resize(readLimit);
    return bytes;
}

void MemoryDisk::replaceFile(const std::string& name, std::string_view bytes) {
    checkUsable(name);
    if (isPipe(name)) throw PlatformError("cannot save " + name + ": not a regular file", "not a regular file");
    write(name, bytes);
}

void MemoryDisk::appendLines(const std::string& name, std::string_view lines, std::string_view firstLines) {
    checkUsable(name);
    if (isPipe(name)) throw PlatformError("cannot write " + name + ": not a regular file", "not a regular file");
    auto it = files_.find(name);
    if (it == files_.end()) it = files_.emplace(name, std::string(firstLines)).first;
    it->second += lines;
}

void MemoryDisk::makePipe(const std::string& name, std::string_view bytes, bool writerCloses) {
    pipes_[name] = Pipe{std::string(bytes), writerCloses};
}

std::vector<std::string> MemoryDisk::listFiles() {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files_)
        if (name[0] != '.' && name.find('/') == std::string::npos) names.push_back(name);
    for (const auto& [name, pipe] : pipes_)
        if (name[0] != '.' && name.find('/') == std::string::npos) names.push_back(name);
    // In the locale's collation, as the real disk lists them.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return std::strcoll(a.c_str(), b.c_str()) < 0; });
    return names;
}

std::optional<std::string> MemoryDisk::read(const std::string& name) const {
    const auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

}  // namespace draftpen::test
