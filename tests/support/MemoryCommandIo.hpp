#pragma once

// Files, standard input and the two output streams of a command-line tool,
// in memory.

#include <map>
#include <set>
#include <string>

#include "platform/CommandIo.hpp"

namespace draftpen::test {

class MemoryCommandIo : public CommandIo {
public:
    Input readInput(const std::string& name) override {
        Input in;
        if (namedPipes.count(name)) {
            in.fault = Input::Fault::namedPipe;
            return in;
        }
        if (name == "-") {
            in.bytes = standardInput;
        } else if (auto it = files.find(name); it != files.end()) {
            in.bytes = it->second;
        } else {
            in.fault = Input::Fault::unreadable;
            in.why = "No such file or directory";
            return in;
        }
        if (in.bytes.size() > inputLimit) {
            in.bytes.clear();
            in.fault = Input::Fault::tooLarge;
        }
        return in;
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
    bool outputIsTerminal() override { return standardOutputIsTerminal; }

    std::map<std::string, std::string> files;
    std::map<std::string, bool> unwritable;
    std::set<std::string> namedPipes;  // read by no one
    std::string standardInput, standardOutput, standardError;
    bool standardOutputIsTerminal = false;
};

}  // namespace draftpen::test
