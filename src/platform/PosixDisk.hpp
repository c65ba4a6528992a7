#pragma once

#include <string>

#include "platform/Platform.hpp"

namespace draftpen {

// Files of one directory (the current one in the program, a scratch
// directory in tests), names used as typed relative to it.
class PosixDisk : public Disk {
public:
    explicit PosixDisk(std::string directory = ".") : dir_(std::move(directory)) {}

    std::optional<std::string> readFile(const std::string& name) override;
    void replaceFile(const std::string& name, std::string_view bytes) override;
    std::vector<std::string> listFiles() override;

    // The path of a name as the platform opens it.
    std::string path(const std::string& name) const;

private:
    std::string dir_;
};

}  // namespace draftpen
