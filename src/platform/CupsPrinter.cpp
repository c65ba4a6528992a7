#include "platform/CupsPrinter.hpp"

#include <cups/cups.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/Cp437.hpp"

namespace draftpen {
namespace {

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
    std::string uri;    // the printer-uri of every request
    bool queue = true;  // a queue of the print server, not a printer's own URI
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

Target targetOf(const std::string& destination) {
    Target t;
    if (destination.empty()) throw PlatformError("no printer is chosen");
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
        throw PlatformError(oneLine("the printer " + destination + " is not a queue name nor an ipp:// address"));
    t.host = host;
    t.port = port;
    t.encryption =
        (startsWith(destination, "ipps://") || port == 443) ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED;
    t.uri = destination;
    t.queue = false;
    return t;
}

// The server or printer as a reason names it: a socket's path or host:port.
std::string where(const Target& t) {
    return !t.host.empty() && t.host[0] == '/' ? t.host : t.host + ":" + std::to_string(t.port);
}

// Why nothing answers at host and port. libcups says "Host is down" for
// every connection that fails; a plain connect tells refused from missing.
std::string whyUnreachable(const Target& t, int ms) {
    int err = 0;
    if (!t.host.empty() && t.host[0] == '/') {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            err = errno;
        } else if (t.host.size() >= sizeof addr.sun_path) {
            err = ENAMETOOLONG;
        } else {
            std::memcpy(addr.sun_path, t.host.c_str(), t.host.size() + 1);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) err = errno;
        }
        if (fd >= 0) ::close(fd);
    } else {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int gai = ::getaddrinfo(t.host.c_str(), std::to_string(t.port).c_str(), &hints, &found);
        if (gai != 0) return where(t) + ": " + ::gai_strerror(gai);
        const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            err = errno;
        } else if (::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
            err = errno;
            if (err == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                socklen_t len = sizeof err;
                err = ::poll(&p, 1, ms) <= 0 ? ETIMEDOUT : 0;
                if (err == 0) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            }
        }
        if (fd >= 0) ::close(fd);
        ::freeaddrinfo(found);
    }
    return where(t) + ": " + (err != 0 ? std::strerror(err) : cupsLastErrorString());
}

// One job on its way: the connection, the destination and what the server
// said of it, all let go when the job is in or has failed.
class Submission {
public:
    Submission(const std::string& destination, std::chrono::milliseconds timeout)
            : destination_(destination), target_(targetOf(destination)), ms_(static_cast<int>(timeout.count())) {}

    int send(const PageJob& job) {
        http_.reset(
            httpConnect2(target_.host.c_str(), target_.port, nullptr, AF_UNSPEC, target_.encryption, 1, ms_, nullptr));
        if (!http_) throw PlatformError(unreachable(whyUnreachable(target_, ms_)));
        // Every wait for an answer, and for room to send more, ends here.
        httpSetTimeout(http_.get(), ms_ / 1000.0, nullptr, nullptr);

        // The destination is made from its URI: looking a name up through
        // libcups would also browse the network and open a connection of its
        // own, without a time limit.
        dest_.reset(cupsGetDestWithURI(target_.queue ? destination_.c_str() : nullptr, target_.uri.c_str()));
        if (!dest_) fail();
        dest_->num_options =
            cupsAddOption("printer-uri-supported", target_.uri.c_str(), dest_->num_options, &dest_->options);
        info_.reset(cupsCopyDestInfo(http_.get(), dest_.get()));
        if (!info_) fail();

        // The server takes no other name, and calls a job whose name is not UTF-8 "Untitled".
        const std::string title = cp437::toUtf8(job.title);
        const std::string media = cupsMediaName(job.widthIn, job.heightIn);
        if (media.empty()) throw PlatformError("a page of no size cannot be printed");
        cups_option_t* options = nullptr;
        int count = cupsAddOption("media", media.c_str(), 0, &options);
        // Printed at 100 %: a check form's fields must land where the layout puts them.
        count = cupsAddOption("print-scaling", "none", count, &options);
        count = cupsAddOption("fit-to-page", "false", count, &options);
        int id = 0;
        const ipp_status_t created =
            cupsCreateDestJob(http_.get(), dest_.get(), info_.get(), &id, title.c_str(), count, options);
        cupsFreeOptions(count, options);
        if (created > IPP_STATUS_OK_CONFLICTING || id <= 0) fail();

        if (cupsStartDestDocument(http_.get(), dest_.get(), info_.get(), id, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                                  1) != HTTP_STATUS_CONTINUE)
            failJob(id);
        constexpr std::size_t piece = std::size_t{64} * 1024;
        for (std::size_t at = 0; at < job.pdf.size(); at += piece) {
            const std::size_t n = std::min(piece, job.pdf.size() - at);
            if (cupsWriteRequestData(http_.get(), job.pdf.data() + at, n) != HTTP_STATUS_CONTINUE) failJob(id);
        }
        if (cupsFinishDestDocument(http_.get(), dest_.get(), info_.get()) > IPP_STATUS_OK_CONFLICTING) failJob(id);
        return id;
    }

private:
    std::string unreachable(const std::string& why) const {
        return oneLine((target_.queue ? "the print server" : "the printer " + destination_) +
                       " cannot be reached: " + why);
    }

    // The reason libcups gives for the last request, as one line.
    std::string reason() const {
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
    [[noreturn]] void fail() const { throw PlatformError(reason()); }

    // A job begun and not finished is cancelled where the connection still
    // stands, so no half job waits on the server.
    [[noreturn]] void failJob(int id) const {
        const std::string why = reason();
        if (httpError(http_.get()) == 0) cupsCancelDestJob(http_.get(), dest_.get(), id);
        throw PlatformError(why);
    }

    const std::string& destination_;
    Target target_;
    int ms_;
    std::unique_ptr<http_t, HttpCloser> http_;
    std::unique_ptr<cups_dest_t, DestFreer> dest_;
    std::unique_ptr<cups_dinfo_t, InfoFreer> info_;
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

int CupsPrinter::print(const PageJob& job) const { return Submission(destination_, timeout_).send(job); }

}  // namespace draftpen
