// Peak memory of the real program when a file it reads is endless or huge:
// R)etrieve of /dev/urandom, and start-up with a 1 GB sparse settings file.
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

}  // namespace

void addFileMemoryMeasures(Table& table, const std::string& binary) {
    const long long sparse = sessionPeakKb(
        binary,
        [](const test::ScratchDir& dir) {
            // Makes an empty file, which truncate then stretches to 2^30 bytes without writing
            // data.
            std::ofstream(dir.file(settingsFileName)).close();
            if (::truncate(dir.file(settingsFileName).c_str(), off_t{1} << 30) != 0)
                throw std::runtime_error("cannot make the sparse settings file");
        },
        [](TmuxPane&) {});
    // A fresh session in an empty directory, so the first one's peak cannot show in this figure.
    const long long urandom = sessionPeakKb(
        binary, [](const test::ScratchDir&) {},
        [](TmuxPane& pane) {
            pane.sendKeys({"r"});
            waitFor(
                pane, [](const ShownScreen& s) { return s.contains("Enter File Name to Retrieve:"); }, "the question");
            pane.sendText("/dev/urandom");
            pane.sendKeys({"Enter"});
            // The menu and the heading in row 1 must both show, which tells that the command is
            // over and the register is drawn again.
            waitFor(
                pane, [](const ShownScreen& s) { return menuShown(s) && s.rowText(1).rfind("R# Pay To", 0) == 0; },
                "the register screen after R)etrieve");
        });
    // Both rows are added only after both sessions have succeeded.
    table.push_back(peakLine("peak resident memory: start-up, 1 GB sparse " + std::string(settingsFileName), sparse));
    table.push_back(peakLine("peak resident memory: R)etrieve of /dev/urandom", urandom));
}

}  // namespace draftpen::bench
