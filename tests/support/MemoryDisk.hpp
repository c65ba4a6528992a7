#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.hpp"

namespace draftpen::test {

// A disk in memory, for every test whose subject is not the disk itself:
// files by name, directories, which no file call can use, and pipes.
class MemoryDisk : public Disk {
public:
    // Waiting on a silent pipe moves `clock` on, as the time would pass.
    explicit MemoryDisk(std::chrono::milliseconds& clock) : clock_(clock) {}

    using Disk::readFile;
    Result<std::optional<std::string>> readFile(const std::string& name, const DeviceWait& wait) override;
    Result<void> replaceFile(const std::string& name, std::string_view bytes) override;
    Result<void> appendLines(const std::string& name, std::string_view lines, std::string_view firstLines) override;
    Result<std::vector<std::string>> listFiles() override;

    // A file put there, or read back, by the test itself.
    void write(const std::string& name, std::string_view bytes) { files_[name] = std::string(bytes); }
    std::optional<std::string> read(const std::string& name) const;
    void remove(const std::string& name) {
        files_.erase(name);
        pipes_.erase(name);
    }
    // A directory of that name: listed by no one, read and written by no one.
    void makeDirectory(const std::string& name) { directories_.insert(name); }
    // A named pipe (or a device, which is the same to the disk): its writer
    // gives `bytes`, then closes it, or falls silent for good. Listed as a
    // file; no save may write it.
    void makePipe(const std::string& name, std::string_view bytes, bool writerCloses);
    bool isPipe(const std::string& name) const { return pipes_.count(name) > 0; }

private:
    // Fails as a real disk does for a name no file can have: empty, a
    // directory, or a name under a plain file.
    Result<void> checkUsable(const std::string& name) const;

    struct Pipe {
        std::string bytes;  // what the writer gives
        bool closes;        // then it closes the pipe, or falls silent
    };
    std::chrono::milliseconds& clock_;          // the platform's clock
    std::map<std::string, std::string> files_;  // name -> bytes
    std::set<std::string> directories_;         // names that are directories
    std::map<std::string, Pipe> pipes_;         // names that are pipes
};

}  // namespace draftpen::test
