// The terminal program's side of the paper backend: the module's own
// entries, handed out by each hold, the module open only while a hold
// lasts. A CUPS job is drawn and sent in a child of a single-threaded
// program, which so keeps none of it.
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>

#include "paper/PaperLoader.hpp"
#include "platform/CupsPrinter.hpp"
#include "render/PaperBackend.hpp"

namespace draftpen {
namespace {

constexpr const char* moduleFile = "draftpen-paper.so";

#if defined(__SANITIZE_ADDRESS__)
// The leak checker reads the libraries' memory at exit and names their
// frames: under it, a closed module stays mapped.
constexpr int keptMapped = RTLD_NODELETE;
#else
constexpr int keptMapped = 0;
#endif

// The folder of the running program, from the kernel, not from argv or PATH.
std::string programFolder() {
    char path[PATH_MAX];
    // readlink adds no terminating null, so the string below is built from the length it returns.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, static_cast<std::size_t>(n));
    // The last slash is dropped too, as the caller adds its own: "/usr/bin/prog" gives "/usr/bin".
    return exe.substr(0, exe.rfind('/'));
}

// The module while anything holds it: opened by the first hold, beside the
// program in the build tree, else where the install put it
// (DRAFTPEN_MODULE_PATH: from the program's folder to the module's), and
// closed once no hold is left, so that cairo, libcups and all they bring
// (some ten megabytes, fifty libraries) stay only as long as a run needs them.
class Module {
public:
    static Result<const PaperBackend*> hold() {
        const std::lock_guard lock(mutex_);
        if (!loaded_)
            if (Result<void> opened = open(); !opened) return fail(opened.error());
        ++holds_;
        return loaded_;
    }
    static void release() {
        const std::lock_guard lock(mutex_);
        --holds_;
        closeIfUnused();
    }

private:
    static Result<void> open() {
        const std::string folder = programFolder();
        std::string why;
        for (const std::string& path :
             {folder + "/" + moduleFile, folder + "/" DRAFTPEN_MODULE_PATH "/" + moduleFile}) {
            if (::access(path.c_str(), F_OK) != 0) continue;
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | keptMapped);
            if (!handle) {
                why = ::dlerror();
                continue;
            }
            using Entry = const PaperBackend* (*)();
            const auto entry = reinterpret_cast<Entry>(::dlsym(handle, "draftpen_paper_module"));
            const PaperBackend* m = entry ? entry() : nullptr;
            if (m && m->version == PaperBackend::currentVersion) {
                handle_ = handle;
                loaded_ = m;
                return {};
            }
            ::dlclose(handle);
            why = path + " is of another build";
        }
        return fail("the page renderer cannot be loaded: " +
                    (why.empty() ? std::string(moduleFile) + " is missing" : why));
    }

    // The libraries' caches go first, then the libraries, then the heap
    // they leave free goes back to the system.
    static void closeIfUnused() {
        if (holds_ > 0 || !loaded_) return;
        loaded_->letGo();
        ::dlclose(handle_);
        handle_ = nullptr;
        loaded_ = nullptr;
        ::malloc_trim(0);
    }

    static inline std::mutex mutex_;
    static inline int holds_ = 0;
    static inline void* handle_ = nullptr;
    static inline const PaperBackend* loaded_ = nullptr;
};

// Whether this process runs one thread: only then may a child forked from
// it load the module and go on as the process did.
// Set in a child made by inChild: it does its work itself.
bool inHelper = false;

bool singleThreaded() {
    if (inHelper) return false;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8)) == 1;
    return false;
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Whether the parent has written to `fd`: it has given up.
bool toldToGiveUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// A call made in a short-lived child of the program, so that the module and
// everything it loads, maps and allocates ends with the child and the
// program's memory stays as it was. `work` runs there, given a way to ask
// whether the program has given up; the child answers a byte, 1 when the
// work succeeded, then the work's text or the failure's reason. `giveUp`
// is asked in the program every slice while the child works; once it says
// yes the child is told, and killed if it has not ended a while later.
Result<std::string> inChild(const std::function<Result<std::string>(const std::function<bool()>& stop)>& work,
                            const std::function<bool()>& giveUp) {
    int answer[2], stop[2];
    if (::pipe2(answer, O_CLOEXEC) != 0)
        return fail(std::string("cannot start the page renderer: ") + std::strerror(errno), errno);
    if (::pipe2(stop, O_CLOEXEC) != 0) {
        const int err = errno;
        ::close(answer[0]);
        ::close(answer[1]);
        return fail(std::string("cannot start the page renderer: ") + std::strerror(err), err);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        inHelper = true;
        // The program's handlers restore the terminal, which is the program's.
        for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGCONT, SIGWINCH}) std::signal(sig, SIG_DFL);
        ::close(answer[0]);
        ::close(stop[1]);
        std::string said = std::string(1, '\0') + "an unknown failure";
        try {  // the child never returns into the program's code, whatever it meets
            const Result<std::string> done = work([fd = stop[0]] { return toldToGiveUp(fd); });
            said = done ? '\1' + *done : '\0' + done.error().reason;
        } catch (...) {
        }
        writeAll(answer[1], said);
        ::_exit(0);
    }
    const int err = errno;
    ::close(answer[1]);
    ::close(stop[0]);
    if (child < 0) {
        ::close(answer[0]);
        ::close(stop[1]);
        return fail(std::string("cannot start the page renderer: ") + std::strerror(err), err);
    }
    std::string got;
    bool told = false;
    auto toldAt = std::chrono::steady_clock::now();
    for (;;) {
        pollfd p{answer[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready > 0) {
            char buffer[65536];
            const ssize_t n = ::read(answer[0], buffer, sizeof buffer);
            if (n > 0) {
                got.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0 || errno != EINTR) break;
            continue;
        }
        if (!told && giveUp && giveUp()) {
            writeAll(stop[1], "x");
            told = true;
            toldAt = std::chrono::steady_clock::now();
        } else if (told && std::chrono::steady_clock::now() - toldAt > std::chrono::seconds(2)) {
            ::kill(child, SIGKILL);
        }
    }
    ::close(answer[0]);
    ::close(stop[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got.empty()) return fail(told ? "given up" : "the page renderer ended without an answer");
    if (got[0] != '\1') return fail(got.substr(1));
    return got.substr(1);
}

}  // namespace

PaperHold::PaperHold() {
    Result<const PaperBackend*> held = Module::hold();
    if (held)
        backend_ = *held;
    else
        failure_ = std::move(held).error();
}

PaperHold::~PaperHold() {
    if (backend_) Module::release();
}

Result<PagesAccepted> printPagesApart(const std::string& destination, const PageJob& job) {
    if (!singleThreaded()) {
        const PaperHold paper;
        if (!paper) return fail(paper.failure());
        return paper->cupsPrint(destination, CupsPrinter::defaultTimeout, job);
    }
    const Result<std::string> answer = inChild(
        [&](const std::function<bool()>& stop) -> Result<std::string> {
            const PaperHold paper;  // the drawing's hold finds it open: loaded once for both
            if (!paper) return fail(paper.failure());
            const Result<std::string> pdf = drawnPdf(job);
            if (!pdf) return fail(pdf.error());
            PageJob sent = job;
            sent.pdf = *pdf;
            sent.draw = {};
            sent.giveUp = stop;
            const Result<PagesAccepted> accepted = paper->cupsPrint(destination, CupsPrinter::defaultTimeout, sent);
            if (!accepted) return fail(accepted.error());
            return std::to_string(accepted->id) + (accepted->printerStopped ? " stopped" : "");
        },
        job.giveUp);
    // What the job's bytes and the answer took of the heap goes back.
    ::malloc_trim(0);
    if (!answer) return fail(answer.error());
    PagesAccepted accepted;
    accepted.id = std::stoi(*answer);
    accepted.printerStopped = answer->find(" stopped") != std::string::npos;
    return accepted;
}

}  // namespace draftpen
