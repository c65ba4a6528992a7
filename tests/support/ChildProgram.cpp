/*
 * Runs a program as a forked child whose standard streams are files in a scratch folder. The
 * constructor forks and execs, and `wait` polls until the child ends and keeps its status in
 * `status_`. `signal`, `running` and the destructor go by that field, so a pid already reaped is
 * not used again. `runDraftpen` puts these steps together for one complete run.
 */
#include "support/ChildProgram.hpp"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace draftpen::test {

std::string builtBinary() {
    const char* b = std::getenv("DRAFTPEN_BINARY");
    return b ? b : "";
}

ChildProgram::ChildProgram(const std::vector<std::string>& argv, const std::string& directory, std::string_view input,
                           bool fileModesBind) {
    files_.write("in", input);
    files_.write("out", "");
    files_.write("err", "");
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    // The pointers lead into the strings of `args`, which must stay unchanged until execv has read
    // them.
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    const std::string in = files_.file("in"), out = files_.file("out"), err = files_.file("err");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Opened before the chdir, so a relative path would still mean the parent's directory.
        // `argv[0]` is resolved after it, and execv does not search PATH.
        const int i = ::open(in.c_str(), O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_TRUNC);
        const int e = ::open(err.c_str(), O_WRONLY | O_TRUNC);
        // _exit leaves the copied test process's exit handlers and stream buffers alone. 126 means
        // a file or the directory failed, 127 that the exec did.
        if (i < 0 || o < 0 || e < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
        if (fileModesBind && ::geteuid() == 0) {
            // Out of the bounding set, they are not granted again at exec.
            for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) ::_exit(125);
        }
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
}

ChildProgram::~ChildProgram() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        // Without this wait the killed child would stay a zombie.
        int st = 0;
        ::waitpid(pid_, &st, 0);
    }
}

std::optional<int> ChildProgram::wait(std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!status_) {
        int st = 0;
        const pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            // Exit code 3 gives 3; an end by SIGKILL (9) gives 137.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        // Checked after waitpid, so a deadline of 0 still polls once, which `running` relies on.
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

void ChildProgram::signal(int sig) {
    if (!status_) ::kill(pid_, sig);
}

bool ChildProgram::running() { return !wait(std::chrono::milliseconds(0)); }

ProgramRun runDraftpen(const std::vector<std::string>& args, const std::string& directory, std::string_view input) {
    std::vector<std::string> argv{builtBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProgram child(argv, directory, input);
    ProgramRun run;
    // -1 means still running at the default deadline; the destructor of `child` then kills it.
    run.status = child.wait().value_or(-1);
    run.out = child.out();
    run.err = child.err();
    return run;
}

}  // namespace draftpen::test
