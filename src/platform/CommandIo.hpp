#pragma once

// What the command-line tools read and write: named files, standard input
// and output ("-"), and standard error. Tests give an in-memory one.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/Result.hpp"
#include "platform/FileSystem.hpp"

namespace draftpen {

// How reading an input went, and why it stopped.
struct InputStatus {
    enum class Fault {
        none,
        unreadable,  // `why` says what the system said
        namedPipe,   // never read: its writer may never come, or it is the spooler's
        tooLarge,    // more than CommandIo::inputLimit
    };
    Fault fault = Fault::none;
    std::string why;
};

// What reading a whole input gave: its bytes, or why there are none.
struct Input : InputStatus {
    std::string bytes;
};

// An input read piece by piece, so that it is never held whole.
class InputReader {
public:
    virtual ~InputReader() = default;
    // The next bytes into `buffer`, up to `size`: how many, 0 at the end of
    // the input or when it cannot be read further, which `status` then says.
    virtual std::size_t read(char* buffer, std::size_t size, InputStatus& status) = 0;
};

// An output written piece by piece. A file takes what was written at
// commit(), whole; destroyed before, the writer leaves the file as it was.
// A stream (standard output, a pipe, a device) takes each piece as it comes.
// A failure's reason is in the system's words ("No space left on device");
// the output is then given up.
class OutputWriter {
public:
    virtual ~OutputWriter() = default;
    virtual Result<void> write(std::string_view bytes) = 0;
    virtual Result<void> commit() = 0;
};

class CommandIo {
public:
    virtual ~CommandIo() = default;
    // The file, or standard input for "-", which may be a pipe, to read;
    // null with `status` saying why when it cannot be.
    virtual std::unique_ptr<InputReader> openInput(const std::string& name, InputStatus& status) = 0;
    // Creates or replaces the file, or writes standard output for "-"; or
    // why it cannot be written.
    virtual Result<std::unique_ptr<OutputWriter>> openOutput(const std::string& name) = 0;
    // A line or more for standard error.
    virtual void error(std::string_view text) = 0;
    // Whether standard output is a terminal, where binary output is noise.
    virtual bool outputIsTerminal() = 0;

    // The whole input at once.
    Input readInput(const std::string& name);
    // The output at once, replacing a file whole or not at all.
    Result<void> writeOutput(const std::string& name, std::string_view bytes);

    // The most an input may hold: far more than the printer output of any
    // run (100,000 checks are under 40 MB), and a bound on a device that
    // never ends and on the one line of an input that never ends one.
    static constexpr std::size_t inputLimit = std::size_t{64} << 20;
};

// The real files and streams, every call through `fs`.
class PosixCommandIo : public CommandIo {
public:
    explicit PosixCommandIo(FileSystem& fs = posixFileSystem()) : fs_(fs) {}
    // A regular file larger than the limit is refused at once; a stream
    // when it has given more.
    std::unique_ptr<InputReader> openInput(const std::string& name, InputStatus& status) override;
    // A regular file is replaced through a temporary file beside it; a pipe
    // or a device is written as it stands.
    Result<std::unique_ptr<OutputWriter>> openOutput(const std::string& name) override;
    void error(std::string_view text) override;
    bool outputIsTerminal() override;

private:
    FileSystem& fs_;
};

}  // namespace draftpen
