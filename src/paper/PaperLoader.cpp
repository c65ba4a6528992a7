// The terminal program's side: the renderer's and the CUPS client's
// functions, each going through the module, which is open only while a
// call, a hold or a document needs it. A CUPS job is drawn and sent in a
// child of a single-threaded program, which so keeps none of it.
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
#include <stdexcept>

#include "paper/PaperModule.hpp"
#include "platform/CupsPrinter.hpp"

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
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

// The module while anything needs it: opened by the first call, beside the
// program in the build tree, else where the install put it
// (DRAFTPEN_MODULE_PATH: from the program's folder to the module's), and
// closed once no call is running and no hold or document is left, so that
// cairo, libcups and all they bring (some ten megabytes, fifty libraries)
// stay only as long as a run needs them.
class Module {
public:
    // One call's use of the module; throws when no usable module is found.
    class Use {
    public:
        Use() {
            const std::lock_guard lock(mutex_);
            if (!loaded_) open();
            ++calls_;
        }
        ~Use() {
            const std::lock_guard lock(mutex_);
            --calls_;
            closeIfUnused();
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        const PaperModule* operator->() const { return loaded_; }
    };

    static void hold() {
        const std::lock_guard lock(mutex_);
        ++holds_;
    }
    static void release() {
        const std::lock_guard lock(mutex_);
        --holds_;
        closeIfUnused();
    }

private:
    static void open() {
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
            using Entry = const PaperModule* (*)();
            const auto entry = reinterpret_cast<Entry>(::dlsym(handle, "draftpen_paper_module"));
            const PaperModule* m = entry ? entry() : nullptr;
            if (m && m->version == PaperModule::currentVersion) {
                handle_ = handle;
                loaded_ = m;
                return;
            }
            ::dlclose(handle);
            why = path + " is of another build";
        }
        throw PlatformError("the page renderer cannot be loaded: " +
                            (why.empty() ? std::string(moduleFile) + " is missing" : why));
    }

    // The libraries' caches go first, then the libraries, then the heap
    // they leave free goes back to the system.
    static void closeIfUnused() {
        if (calls_ > 0 || holds_ > 0 || !loaded_) return;
        loaded_->letGo();
        ::dlclose(handle_);
        handle_ = nullptr;
        loaded_ = nullptr;
        ::malloc_trim(0);
    }

    static inline std::mutex mutex_;
    static inline int calls_ = 0;
    static inline int holds_ = 0;
    static inline void* handle_ = nullptr;
    static inline const PaperModule* loaded_ = nullptr;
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
// program's memory stays as it was. `work` runs there with the module
// open, given a way to ask whether the program has given up; the child
// answers a byte, 1 when the work succeeded, then the work's text. `giveUp`
// is asked in the program every slice while the child works; once it says
// yes the child is told, and killed if it has not ended a while later.
// Throws PlatformError when the child cannot be made or ends unanswered.
std::pair<bool, std::string> inChild(
    const std::function<bool(std::string& out, const std::function<bool()>& stop)>& work,
    const std::function<bool()>& giveUp) {
    int answer[2], stop[2];
    if (::pipe2(answer, O_CLOEXEC) != 0)
        throw PlatformError(std::string("cannot start the page renderer: ") + std::strerror(errno));
    if (::pipe2(stop, O_CLOEXEC) != 0) {
        const int err = errno;
        ::close(answer[0]);
        ::close(answer[1]);
        throw PlatformError(std::string("cannot start the page renderer: ") + std::strerror(err));
    }
    const pid_t child = ::fork();
    if (child == 0) {
        inHelper = true;
        // The program's handlers restore the terminal, which is the program's.
        for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGCONT, SIGWINCH}) std::signal(sig, SIG_DFL);
        ::close(answer[0]);
        ::close(stop[1]);
        std::string out;
        bool ok = false;
        try {
            ok = work(out, [fd = stop[0]] { return toldToGiveUp(fd); });
        } catch (const PlatformError& e) {
            out = std::string(e.what()) + '\0' + e.reason();
        } catch (const std::exception& e) {
            out = e.what();
        }
        writeAll(answer[1], std::string(1, ok ? '\1' : '\0') + out);
        ::_exit(0);
    }
    const int err = errno;
    ::close(answer[1]);
    ::close(stop[0]);
    if (child < 0) {
        ::close(answer[0]);
        ::close(stop[1]);
        throw PlatformError(std::string("cannot start the page renderer: ") + std::strerror(err));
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
    if (got.empty()) {
        if (told) throw PlatformError("given up");
        throw PlatformError("the page renderer ended without an answer");
    }
    return {got[0] == '\1', got.substr(1)};
}

std::string orThrow(bool ok, std::string out, const std::string& error) {
    if (!ok) throw std::runtime_error(error);
    return out;
}

}  // namespace

PaperHold::PaperHold() { Module::hold(); }
PaperHold::~PaperHold() { Module::release(); }

std::string pagesText(const std::vector<PaperPage>& pages) {
    std::string out, error;
    const bool ok = Module::Use()->pagesText(pages, out, error);
    return orThrow(ok, std::move(out), error);
}

void appendPageText(std::string& out, std::size_t index, const PaperPage& page) {
    std::string error;
    if (!Module::Use()->appendPageText(out, index, page, error)) throw std::runtime_error(error);
}

PdfDocument* beginPdf(const PaperOptions& options, const TestPrintMarks& marks, PaperWriter write) {
    PdfDocument* pdf = nullptr;
    std::string error;
    const Module::Use use;
    if (!use->beginPdf(options, marks, std::move(write), pdf, error)) throw std::runtime_error(error);
    Module::hold();  // until closePdf
    return pdf;
}

void drawPdfPage(PdfDocument* pdf, std::size_t index, const PaperPage& page) {
    std::string error;
    if (!Module::Use()->drawPdfPage(pdf, index, page, error)) throw std::runtime_error(error);
}

void finishPdf(PdfDocument* pdf) {
    std::string error;
    if (!Module::Use()->finishPdf(pdf, error)) throw std::runtime_error(error);
}

// A document exists only while the module is open.
void closePdf(PdfDocument* pdf) {
    if (!pdf) return;
    Module::Use()->closePdf(pdf);
    Module::release();
}

std::string renderPngPage(const PaperPage& page, const PaperOptions& options, const TestPrintMarks& marks) {
    std::string out, error;
    const bool ok = Module::Use()->renderPngPage(page, options, marks, out, error);
    return orThrow(ok, std::move(out), error);
}

std::string renderPdf(std::string_view bytes, const PaperOptions& options, const TestPrintMarks& marks) {
    std::string out, error;
    const bool ok = Module::Use()->renderPdf(bytes, options, marks, out, error);
    return orThrow(ok, std::move(out), error);
}

std::string renderPng(std::string_view bytes, const PaperOptions& options, const TestPrintMarks& marks) {
    std::string out, error;
    const bool ok = Module::Use()->renderPng(bytes, options, marks, out, error);
    return orThrow(ok, std::move(out), error);
}

std::string cupsMediaName(double widthIn, double heightIn) {
    std::string out, error;
    const bool ok = Module::Use()->cupsMediaName(widthIn, heightIn, out, error);
    return orThrow(ok, std::move(out), error);
}

PagesAccepted CupsPrinter::print(const PageJob& job) const {
    if (singleThreaded()) {
        auto [ok, out] = inChild(
            [&](std::string& text, const std::function<bool()>& stop) {
                // Drawn here too: the module is loaded once for both.
                const std::string pdf = drawnPdf(job);
                PageJob sent = job;
                sent.pdf = pdf;
                sent.draw = {};
                sent.giveUp = stop;
                PagesAccepted accepted;
                std::string error;
                if (!Module::Use()->cupsPrint(destination_, timeout_, sent, accepted, error)) {
                    text = error + '\0' + error;
                    return false;
                }
                text = std::to_string(accepted.id) + (accepted.printerStopped ? " stopped" : "");
                return true;
            },
            job.giveUp);
        // What the job's bytes and the answer took of the heap goes back.
        ::malloc_trim(0);
        if (!ok) {
            const auto split = out.find('\0');
            if (split == std::string::npos) throw PlatformError(out);
            throw PlatformError(out.substr(0, split), out.substr(split + 1));
        }
        PagesAccepted accepted;
        accepted.id = std::stoi(out);
        accepted.printerStopped = out.find(" stopped") != std::string::npos;
        return accepted;
    }
    PagesAccepted accepted;
    std::string error;
    if (!Module::Use()->cupsPrint(destination_, timeout_, job, accepted, error)) throw PlatformError(error);
    return accepted;
}

}  // namespace draftpen
