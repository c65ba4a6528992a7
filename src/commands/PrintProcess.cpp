#include "commands/PrintProcess.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace draftpen {

PrintProcess::~PrintProcess() { abandon(); }

void PrintProcess::abandon() {
    if (pid_ > 0 && !status_) {
        ::kill(-pid_, SIGKILL);
        int st = 0;
        while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
        status_ = st;
        ended_ = true;
    }
    closeInput();
}

std::optional<std::string> PrintProcess::start(const std::string& command, std::string_view input,
                                               SpoolClock::time_point deadline, std::string why) {
    reset();
    // The group's orphans come to this process, so that they are reaped
    // and a group that has ended is seen to be gone.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return std::string("could not be started: ") + std::strerror(errno);
    // No handler of ours may run in the child before it has its own.
    sigset_t all, old;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &old);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        for (const int s : {SIGINT, SIGTERM, SIGCHLD, SIGPIPE, SIGXFSZ}) ::signal(s, SIG_DFL);
        ::sigprocmask(SIG_SETMASK, &old, nullptr);
        if (in[0] == STDIN_FILENO) ::fcntl(in[0], F_SETFD, 0);
        else ::dup2(in[0], STDIN_FILENO);  // dup2 clears close-on-exec on the copy
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const int err = errno;
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    ::close(in[0]);
    if (pid < 0) {
        ::close(in[1]);
        return std::string("could not be started: ") + std::strerror(err);
    }
    // Set on both sides, so the group exists before any signal is sent to it.
    ::setpgid(pid, pid);
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    pid_ = pid;
    input_ = in[1];
    pending_ = input;
    deadline_ = deadline;
    why_ = std::move(why);
    if (pending_.empty()) closeInput();
    return std::nullopt;
}

void PrintProcess::endBy(SpoolClock::time_point deadline, std::string why) {
    if (pid_ <= 0 || ended_ || deadline >= deadline_) return;
    deadline_ = deadline;
    why_ = std::move(why);
}

void PrintProcess::writeInput() {
    while (input_ >= 0 && !pending_.empty()) {
        const ssize_t n = ::write(input_, pending_.data(), pending_.size());
        if (n > 0) {
            pending_.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // A command that stops reading early is judged by its exit status alone.
        break;
    }
    closeInput();
}

bool PrintProcess::update(SpoolClock::time_point now) {
    for (;;) {
        int st = 0;
        const pid_t r = ::waitpid(-1, &st, WNOHANG);
        if (r > 0 && r == pid_) status_ = st;
        if (r > 0) continue;  // the command, or an orphan of its group
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && pid_ > 0 && !status_) {
            waitError_ = std::strerror(errno);
            status_ = 0;
        }
        break;
    }
    if (pid_ <= 0) return false;
    if (status_) closeInput();
    if (status_ && !ended_) return true;
    if (!ended_ && now >= deadline_) {
        ended_ = true;
        closeInput();
        ::kill(-pid_, SIGTERM);
        killAt_ = now + killGrace;
    }
    if (ended_ && !killed_ && now >= killAt_) {
        killed_ = true;
        ::kill(-pid_, SIGKILL);
    }
    return ended_ && status_ && (killed_ || groupGone());
}

std::optional<SpoolClock::time_point> PrintProcess::nextDeadline(SpoolClock::time_point now) const {
    if (pid_ <= 0 || (status_ && !ended_)) return std::nullopt;
    if (!ended_) return deadline_;
    if (killed_) return std::nullopt;  // the exit wakes the loop
    // Others of the group that outlive the command wake nobody: look again soon.
    if (status_) return std::min(killAt_, now + std::chrono::milliseconds(100));
    return killAt_;
}

std::optional<std::string> PrintProcess::outcome() const {
    if (ended_) return why_;
    if (!waitError_.empty()) return "the command could not be waited for: " + waitError_;
    const int st = status_.value_or(0);
    if (WIFEXITED(st) && WEXITSTATUS(st) == 0) return std::nullopt;
    if (WIFEXITED(st)) return "the command exited with status " + std::to_string(WEXITSTATUS(st));
    return "the command was ended by signal " + std::to_string(WTERMSIG(st));
}

void PrintProcess::reset() {
    closeInput();
    pid_ = -1;
    pending_ = {};
    status_.reset();
    waitError_.clear();
    why_.clear();
    ended_ = killed_ = false;
}

void PrintProcess::closeInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    pending_ = {};
}

bool PrintProcess::groupGone() const { return ::kill(-pid_, 0) != 0 && errno == ESRCH; }

}  // namespace draftpen
