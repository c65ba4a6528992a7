#include "platform/CupsPrinter.hpp"

#include <cups/cups.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Cp437.hpp"

namespace draftpen {
namespace {

using Clock = std::chrono::steady_clock;

// How often a silent server's wait asks whether the user gives up.
constexpr std::chrono::milliseconds slice{100};

struct HttpCloser {
    void operator()(http_t* h) const { httpClose(h); }
};
struct DestFreer {
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
struct InfoFreer {
    void operator()(cups_dinfo_t* i) const { cupsFreeDestInfo(i); }
};

// Where the requests for one destination go.
struct Target {
    std::string host;  // a host name, or the path of the server's local socket
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
    std::string uri;             // the printer-uri of every request
    bool queue = true;           // a queue of the print server, not a printer's own URI
    std::string resource = "/";  // where on the server its requests go
};

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The reasons go on one screen line.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return text;
}

Result<Target> targetOf(const std::string& destination) {
    Target t;
    if (destination.empty()) return fail("no printer is chosen");
    if (destination.find("://") == std::string::npos) {
        // The server as libcups finds it, looked up afresh for each job:
        // libcups otherwise keeps its first answer for the whole process.
        cupsSetServer(nullptr);
        t.host = cupsServer();
        t.port = ippPort();
        t.encryption = cupsEncryption();
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", t.port, "/printers/%s",
                         destination.c_str());
        t.uri = uri;
        return t;
    }
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    const bool ipp = startsWith(destination, "ipp://") || startsWith(destination, "ipps://");
    if (!ipp || httpSeparateURI(HTTP_URI_CODING_ALL, destination.c_str(), scheme, sizeof scheme, user, sizeof user,
                                host, sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
        return fail(oneLine("the printer " + destination + " is not a queue name nor an ipp:// address"));
    t.host = host;
    t.port = port;
    t.encryption =
        (startsWith(destination, "ipps://") || port == 443) ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED;
    t.uri = destination;
    t.queue = false;
    t.resource = resource;
    return t;
}

// The server or printer as a reason names it: a socket's path or host:port.
std::string where(const Target& t) {
    return !t.host.empty() && t.host[0] == '/' ? t.host : t.host + ":" + std::to_string(t.port);
}

// Whether anything answers at host and port: a connection of its own,
// made and closed by the deadline, asking `giveUp` every slice. libcups says
// "Host is down" for every connection that fails, and waits without a word
// to the user; this one tells refused from missing, and ESC ends it.
// 0, or the error number: ETIMEDOUT at the deadline, ECANCELED when given up.
int tryConnect(const Target& t, Clock::time_point deadline, const std::function<bool()>& giveUp, std::string& why) {
    sockaddr_un local{};
    addrinfo* found = nullptr;
    const sockaddr* addr = nullptr;
    socklen_t addrLength = 0;
    int family = AF_UNIX;
    if (!t.host.empty() && t.host[0] == '/') {
        if (t.host.size() >= sizeof local.sun_path) return ENAMETOOLONG;
        local.sun_family = AF_UNIX;
        std::memcpy(local.sun_path, t.host.c_str(), t.host.size() + 1);
        addr = reinterpret_cast<const sockaddr*>(&local);
        addrLength = sizeof local;
    } else {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        if (const int gai = ::getaddrinfo(t.host.c_str(), std::to_string(t.port).c_str(), &hints, &found); gai != 0) {
            why = ::gai_strerror(gai);
            return EHOSTUNREACH;
        }
        addr = found->ai_addr;
        addrLength = found->ai_addrlen;
        family = found->ai_family;
    }
    int err = 0;
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) err = errno;
    // A local server whose backlog is full says EAGAIN: tried again each
    // slice, as a network connection under way is waited for.
    bool pending = false;
    while (fd >= 0) {
        if (!pending && ::connect(fd, addr, addrLength) == 0) break;
        if (!pending) {
            err = errno;
            if (err != EINPROGRESS && err != EAGAIN && err != EINTR) break;
            pending = err == EINPROGRESS;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            err = ETIMEDOUT;
            break;
        }
        if (giveUp && giveUp()) {
            err = ECANCELED;
            break;
        }
        const auto wait = std::min<Clock::duration>(slice, deadline - now);
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(pending ? &p : nullptr, pending ? 1 : 0,
                                 static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        if (pending && ready > 0) {
            socklen_t len = sizeof err;
            err = 0;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            break;
        }
    }
    if (fd >= 0) ::close(fd);
    if (found) ::freeaddrinfo(found);
    if (err != 0 && why.empty()) why = std::strerror(err);
    return err;
}

// Ends every wait on a connection at the deadline, however the server
// trickles: past it the connection is shut, and libcups's read or write
// returns at once.
class Deadline {
public:
    ~Deadline() { stop(); }
    void watch(int fd, Clock::time_point deadline) {
        thread_ = std::thread([this, fd, deadline] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!done_.wait_until(lock, deadline, [this] { return stopped_; })) {
                passed = true;
                ::shutdown(fd, SHUT_RDWR);
            }
        });
    }
    void stop() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        done_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    std::atomic<bool> passed{false};

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool stopped_ = false;
    std::thread thread_;
};

// One job on its way: the connection, the destination and what the server
// said of it, all let go when the job is in or has failed. The whole job,
// from the connection on, has one deadline.
class Submission {
public:
    Submission(const std::string& destination, Target target, std::chrono::milliseconds timeout)
            : destination_(destination), target_(std::move(target)), deadline_(Clock::now() + timeout) {}

    Result<PagesAccepted> send(const PageJob& job) {
        giveUp_ = job.giveUp;
        std::string why;
        if (const int err = tryConnect(target_, deadline_, giveUp_, why)) {
            if (err == ECANCELED) return fail(gaveUp);
            return fail(unreachable(where(target_) + ": " + why));
        }
        http_.reset(httpConnect2(target_.host.c_str(), target_.port, nullptr, AF_UNSPEC, target_.encryption, 1,
                                 remainingMs(), nullptr));
        if (!http_) return fail(unreachable(where(target_) + ": " + cupsLastErrorString()));
        deadline.watch(httpGetFd(http_.get()), deadline_);
        // Every wait for an answer, and for room to send more, asks each
        // slice whether the deadline has come or the user gives up.
        httpSetTimeout(http_.get(), std::chrono::duration<double>(slice).count(), onSilence, this);

        // The destination is made from its URI: looking a name up through
        // libcups would also browse the network and open a connection of its
        // own, without a time limit.
        dest_.reset(cupsGetDestWithURI(target_.queue ? destination_.c_str() : nullptr, target_.uri.c_str()));
        if (!dest_) return failed();
        dest_->num_options =
            cupsAddOption("printer-uri-supported", target_.uri.c_str(), dest_->num_options, &dest_->options);
        info_.reset(cupsCopyDestInfo(http_.get(), dest_.get()));
        if (!info_) return failed();

        // The server takes no other name, and calls a job whose name is not UTF-8 "Untitled".
        const std::string title = cp437::toUtf8(job.title);
        const std::string media = cupsMediaName(job.widthIn, job.heightIn);
        if (media.empty()) return fail("a page of no size cannot be printed");
        cups_option_t* options = nullptr;
        int count = cupsAddOption("media", media.c_str(), 0, &options);
        // Printed at 100 %: a check form's fields must land where the layout puts them.
        count = cupsAddOption("print-scaling", "none", count, &options);
        count = cupsAddOption("fit-to-page", "false", count, &options);
        int id = 0;
        const ipp_status_t created =
            cupsCreateDestJob(http_.get(), dest_.get(), info_.get(), &id, title.c_str(), count, options);
        cupsFreeOptions(count, options);
        if (created > IPP_STATUS_OK_CONFLICTING || id <= 0) return failed();

        if (cupsStartDestDocument(http_.get(), dest_.get(), info_.get(), id, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                                  1) != HTTP_STATUS_CONTINUE)
            return failedJob(id);
        constexpr std::size_t piece = std::size_t{64} * 1024;
        for (std::size_t at = 0; at < job.pdf.size(); at += piece) {
            const std::size_t n = std::min(piece, job.pdf.size() - at);
            if (cupsWriteRequestData(http_.get(), job.pdf.data() + at, n) != HTTP_STATUS_CONTINUE) return failedJob(id);
        }
        if (cupsFinishDestDocument(http_.get(), dest_.get(), info_.get()) > IPP_STATUS_OK_CONFLICTING)
            return failedJob(id);
        return PagesAccepted{id, printerStopped()};
    }

private:
    static constexpr const char* gaveUp = "given up with ESC";

    int remainingMs() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        return static_cast<int>(std::max<long long>(left, 1));
    }

    // libcups's call each slice of silence: 1 waits on, 0 gives up. Once
    // given up the connection is shut, so no later wait of libcups's holds on.
    static int onSilence(http_t* http, void* self) {
        auto& s = *static_cast<Submission*>(self);
        if (!s.timedOut_ && !s.gaveUp_) {
            if (Clock::now() >= s.deadline_)
                s.timedOut_ = true;
            else if (s.giveUp_ && s.giveUp_())
                s.gaveUp_ = true;
            else
                return 1;
            ::shutdown(httpGetFd(http), SHUT_RDWR);
        }
        return 0;
    }

    // A stopped printer takes a job and holds it, which the user must know:
    // asked once the job is in. What cannot be learnt is taken as running.
    bool printerStopped() {
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, target_.uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
        ipp_t* response = cupsDoRequest(http_.get(), request, target_.resource.c_str());
        ipp_attribute_t* state = response ? ippFindAttribute(response, "printer-state", IPP_TAG_ENUM) : nullptr;
        const bool stopped = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
        ippDelete(response);
        return stopped;
    }

    std::string unreachable(const std::string& why) const {
        return oneLine((target_.queue ? "the print server" : "the printer " + destination_) +
                       " cannot be reached: " + why);
    }

    bool cutShort() const { return gaveUp_ || timedOut_ || deadline.passed; }

    // The reason libcups gives for the last request, as one line.
    std::string reason() const {
        if (gaveUp_) return gaveUp;
        if (timedOut_ || deadline.passed) return unreachable(where(target_) + ": " + std::strerror(ETIMEDOUT));
        const ipp_status_t status = cupsLastError();
        const char* text = cupsLastErrorString();
        const std::string printer = "the printer " + destination_;
        if (status == IPP_STATUS_ERROR_NOT_FOUND) return oneLine(printer + " does not exist");
        if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) return oneLine(printer + " is not accepting jobs");
        // A connection that broke or timed out mid-request.
        if (const int err = http_ ? httpError(http_.get()) : 0; err != 0)
            return unreachable(where(target_) + ": " + std::strerror(err));
        const std::string why = text && *text ? text : ippErrorString(status);
        if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return unreachable(where(target_) + ": " + why);
        return oneLine(printer + " refused the job: " + why);
    }
    Unexpected failed() const { return fail(reason()); }

    // A job begun and not finished is cancelled where the connection still
    // stands, so no half job waits on the server.
    Unexpected failedJob(int id) const {
        const std::string why = reason();
        if (!cutShort() && httpError(http_.get()) == 0) cupsCancelDestJob(http_.get(), dest_.get(), id);
        return fail(why);
    }

    const std::string& destination_;
    Target target_;
    Clock::time_point deadline_;
    std::function<bool()> giveUp_;
    bool gaveUp_ = false, timedOut_ = false;
    std::unique_ptr<http_t, HttpCloser> http_;
    std::unique_ptr<cups_dest_t, DestFreer> dest_;
    std::unique_ptr<cups_dinfo_t, InfoFreer> info_;
    Deadline deadline;  // stopped before the connection it watches closes
};

}  // namespace

std::string cupsMediaName(double widthIn, double heightIn) {
    // PWG sizes are in hundredths of a millimetre.
    const int w = static_cast<int>(std::lround(widthIn * 2540));
    const int h = static_cast<int>(std::lround(heightIn * 2540));
    if (w <= 0 || h <= 0) return "";
    if (const pwg_media_t* m = pwgMediaForSize(w, h); m && m->pwg) return m->pwg;
    char name[128] = "";
    if (!pwgFormatSizeName(name, sizeof name, "custom", nullptr, w, h, nullptr)) return "";
    return name;
}

Result<PagesAccepted> CupsPrinter::print(const PageJob& job) const {
    Result<Target> target = targetOf(destination_);
    if (!target) return fail(target.error());
    if (!job.draw) return Submission(destination_, std::move(*target), timeout_).send(job);
    const Result<std::string> pdf = job.draw();
    if (!pdf) return fail(pdf.error());
    PageJob drawn = job;
    drawn.pdf = *pdf;
    drawn.draw = {};
    return Submission(destination_, std::move(*target), timeout_).send(drawn);
}

}  // namespace draftpen
