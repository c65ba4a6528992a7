// The real program's page command on a stream of 1,000 checks of the
// default layout at 15 cpi (where it fits the sheet), 440 letter pages:
// the time to render it to PDF, per check, and the process's peak memory.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "Table.hpp"
#include "support/CheckBytes.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen::bench {
namespace {

constexpr int checks = 1000;

struct ProcessRun {
    double seconds;
    long peakKb;
};

// Runs the program with these arguments in a directory; its time and peak
// resident memory, from wait4.
ProcessRun runIn(const std::string& dir, const std::string& binary, const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        // Edge warnings, if any, are not what is measured.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, STDERR_FILENO) < 0) ::_exit(126);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("draftpen page failed with status " + std::to_string(status));
    return {seconds, usage.ru_maxrss};
}

std::string fmt(double v, const char* f) {
    char b[32];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

}  // namespace

void addPaperMeasures(Table& table, const std::string& binary) {
    test::ScratchDir dir;
    dir.write("CHECKS.PRN", test::checkBytes(checks));
    std::vector<ProcessRun> runs;
    for (int i = 0; i < 3; ++i)
        runs.push_back(runIn(dir.path(), binary, {"page", "--cpi", "15", "--pdf", "checks.pdf", "CHECKS.PRN"}));
    std::sort(runs.begin(), runs.end(), [](const ProcessRun& a, const ProcessRun& b) { return a.seconds < b.seconds; });
    const ProcessRun& median = runs[1];
    long peakKb = 0;
    for (const ProcessRun& r : runs) peakKb = std::max(peakKb, r.peakKb);
    const double pdfBytes = static_cast<double>(dir.read("checks.pdf").value_or("").size());
    table.push_back({"page --pdf of 1,000 checks, per check (median of 3)", fmt(median.seconds * 1000 / checks, "%.3f"),
                     "ms", "", true});
    table.push_back({"page --pdf of 1,000 checks: peak resident memory",
                     fmt(static_cast<double>(peakKb) / 1024, "%.1f"), "MB", "", true});
    table.push_back(
        {"page --pdf of 1,000 checks: PDF size per check", fmt(pdfBytes / checks, "%.0f"), "bytes", "", true});
}

}  // namespace draftpen::bench
