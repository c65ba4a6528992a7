#pragma once

// What the command-line tools read and write: named files, standard input
// and output ("-"), and standard error. Tests give an in-memory one.

#include <optional>
#include <string>
#include <string_view>

namespace draftpen {

class CommandIo {
public:
    virtual ~CommandIo() = default;
    // The whole file, or standard input for "-"; nullopt with the reason
    // in `why` when it cannot be read.
    virtual std::optional<std::string> readInput(const std::string& name, std::string& why) = 0;
    // Creates or replaces the file, or writes standard output for "-";
    // false with the reason in `why` when it cannot be written.
    virtual bool writeOutput(const std::string& name, std::string_view bytes, std::string& why) = 0;
    // A line or more for standard error.
    virtual void error(std::string_view text) = 0;
};

// The real files and streams.
class PosixCommandIo : public CommandIo {
public:
    std::optional<std::string> readInput(const std::string& name, std::string& why) override;
    bool writeOutput(const std::string& name, std::string_view bytes, std::string& why) override;
    void error(std::string_view text) override;
};

}  // namespace draftpen
