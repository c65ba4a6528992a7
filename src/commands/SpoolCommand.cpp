#include "commands/SpoolCommand.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "render/PaperRender.hpp"

namespace draftpen {

namespace {

constexpr const char* usage =
    "usage: draftpen spool --command CMD [--raw] [--cpi N] [--lpi N] [--paper letter|legal|a4|WxH]\n"
    "                      [--offset X,Y] [--lf-returns] [--grid]\n";
constexpr const char* port = "LPT1";

void say(const std::string& text) {
    const std::string line = "draftpen spool: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// The write end of the pipe that INT and TERM wake the loop through.
int wakeFd = -1;

extern "C" void onStopSignal(int) {
    const int saved = errno;
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &b, 1);
    errno = saved;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Runs the command with the job on its standard input. nullopt when it took
// the job, otherwise what went wrong.
std::optional<std::string> runCommand(const std::string& command, std::string_view job) {
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return std::string("could not be started: ") + std::strerror(errno);
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(in[0]);
        ::close(in[1]);
        return std::string("could not be started: ") + std::strerror(err);
    }
    if (pid == 0) {
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(in[0], STDIN_FILENO);  // dup2 clears close-on-exec on the copy
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    // A command that stops reading early is judged by its exit status alone.
    writeAll(in[1], job);
    ::close(in[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::string("could not be waited for: ") + std::strerror(errno);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    if (WIFEXITED(status)) return "the command exited with status " + std::to_string(WEXITSTATUS(status));
    return "the command was ended by signal " + std::to_string(WTERMSIG(status));
}

// Keeps a job's printer bytes beside the port; the name it got, or nullopt.
std::optional<std::string> keepJob(std::string_view bytes, std::string& why) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    for (int count = 1; count < 1000; ++count) {
        const std::string name = failedJobName(port, local, count);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) break;
        const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
        const int err = errno;
        ::close(fd);
        if (written) return name;
        ::unlink(name.c_str());
        errno = err;
        break;
    }
    why = std::strerror(errno);
    return std::nullopt;
}

class Spooler {
public:
    explicit Spooler(SpoolRequest r) : request_(std::move(r)) {}

    int run();

private:
    bool openPort();
    void finishJob();
    void failJob(const std::string& what);
    void cleanUp();

    SpoolRequest request_;
    bool madePipe_ = false;
    struct stat made_ {};
    int fifo_ = -1;
    int wake_[2] = {-1, -1};
    std::string job_;
    int jobs_ = 0;
};

bool Spooler::openPort() {
    // A new reader first, the old one after: the port always has a reader,
    // so the program never finds it not ready between two jobs.
    const int fd = ::open(port, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        say(std::string("cannot open ") + port + ": " + std::strerror(errno));
        return false;
    }
    if (fifo_ >= 0) ::close(fifo_);
    fifo_ = fd;
    return true;
}

void Spooler::failJob(const std::string& what) {
    std::string why;
    const std::optional<std::string> kept = keepJob(job_, why);
    const std::string which = "job " + std::to_string(jobs_) + " (" + std::to_string(job_.size()) + " bytes) ";
    if (kept)
        say(which + what + "; its printer bytes are kept in " + *kept);
    else
        say(which + what + "; its printer bytes could not be kept: " + why);
}

void Spooler::finishJob() {
    ++jobs_;
    std::string payload;
    try {
        payload = request_.raw ? job_ : renderPdf(job_, request_.options);
    } catch (const std::exception& e) {
        failJob(std::string("could not be made a PDF: ") + e.what());
        job_.clear();
        return;
    }
    if (const std::optional<std::string> failure = runCommand(request_.command, payload))
        failJob("was not printed: " + *failure);
    else
        say("job " + std::to_string(jobs_) + " (" + std::to_string(job_.size()) + " bytes) taken by the command");
    job_.clear();
}

void Spooler::cleanUp() {
    if (fifo_ >= 0) ::close(fifo_);
    fifo_ = -1;
    if (madePipe_) {
        // Only the pipe made here, not one someone has put in its place.
        struct stat now {};
        if (::lstat(port, &now) == 0 && now.st_ino == made_.st_ino && now.st_dev == made_.st_dev) ::unlink(port);
    }
}

int Spooler::run() {
    struct stat st {};
    if (::lstat(port, &st) == 0) {
        if (!S_ISFIFO(st.st_mode)) {
            say(std::string(port) + " exists and is not a named pipe; move it away first, the spooler makes the pipe");
            return 1;
        }
    } else if (errno != ENOENT) {
        say(std::string("cannot look at ") + port + ": " + std::strerror(errno));
        return 1;
    } else {
        if (::mkfifo(port, 0666) != 0 || ::lstat(port, &made_) != 0) {
            say(std::string("cannot make the pipe ") + port + ": " + std::strerror(errno));
            return 1;
        }
        madePipe_ = true;
    }

    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        say(std::string("cannot set up: ") + std::strerror(errno));
        cleanUp();
        return 1;
    }
    wakeFd = wake_[1];
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    if (!openPort()) {
        cleanUp();
        return 1;
    }
    say(std::string("each job written to ") + port + " goes to: " + request_.command + (request_.raw ? " (raw)" : " (PDF)"));
    for (;;) {
        pollfd fds[2] = {{fifo_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            say(std::string("cannot wait for jobs: ") + std::strerror(errno));
            break;
        }
        if (fds[1].revents != 0) break;
        if (fds[0].revents == 0) continue;
        char buf[65536];
        const ssize_t n = ::read(fifo_, buf, sizeof buf);
        if (n > 0) {
            job_.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            // Every writer has closed the pipe: the job is whole.
            if (!openPort()) break;
            if (!job_.empty()) finishJob();
        } else if (errno != EAGAIN && errno != EINTR) {
            say(std::string("cannot read ") + port + ": " + std::strerror(errno));
            break;
        }
    }
    if (!job_.empty()) {
        ++jobs_;
        failJob("was cut short as the spooler stopped");
    }
    cleanUp();
    say(madePipe_ ? std::string("stopped; the pipe ") + port + " is removed" : std::string("stopped"));
    return 0;
}

}  // namespace

SpoolRequestParse parseSpoolRequest(const std::vector<std::string>& args) {
    SpoolRequestParse result;
    std::vector<std::string> others;
    bool haveCommand = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The command is taken first, so a command such as "--grid" stays one.
        if (args[i] == "--command") {
            if (i + 1 == args.size()) {
                result.error = "--command needs the print command";
                return result;
            }
            result.request.command = args[++i];
            haveCommand = true;
        } else if (args[i].rfind("--command=", 0) == 0) {
            result.request.command = args[i].substr(10);
            haveCommand = true;
        } else {
            others.push_back(args[i]);
        }
    }
    const PaperOptionsParse paper = parsePaperOptions(others);
    if (!paper.error.empty()) {
        result.error = paper.error;
        return result;
    }
    result.request.options = paper.options;
    for (const std::string& a : paper.rest) {
        if (a == "--raw") {
            result.request.raw = true;
        } else {
            result.error = "unknown argument '" + a + "'";
            return result;
        }
    }
    if (!haveCommand || result.request.command.empty()) result.error = "--command CMD is needed, e.g. --command 'lp -d Office'";
    return result;
}

std::string failedJobName(const std::string& portName, const std::tm& when, int count) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    std::string name = portName + "-failed-" + stamp;
    if (count > 1) name.append("-").append(std::to_string(count));
    return name.append(".prn");
}

int spoolMain(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[2], "--help") == 0) return std::fputs(usage, stdout) < 0 ? 1 : 0;
    SpoolRequestParse parsed = parseSpoolRequest(std::vector<std::string>(argv + 2, argv + argc));
    if (!parsed.error.empty()) {
        say(parsed.error);
        std::fputs(usage, stderr);
        return 2;
    }
    Spooler spooler(std::move(parsed.request));
    return spooler.run();
}

}  // namespace draftpen
