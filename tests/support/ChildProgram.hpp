#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/MemoryPlatform.hpp"

namespace draftpen::test {

// The built draftpen (DRAFTPEN_BINARY, set by CTest), or empty.
std::string builtBinary();

// A program started in a directory with its standard input from a file of
// the given bytes and its standard output and error kept in files. With
// `fileModesBind`, a child of root runs without the capabilities that let it
// write where the file modes say no (it exits 125 when they cannot be dropped).
class ChildProgram {
public:
    ChildProgram(const std::vector<std::string>& argv, const std::string& directory, std::string_view input = {},
                 bool fileModesBind = false);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // The exit status, or 128 + the signal that ended it; nullopt when it is
    // still running at the deadline.
    std::optional<int> wait(std::chrono::milliseconds deadline = std::chrono::seconds(20));
    void signal(int sig);
    bool running();
    pid_t pid() const { return pid_; }
    std::string out() const { return *files_.read("out"); }
    std::string err() const { return *files_.read("err"); }

private:
    ScratchDir files_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct ProgramRun {
    int status = -1;
    std::string out, err;
};
// Runs `draftpen ARGS` to its end in `directory`.
ProgramRun runDraftpen(const std::vector<std::string>& args, const std::string& directory, std::string_view input = {});

}  // namespace draftpen::test
