#pragma once

// What the command-line tools read and write: named files, standard input
// and output ("-"), and standard error. Tests give an in-memory one.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/FileSystem.hpp"

namespace draftpen {

// What reading an input gave: its bytes, or why there are none.
struct Input {
    enum class Fault {
        none,
        unreadable,  // `why` says what the system said
        namedPipe,   // never read: its writer may never come, or it is the spooler's
        tooLarge,    // more than CommandIo::inputLimit
    };
    std::string bytes;
    Fault fault = Fault::none;
    std::string why;
};

class CommandIo {
public:
    virtual ~CommandIo() = default;
    // The whole file, or standard input for "-", which may be a pipe.
    virtual Input readInput(const std::string& name) = 0;
    // Creates or replaces the file, or writes standard output for "-";
    // false with the reason in `why` when it cannot be written. A file is
    // replaced whole or not at all.
    virtual bool writeOutput(const std::string& name, std::string_view bytes, std::string& why) = 0;
    // A line or more for standard error.
    virtual void error(std::string_view text) = 0;
    // Whether standard output is a terminal, where binary output is noise.
    virtual bool outputIsTerminal() = 0;

    // The most an input may hold: far more than the printer output of any
    // run, and a bound on a device that never ends.
    static constexpr std::size_t inputLimit = std::size_t{64} << 20;
};

// The real files and streams, every call through `fs`.
class PosixCommandIo : public CommandIo {
public:
    explicit PosixCommandIo(FileSystem& fs = posixFileSystem()) : fs_(fs) {}
    Input readInput(const std::string& name) override;
    // A regular file is replaced through a temporary file beside it; a pipe
    // or a device is written as it stands.
    bool writeOutput(const std::string& name, std::string_view bytes, std::string& why) override;
    void error(std::string_view text) override;
    bool outputIsTerminal() override;

private:
    FileSystem& fs_;
};

}  // namespace draftpen
