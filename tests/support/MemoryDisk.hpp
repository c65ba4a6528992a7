#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.hpp"

namespace draftpen::test {

// A disk in memory, for every test whose subject is not the disk itself:
// files by name, and directories, which no file call can use.
class MemoryDisk : public Disk {
public:
    std::optional<std::string> readFile(const std::string& name) override;
    void replaceFile(const std::string& name, std::string_view bytes) override;
    std::vector<std::string> listFiles() override;

    // A file put there, or read back, by the test itself.
    void write(const std::string& name, std::string_view bytes) { files_[name] = std::string(bytes); }
    std::optional<std::string> read(const std::string& name) const;
    void remove(const std::string& name) { files_.erase(name); }
    // A directory of that name: listed by no one, read and written by no one.
    void makeDirectory(const std::string& name) { directories_.insert(name); }

private:
    // Throws as a real disk does for a name no file can have: empty, a
    // directory, or a name under a plain file.
    void checkUsable(const std::string& name) const;

    std::map<std::string, std::string> files_;  // name -> bytes
    std::set<std::string> directories_;         // names that are directories
};

}  // namespace draftpen::test
