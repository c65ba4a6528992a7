#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/JobTicket.hpp"
#include "platform/SpoolSystem.hpp"

namespace draftpen {

namespace {

// The write end of the pipe that the signals wake the wait through.
int wakeFd = -1;
volatile sig_atomic_t stopSignalled = 0;

extern "C" void onSignal(int sig) {
    const int saved = errno;
    if (sig != SIGCHLD) stopSignalled = 1;
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &b, 1);
    errno = saved;
}

// This process's environment, each of `set` in place of one of that name.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        if (std::none_of(set.begin(), set.end(), [&](const auto& s) { return s.first == name; }))
            entries.emplace_back(entry);
    }
    for (const auto& [name, value] : set) entries.push_back(std::string(name).append("=").append(value));
    return entries;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

class PosixSpoolSystem : public SpoolSystem {
public:
    ~PosixSpoolSystem() override {
        drawingDone(true);
        abandonCommand();
        closeReader();
        closeFd(lock_);
        for (int& fd : wake_) closeFd(fd);
    }

    Result<void> watchSignals() override {
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return systemFailure(errno);
        wakeFd = wake_[1];
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sa.sa_flags = SA_RESTART;
        sigemptyset(&sa.sa_mask);
        // HUP too: the terminal the spooler runs in was closed, a stop like any other.
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) ::sigaction(s, &sa, nullptr);
        ::signal(SIGPIPE, SIG_IGN);
        // A file-size limit makes a kept file fail to write, said, not a crash.
        ::signal(SIGXFSZ, SIG_IGN);
        return {};
    }
    bool stopRequested() override { return stopSignalled != 0; }

    Result<PortLook> lookAtPort(const std::string& name) override {
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0)
            return PortLook{S_ISFIFO(st.st_mode) ? Entry::pipe : S_ISREG(st.st_mode) ? Entry::file : Entry::other,
                            static_cast<std::uint64_t>(st.st_size)};
        if (errno == ENOENT) return PortLook{};
        return systemFailure(errno);
    }
    Result<void> makePort(const std::string& name) override {
        if (::mkfifo(name.c_str(), 0600) != 0 || ::lstat(name.c_str(), &made_) != 0) return systemFailure(errno);
        return {};
    }
    Result<void> openPort(const std::string& name) override {
        // The lock is on the pipe itself: it needs no file of its own, works
        // where the directory is not writable, and goes with the pipe.
        lock_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (lock_ < 0) return systemFailure(errno);
        if (::fstat(lock_, &served_) != 0 || !S_ISFIFO(served_.st_mode)) return systemFailure(ENXIO);
        // The owner's alone, whatever the umask made of it: a reader of
        // another user's would take checks out of it.
        if (sameFile(served_, made_) && ::fchmod(lock_, 0600) != 0) return systemFailure(errno);
        return {};
    }
    Result<void> lockPort() override {
        if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) return systemFailure(errno);
        return {};
    }
    Result<void> reopenPort(const std::string& name) override {
        const std::string self = "/proc/self/fd/" + std::to_string(lock_);
        int fd = ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) return systemFailure(errno);
            struct stat st {};
            if (::fstat(fd, &st) != 0 || !sameFile(st, served_)) {
                ::close(fd);
                return systemFailure(ENOENT);  // the name no longer leads to the pipe served
            }
        }
        closeReader();
        reader_ = fd;
        return {};
    }
    void closeReader() override { closeFd(reader_); }
    Result<std::size_t> readPort(char* buf, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(reader_, buf, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno == EINTR) continue;
            return systemFailure(errno == EWOULDBLOCK ? EAGAIN : errno);
        }
    }
    bool portIsMade(const std::string& name) override {
        struct stat now {};
        return ::lstat(name.c_str(), &now) == 0 && sameFile(now, made_);
    }
    Result<void> removePort(const std::string& name) override {
        if (::unlink(name.c_str()) != 0) return systemFailure(errno);
        return {};
    }
    Result<std::string> takeTicket(const std::string& name) override {
        std::string text;
        const std::string ticket = ticketName(name);
        const int fd = ::open(ticket.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT || errno == ELOOP) return text;
            return systemFailure(errno);
        }
        struct stat st {};
        int err = 0;
        // Only a plain file of this user's: one of another's is no job's of ours.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            char buf[4096];
            ssize_t n = 0;
            while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < 65536)
                text.append(buf, static_cast<std::size_t>(n));
            if (n < 0) err = errno;
            if (err == 0 && ::unlink(ticket.c_str()) != 0) err = errno;
        }
        ::close(fd);
        if (err != 0) return systemFailure(err);
        return text;
    }

    Result<void> startDrawing(std::function<void()> draw) override {
        drawingDone(true);
        drawn_ = false;
        try {
            drawer_ = std::thread([this, draw = std::move(draw)] {
                draw();
                drawn_ = true;
                const char b = 1;
                [[maybe_unused]] const ssize_t n = ::write(wake_[1], &b, 1);
            });
        } catch (const std::system_error& e) {  // the one way std::thread says it could not start one
            return systemFailure(e.code().value());
        }
        return {};
    }
    bool drawingDone(bool wait) override {
        if (!drawer_.joinable()) return true;
        if (!wait && !drawn_) return false;
        drawer_.join();
        return true;
    }

    Result<void> startCommand(const CommandStart& start) override {
        // The group's orphans come to this process, so that they are reaped
        // and a group that has ended is seen to be gone.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
        // Built before the fork: the child only duplicates and execs.
        std::vector<std::string> entries = environmentWith(start.environment);
        std::vector<char*> envp;
        envp.reserve(entries.size() + 1);
        for (std::string& e : entries) envp.push_back(e.data());
        envp.push_back(nullptr);
        const char* argv[] = {"sh", "-c", start.command.c_str(), nullptr};
        int in[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return systemFailure(errno);
        // No handler of ours may run in the child before it has its own.
        sigset_t all, old;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &old);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGPIPE, SIGXFSZ}) ::signal(s, SIG_DFL);
            ::sigprocmask(SIG_SETMASK, &old, nullptr);
            if (in[0] == STDIN_FILENO)
                ::fcntl(in[0], F_SETFD, 0);
            else
                ::dup2(in[0], STDIN_FILENO);  // dup2 clears close-on-exec on the copy
            if (start.output >= 0) {
                ::dup2(start.output, STDOUT_FILENO);
                ::dup2(start.output, STDERR_FILENO);
            }
            ::execve("/bin/sh", const_cast<char* const*>(argv), envp.data());
            ::_exit(127);
        }
        const int err = errno;
        ::sigprocmask(SIG_SETMASK, &old, nullptr);
        ::close(in[0]);
        if (pid < 0) {
            ::close(in[1]);
            return systemFailure(err);
        }
        // Set on both sides, so the group exists before any signal is sent to it.
        ::setpgid(pid, pid);
        ::fcntl(in[1], F_SETFL, O_NONBLOCK);
        pid_ = pid;
        reaped_ = false;
        input_ = in[1];
        return {};
    }
    Result<std::size_t> writeCommand(std::string_view bytes) override {
        for (;;) {
            const ssize_t n = ::write(input_, bytes.data(), bytes.size());
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno == EINTR) continue;
            return systemFailure(errno == EWOULDBLOCK ? EAGAIN : errno);
        }
    }
    void closeCommandInput() override { closeFd(input_); }
    std::optional<CommandEnd> reapCommand() override {
        std::optional<CommandEnd> end;
        for (;;) {
            int st = 0;
            const pid_t r = ::waitpid(-1, &st, WNOHANG);
            if (r > 0 && r == pid_ && !reaped_) {
                reaped_ = true;
                end.emplace();
                if (WIFEXITED(st))
                    end->status = WEXITSTATUS(st);
                else
                    end->signal = WTERMSIG(st);
            }
            if (r > 0) continue;  // the command, or an orphan of its group
            if (r < 0 && errno == EINTR) continue;
            if (r < 0 && pid_ > 0 && !reaped_) {
                reaped_ = true;
                end.emplace();
                end->waitError = errno;
            }
            return end;
        }
    }
    void signalCommand(bool kill) override {
        if (pid_ > 0) ::kill(-pid_, kill ? SIGKILL : SIGTERM);
    }
    bool commandGroupGone() override { return pid_ <= 0 || (::kill(-pid_, 0) != 0 && errno == ESRCH); }
    void abandonCommand() override {
        if (pid_ > 0 && !reaped_) {
            ::kill(-pid_, SIGKILL);
            int st = 0;
            while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
            }
            reaped_ = true;
        }
        closeCommandInput();
    }

    Result<SpoolReady> wait(bool port, bool input, int timeoutMs) override {
        pollfd fds[3] = {{wake_[0], POLLIN, 0}, {port ? reader_ : -1, POLLIN, 0}, {input ? input_ : -1, POLLOUT, 0}};
        SpoolReady ready;
        const int n = ::poll(fds, 3, timeoutMs);
        if (n < 0) {
            if (errno == EINTR) return ready;
            return systemFailure(errno);
        }
        if (n > 0 && fds[0].revents != 0) {
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        ready.port = fds[1].fd >= 0 && fds[1].revents != 0;
        ready.input = fds[2].fd >= 0 && fds[2].revents != 0;
        return ready;
    }

    SpoolClock::time_point now() override { return SpoolClock::now(); }
    std::tm localTime() override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        return local;
    }
    FileSystem& files() override { return posixFileSystem(); }

private:
    int wake_[2] = {-1, -1};  // the signals' self-pipe, and the drawing's
    std::thread drawer_;      // a job's pages being drawn
    std::atomic<bool> drawn_{false};
    struct stat made_ {};    // the pipe as this spooler made it
    struct stat served_ {};  // the pipe it serves
    int lock_ = -1;          // a reader of the pipe that holds its lock the whole run
    int reader_ = -1;        // the reader jobs come through
    pid_t pid_ = -1;         // the command, also its process group
    bool reaped_ = true;
    int input_ = -1;  // the command's standard input
};

}  // namespace

std::unique_ptr<SpoolSystem> posixSpoolSystem() { return std::make_unique<PosixSpoolSystem>(); }

}  // namespace draftpen
