#pragma once

// Files, standard input and the two output streams of a command-line tool,
// in memory.

#include <map>
#include <optional>
#include <string>

#include "platform/CommandIo.hpp"

namespace draftpen::test {

class MemoryCommandIo : public CommandIo {
public:
    std::optional<std::string> readInput(const std::string& name, std::string& why) override {
        if (name == "-") return standardInput;
        auto it = files.find(name);
        if (it == files.end()) {
            why = "No such file or directory";
            return std::nullopt;
        }
        return it->second;
    }
    bool writeOutput(const std::string& name, std::string_view bytes, std::string& why) override {
        if (name == "-") {
            standardOutput += bytes;
            return true;
        }
        if (unwritable.count(name)) {
            why = "Permission denied";
            return false;
        }
        files[name] = std::string(bytes);
        return true;
    }
    void error(std::string_view text) override { standardError += text; }

    std::map<std::string, std::string> files;
    std::map<std::string, bool> unwritable;
    std::string standardInput, standardOutput, standardError;
};

}  // namespace draftpen::test
