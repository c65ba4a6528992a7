// Peak memory of the real program when a file it reads is endless or huge:
// R)etrieve of /dev/urandom, start-up with a 1 GB sparse settings file, and
// import of a table of bills near the largest it takes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Table.hpp"
#include "model/PrinterLayout.hpp"
#include "support/MemoryPlatform.hpp"
#include "terminal/TmuxPane.hpp"

namespace draftpen::bench {
namespace {

using terminal::ShownScreen;
using terminal::TmuxPane;

// For each wait on its own, not for the whole session.
constexpr std::chrono::seconds limit{20};

// VmHWM is the kernel's high-water mark of resident memory, so a peak counts even after the memory
// is given back. The process must still be running. stoll skips the spaces after the label and
// stops before "kB".
long long peakKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    throw std::runtime_error("no VmHWM for the program");
}

// Throws on a timeout, so a session that gets stuck yields no figure at all.
void waitFor(const TmuxPane& pane, const std::function<bool(const ShownScreen&)>& holds, const char* what) {
    if (!pane.waitFor(holds, limit).first) throw std::runtime_error(std::string("the pane never showed ") + what);
}

bool menuShown(const ShownScreen& s) { return s.rowText(25).rfind("E)dit  ", 0) == 0; }

// The program's peak after start-up in a directory prepared by `prepare`,
// and after `then` has run on its register screen.
long long sessionPeakKb(const std::string& binary, const std::function<void(const test::ScratchDir&)>& prepare,
                        const std::function<void(TmuxPane&)>& then) {
    // Declared before the pane, so the directory outlives the program running in it.
    test::ScratchDir work;
    prepare(work);
    TmuxPane::Options o;
    o.binary = binary;
    o.directory = work.path();
    TmuxPane pane(o);
    // The key is sent only once the title is up, and the menu must show before `then` may type.
    waitFor(
        pane, [](const ShownScreen& s) { return s.contains("Strike any key to continue."); }, "the title");
    pane.sendKeys({"Space"});
    waitFor(pane, menuShown, "the register screen");
    // `then` has to wait for its own work to finish, since the peak is read straight after it
    // returns.
    then(pane);
    const std::optional<pid_t> pid = pane.programPid();
    if (!pid) throw std::runtime_error("the program is not running");
    return peakKb(*pid);
}

// The goal is tested on the whole kilobytes, not on the rounded text: 8191 prints as 8.00 and
// still meets it, 8192 does not.
Measure peakLine(const std::string& name, long long kb) {
    char value[32];
    std::snprintf(value, sizeof value, "%.2f", static_cast<double>(kb) / 1024.0);
    return {name, value, "MB", "< 8", kb < 8 * 1024};
}

// The peak of `draftpen import` run to its end on a table of about 63 MB,
// far more rows than a register holds: it is refused at row 73, having
// parsed no more than that.
long long importPeakKb(const std::string& binary) {
    test::ScratchDir work;
    {
        std::ofstream table(work.file("bills.csv"), std::ios::binary);
        table << "pay to,for,due,paid\r\n";
        const std::string row = "CITY WATER DEPT,ACCT 2231,1234.50,1234.50\r\n";
        for (std::size_t size = 0; size < (std::size_t{63} << 20); size += row.size()) table << row;
    }
    const std::string table = work.file("bills.csv"), output = work.file("NEW.REG");
    std::vector<char*> argv{const_cast<char*>(binary.c_str()), const_cast<char*>("import"),
                            const_cast<char*>(table.c_str()), const_cast<char*>(output.c_str()), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) throw std::runtime_error("cannot run draftpen import");
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 1)
        throw std::runtime_error("draftpen import did not refuse the long table");
    return usage.ru_maxrss;
}

}  // namespace

void addFileMemoryMeasures(Table& table, const std::string& binary) {
    const long long sparse = sessionPeakKb(
        binary,
        [](const test::ScratchDir& dir) {
            std::ofstream(dir.file(printerLayoutFileName)).close();
            if (::truncate(dir.file(printerLayoutFileName).c_str(), off_t{1} << 30) != 0)
                throw std::runtime_error("cannot make the sparse settings file");
        },
        [](TmuxPane&) {});
    const long long urandom = sessionPeakKb(
        binary, [](const test::ScratchDir&) {},
        [](TmuxPane& pane) {
            pane.sendKeys({"r"});
            waitFor(
                pane, [](const ShownScreen& s) { return s.contains("Enter File Name to Retrieve:"); }, "the question");
            pane.sendText("/dev/urandom");
            pane.sendKeys({"Enter"});
            waitFor(
                pane, [](const ShownScreen& s) { return menuShown(s) && s.rowText(1).rfind("R# Pay To", 0) == 0; },
                "the register screen after R)etrieve");
        });
    table.push_back(
        peakLine("peak resident memory: start-up, 1 GB sparse " + std::string(printerLayoutFileName), sparse));
    table.push_back(peakLine("peak resident memory: R)etrieve of /dev/urandom", urandom));
    // The table is held whole (up to 64 MiB), its rows are not.
    const long long import = importPeakKb(binary);
    char value[32];
    std::snprintf(value, sizeof value, "%.2f", static_cast<double>(import) / 1024.0);
    table.push_back({"peak resident memory: import of a 63 MB table", value, "MB", "< 100", import < 100 * 1024});
}

}  // namespace draftpen::bench
