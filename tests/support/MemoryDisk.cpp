/*
 * Answers the disk calls from three tables in memory: files with their bytes, names that are
 * directories, and pipes. Reads, replacements and appends first pass the name through checkUsable
 * and then look among the pipes before the files, so a pipe hides a file of the same name. A read
 * from a silent pipe does not sleep but moves the shared clock on.
 */
#include "support/MemoryDisk.hpp"

#include <algorithm>
#include <cstring>

namespace draftpen::test {

Result<void> MemoryDisk::checkUsable(const std::string& name) const {
    if (name.empty()) return fail("empty file name");
    if (directories_.count(name)) return fail("is a directory: " + name);
    // Tries each parent in turn: for a/b/c first a, then a/b.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        if (files_.count(name.substr(0, slash))) return fail("not a directory: " + name);
    return {};
}

Result<std::optional<std::string>> MemoryDisk::readFile(const std::string& name, const DeviceWait& wait) {
    if (Result<void> usable = checkUsable(name); !usable) return fail(usable.error());
    std::optional<std::string> bytes;
    if (const auto pipe = pipes_.find(name); pipe != pipes_.end()) {
        bytes = pipe->second.bytes;
        // A pipe holding readLimit bytes or more needs no wait, as the read is cut there anyway. A
        // shorter one that never closes always ends in a failure, without its bytes.
        if (!pipe->second.closes && bytes->size() < readLimit) {
            // Waited for slice by slice, from the last byte on, until the
            // user gives up or the silence is too long.
            auto now = [&] { return wait.clock ? wait.clock() : clock_; };
            const std::chrono::milliseconds lastByte = now();
            for (;;) {
                if (wait.giveUp && wait.giveUp()) return fail("gave up waiting for " + name);
                if (now() - lastByte >= DeviceWait::silence) return fail(name + " gave nothing");
                // Where now() reads clock_, this step makes the silence grow until the loop ends.
                clock_ += DeviceWait::slice;
            }
        }
    } else {
        // A missing file is a success that holds nullopt, not a failure.
        bytes = read(name);
    }
    if (bytes && bytes->size() > readLimit) bytes->resize(readLimit);
    return bytes;
}

Result<void> MemoryDisk::replaceFile(const std::string& name, std::string_view bytes) {
    if (Result<void> usable = checkUsable(name); !usable) return usable;
    if (isPipe(name)) return fail("not a regular file");
    write(name, bytes);
    return {};
}

Result<void> MemoryDisk::appendLines(const std::string& name, std::string_view lines, std::string_view firstLines) {
    if (Result<void> usable = checkUsable(name); !usable) return usable;
    if (isPipe(name)) return fail("not a regular file");
    auto it = files_.find(name);
    // Only a new file gets firstLines: appending "a" and then "b" with firstLines "H" leaves
    // "Hab". A file that exists but is empty gets none.
    if (it == files_.end()) it = files_.emplace(name, std::string(firstLines)).first;
    it->second += lines;
    return {};
}

void MemoryDisk::makePipe(const std::string& name, std::string_view bytes, bool writerCloses) {
    pipes_[name] = Pipe{std::string(bytes), writerCloses};
}

Result<std::vector<std::string>> MemoryDisk::listFiles() {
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
