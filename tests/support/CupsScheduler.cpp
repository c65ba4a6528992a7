/*
 * Starts a cupsd of the test's own in a fresh folder, sends jobs to it through the real client
 * tools, and reads back what its printer received. The constructor makes the folder, points
 * CUPS_SERVER at the socket, writes the configuration, starts the daemon and polls the socket
 * until it connects. Printing goes from cupsd to a shell script that leaves files named by job id
 * in capture/, and waitForJob polls that folder for them. The folder and the environment variable
 * are the shared state: shutDown ends the daemon, then puts the variable back and deletes the
 * folder. Because CUPS_SERVER belongs to the whole process, schedulers in one process must end in
 * the reverse order of their start.
 */
#include "support/CupsScheduler.hpp"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace draftpen::test {
namespace {

namespace fs = std::filesystem;

// Where Debian keeps the scheduler's filters, backends and helpers.
constexpr const char* systemServerBin = "/usr/lib/cups";

// A program on PATH or in the system folders the client's admin tools live in.
std::string findProgram(const std::string& name) {
    std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The system folders come last, so a program found on PATH wins over them.
    dirs += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::istringstream in(dirs);
    for (std::string dir; std::getline(in, dir, ':');) {
        // An empty entry, as in "/bin::/sbin", would mean the current directory to a shell; here
        // it is passed over.
        if (dir.empty()) continue;
        const std::string path = dir + "/" + name;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

void writeFile(const std::string& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    // Checked after close, because buffered text may fail to reach the disk only when it is
    // flushed.
    if (!out) throw std::runtime_error("cannot write " + path);
    // Sets the mode exactly, whatever the umask left on the new file; the backend's 0700 depends
    // on it.
    fs::permissions(path, mode);
}

// A file that cannot be opened reads as empty text, so log() can be called before cupsd has
// written a log.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The tests' printer. Mode 0700 makes cupsd run it as root, so it may
// write the capture folder. It is called with job-id user title copies
// options [file]; without a file the document comes on standard input.
// The document is renamed into place last: its name says the job is whole.
std::string captureBackend(const std::string& captureDir) {
    // Called without arguments, the script answers cupsd's device listing and stops. For a job it
    // uses printf '%s', which adds no newline, so the kept title and user compare exactly. A
    // failed copy exits 1 before the rename, leaving no .document behind. The folder's path stands
    // in single quotes and so must contain none.
    return "#!/bin/sh\n"
           "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Test capture\"'; exit 0; fi\n"
           "out='" +
           captureDir +
           "'/\"$1\"\n"
           "printf '%s' \"$2\" > \"$out.user\"\n"
           "printf '%s' \"$3\" > \"$out.title\"\n"
           "printf '%s' \"$5\" > \"$out.options\"\n"
           "printf '%s' \"$CONTENT_TYPE\" > \"$out.type\"\n"
           "if [ $# -ge 6 ]; then cat \"$6\"; else cat; fi > \"$out.part\" || exit 1\n"
           "mv \"$out.part\" \"$out.document\"\n";
}

bool connects(const std::string& socketPath) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The zeroed struct and the length less one keep the path terminated; a longer path would be
    // cut short and name another socket.
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The socket's file can exist before cupsd listens on it, so a connection that succeeds is the
    // test, not the file.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Reads the pairs from left to right and returns the first match. With options "note='two words'
// nofit", option("note") gives "two words", option("fit") gives "false" and option("copies") gives
// nullopt.
std::optional<std::string> CapturedJob::option(const std::string& name) const {
    // name=value pairs apart by blanks; a value with blanks comes quoted or
    // with backslashes.
    std::size_t at = 0;
    while (at < options.size()) {
        while (at < options.size() && options[at] == ' ') ++at;
        std::string key, value;
        while (at < options.size() && options[at] != '=' && options[at] != ' ') key += options[at++];
        // Bare means the name ended at a blank or at the end of the text. "note=" is not bare, so
        // it gives an empty value and not "true".
        const bool bare = at >= options.size() || options[at] != '=';
        if (!bare) {
            ++at;
            char quote = 0;
            // A blank ends the value unless a quote is open.
            while (at < options.size() && (quote || options[at] != ' ')) {
                const char c = options[at++];
                // Inside quotes of one kind, the other kind is plain text: "it's" in double quotes
                // keeps its apostrophe.
                if (!quote && (c == '\'' || c == '"')) {
                    quote = c;
                } else if (quote && c == quote) {
                    quote = 0;
                } else if (c == '\\' && at < options.size()) {
                    // The character after a backslash is taken as it is, within quotes too, so an
                    // escaped quote neither opens nor closes. A backslash at the very end stands
                    // for itself.
                    value += options[at++];
                } else {
                    value += c;
                }
            }
        }
        // A boolean comes as the bare name, or as "no" and the name when false.
        if (bare && key == "no" + name) return "false";
        if (key == name) return bare ? "true" : value;
    }
    return std::nullopt;
}

std::string CupsScheduler::missingPrerequisite() {
    for (const char* tool : {"cupsd", "lpadmin", "cupsreject", "cupsdisable", "lp", "lpstat"})
        if (findProgram(tool).empty()) return std::string(tool) + " is not installed";
    // cupsd starts its filters and backends through this helper, so without it no job would reach
    // the capture script.
    if (!fs::exists(std::string(systemServerBin) + "/daemon/cups-exec"))
        return std::string(systemServerBin) + "/daemon/cups-exec is missing";
    if (::geteuid() != 0) return "a private cupsd runs its backend as root, and this is not root";
    return "";
}

CupsScheduler::CupsScheduler() {
    // Short, for the socket's path (at most 107 bytes), and one per
    // scheduler, so test processes run side by side never meet.
    char pattern[] = "/tmp/dpcupsXXXXXX";
    // mkdtemp replaces the X's in place and makes the folder with mode 0700. A throw here leaves
    // nothing to undo.
    if (!::mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for cupsd");
    dir_ = pattern;
    socket_ = dir_ + "/cups.sock";

    // Saved before it is overwritten. Unset stays nullopt, which shutDown tells apart from a
    // variable set to empty text.
    if (const char* before = std::getenv("CUPS_SERVER")) serverBefore_ = before;
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    try {
        writeFiles();
        // With -f cupsd stays in the foreground, so the child's pid is the daemon's own and
        // running() and signal() act on it.
        cupsd_ = std::make_unique<ChildProgram>(
            std::vector<std::string>{findProgram("cupsd"), "-f", "-c", dir_ + "/etc/cupsd.conf", "-s",
                                     dir_ + "/etc/cups-files.conf"},
            dir_);
        waitUntilAnswering();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the daemon, the variable and the
        // folder are cleared up here.
        shutDown();
        throw;
    }
}

CupsScheduler::~CupsScheduler() { shutDown(); }

void CupsScheduler::shutDown() {
    // The daemon ends first, since it would go on writing into the folder while it is being
    // deleted.
    stop();
    if (serverBefore_)
        ::setenv("CUPS_SERVER", serverBefore_->c_str(), 1);
    else
        ::unsetenv("CUPS_SERVER");
    std::error_code ec;
    // The form with an error code reports a failed deletion without throwing, as this also runs
    // from the destructor.
    fs::remove_all(dir_, ec);
}

void CupsScheduler::writeFiles() const {
    for (const char* sub : {"etc", "bin", "spool/tmp", "cache", "state", "log", "capture"})
        fs::create_directories(dir_ + "/" + sub);
    // ServerBin: the system's own programs, linked one by one, so the
    // capture backend can stand beside them.
    for (const char* sub : {"backend", "filter", "daemon", "notifier", "monitor", "cgi-bin", "driver"}) {
        const std::string from = std::string(systemServerBin) + "/" + sub, to = dir_ + "/bin/" + sub;
        // Made even when the system has no such folder, so bin/backend is there for the capture
        // script.
        fs::create_directories(to);
        if (!fs::is_directory(from)) continue;
        for (const fs::directory_entry& e : fs::directory_iterator(from))
            fs::create_symlink(e.path(), to + "/" + e.path().filename().string());
    }
    // The file's name is the scheme of the device address: "capture:/" in addQueue leads cupsd to
    // this script.
    writeFile(dir_ + "/bin/backend/capture", captureBackend(dir_ + "/capture"), fs::perms(0700));

    // The folders and logs named here lie under dir_, except DataDir, which is the system's own.
    // ErrorLog is the file that log() reads.
    writeFile(dir_ + "/etc/cups-files.conf", "ServerRoot " + dir_ +
                                                 "/etc\n"
                                                 "ServerBin " +
                                                 dir_ +
                                                 "/bin\n"
                                                 "DataDir /usr/share/cups\n"
                                                 "RequestRoot " +
                                                 dir_ +
                                                 "/spool\n"
                                                 "TempDir " +
                                                 dir_ +
                                                 "/spool/tmp\n"
                                                 "CacheDir " +
                                                 dir_ +
                                                 "/cache\n"
                                                 "StateDir " +
                                                 dir_ +
                                                 "/state\n"
                                                 "ServerKeychain " +
                                                 dir_ +
                                                 "/etc/ssl\n"
                                                 "Printcap " +
                                                 dir_ +
                                                 "/state/printcap\n"
                                                 "ErrorLog " +
                                                 dir_ +
                                                 "/log/error_log\n"
                                                 "AccessLog " +
                                                 dir_ +
                                                 "/log/access_log\n"
                                                 "PageLog " +
                                                 dir_ +
                                                 "/log/page_log\n"
                                                 "SystemGroup root\n"
                                                 "FileDevice No\n");
    // Everyone who reaches the socket may do anything: the folder is the
    // test's own and root's alone.
    writeFile(dir_ + "/etc/cupsd.conf", "Listen " + socket_ +
                                            "\n"
                                            "LogLevel warn\n"
                                            "Browsing No\n"
                                            "BrowseLocalProtocols none\n"
                                            "WebInterface No\n"
                                            "DefaultAuthType None\n"
                                            "ErrorPolicy abort-job\n"
                                            "<Location />\n"
                                            "  Order allow,deny\n"
                                            "  Allow all\n"
                                            "</Location>\n"
                                            "<Policy default>\n"
                                            "  JobPrivateAccess all\n"
                                            "  JobPrivateValues none\n"
                                            "  SubscriptionPrivateAccess all\n"
                                            "  SubscriptionPrivateValues none\n"
                                            "  <Limit All>\n"
                                            "    Order deny,allow\n"
                                            "  </Limit>\n"
                                            "</Policy>\n");
}

void CupsScheduler::waitUntilAnswering() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!connects(socket_)) {
        // Asked before the deadline, so a cupsd that rejects its configuration is reported at once
        // with its own message and not after 20 seconds.
        if (!cupsd_->running()) throw std::runtime_error("cupsd ended as it started: " + cupsd_->err() + log());
        if (std::chrono::steady_clock::now() >= until)
            throw std::runtime_error("cupsd did not listen on " + socket_ + " within 20 s: " + log());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CupsScheduler::addQueue(const std::string& name, const std::vector<std::string>& extra) {
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // it lpadmin would take it as a request for encryption.
    std::vector<std::string> argv{"lpadmin", "-p", name, "-v", "capture:/", "-E"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const ProgramRun r = run(argv);
    if (r.status != 0) throw std::runtime_error("lpadmin -p " + name + " failed: " + r.out + r.err + log());
}

void CupsScheduler::reject(const std::string& name) {
    const ProgramRun r = run({"cupsreject", name});
    if (r.status != 0) throw std::runtime_error("cupsreject " + name + " failed: " + r.out + r.err + log());
}

// A job sent to a stopped queue is accepted but never reaches the backend, so waitForJob on it
// runs to its deadline and gives nullopt.
void CupsScheduler::disable(const std::string& name) {
    const ProgramRun r = run({"cupsdisable", name});
    if (r.status != 0) throw std::runtime_error("cupsdisable " + name + " failed: " + r.out + r.err + log());
}

// The id is the job number CUPS gave on acceptance, which the backend received as its first
// argument and used as the file name.
std::optional<CapturedJob> CupsScheduler::waitForJob(int id, std::chrono::milliseconds deadline) const {
    const std::string base = dir_ + "/capture/" + std::to_string(id);
    const auto until = std::chrono::steady_clock::now() + deadline;
    // The script renames the document into place last, so once it exists the four other files are
    // complete. The look comes before the clock, so even a zero deadline finds a job already
    // printed.
    while (!fs::exists(base + ".document")) {
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    CapturedJob job;
    job.document = readFile(base + ".document");
    job.title = readFile(base + ".title");
    job.user = readFile(base + ".user");
    job.options = readFile(base + ".options");
    job.contentType = readFile(base + ".type");
    return job;
}

// A second call finds no child and returns, so a test may stop the server itself before the
// destructor does. CUPS_SERVER still names the dead socket afterwards, so clients fail to connect
// and do not fall back to the system's server.
void CupsScheduler::stop() {
    if (!cupsd_) return;
    cupsd_->signal(SIGTERM);
    cupsd_->wait(std::chrono::seconds(10));
    cupsd_.reset();  // killed there if it is still running
}

ProgramRun CupsScheduler::run(const std::vector<std::string>& argv) const {
    std::vector<std::string> full = argv;
    // The full path replaces the bare name, so tools in /usr/sbin run even when PATH lacks it.
    // argv must hold at least the name.
    full[0] = findProgram(argv[0]);
    if (full[0].empty()) throw std::runtime_error(argv[0] + " is not installed");
    ChildProgram child(full, dir_);
    ProgramRun r;
    // A tool still running at the default deadline gives -1, which the callers that test for 0
    // treat as failure. The output is read after the wait, when it is whole.
    r.status = child.wait().value_or(-1);
    r.out = child.out();
    r.err = child.err();
    return r;
}

std::string CupsScheduler::log() const { return readFile(dir_ + "/log/error_log"); }

bool CupsScheduler::skippedHere() {
    const std::string missing = missingPrerequisite();
    if (missing.empty()) return false;
    // FAIL and GTEST_SKIP return from the function they stand in without a value, which a bool
    // function cannot do, so they sit in a lambda. CI must be exactly "true": with "1" the test is
    // skipped.
    [&missing] {
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "CI must print through a real CUPS scheduler: " << missing;
        GTEST_SKIP() << missing << ": printing through CUPS is not tested (tools/deps.sh installs cupsd)";
    }();
    return true;
}

void WithCupsScheduler::SetUp() {
    // After a skip or a failure here GoogleTest does not run the test's body, so a body can rely
    // on cups being set. TearDown still runs, and resetting an empty pointer does nothing.
    if (CupsScheduler::skippedHere()) return;
    try {
        cups = std::make_unique<CupsScheduler>();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
}

}  // namespace draftpen::test
