// The real program's page command on streams of 1,000, 10,000 and 100,000
// checks of the default layout at 15 cpi (where it fits the sheet), 440
// letter pages per 1,000: the time per check and the process's peak memory,
// as a PDF, and as text and a PNG of the longest stream. Memory and time
// per check are to stay flat as the stream grows; the time per check is
// what each check adds, past a run of one check (start-up, the renderer
// loaded, the document begun and ended).
#include <fcntl.h>
#include <malloc.h>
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

constexpr int fewest = 1000, most = 100000;
constexpr double peakGoalMb = 32, growthGoal = 1.2;

struct ProcessRun {
    double seconds;
    long peakKb;
};

// Runs the program with these arguments in a directory, its standard output
// to /dev/null; its time and peak resident memory, from wait4.
ProcessRun runIn(const std::string& dir, const std::string& binary, const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        // Edge warnings, if any, are not what is measured.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, STDERR_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(126);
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

// The median time of three runs, and the highest peak of them.
ProcessRun medianOf3(const std::string& dir, const std::string& binary, const std::vector<std::string>& args) {
    std::vector<ProcessRun> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(runIn(dir, binary, args));
    std::sort(runs.begin(), runs.end(), [](const ProcessRun& a, const ProcessRun& b) { return a.seconds < b.seconds; });
    long peakKb = 0;
    for (const ProcessRun& r : runs) peakKb = std::max(peakKb, r.peakKb);
    return {runs[1].seconds, peakKb};
}

std::string fmt(double v, const char* f) {
    char b[32];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string counted(int checks) { return checks == 1000 ? "1,000" : checks == 10000 ? "10,000" : "100,000"; }

double mb(long kb) { return static_cast<double>(kb) / 1024; }

}  // namespace

void addPaperMeasures(Table& table, const std::string& binary) {
    test::ScratchDir dir;
    std::vector<int> sizes{fewest, 10000, most};
    {
        dir.write("CHECKS-1.PRN", test::checkBytes(1));
        // The longest stream is one run of checks; the shorter ones are its
        // start. It is freed before any run: a child's peak counts what the
        // bench holds when it forks.
        const std::string all = test::checkBytes(most);
        for (int checks : sizes) {
            const std::size_t end = all.size() / static_cast<std::size_t>(most / checks);
            dir.write("CHECKS-" + std::to_string(checks) + ".PRN", all.substr(0, end));
        }
    }
    ::malloc_trim(0);
    const ProcessRun one =
        medianOf3(dir.path(), binary, {"page", "--cpi", "15", "--pdf", "checks.pdf", "CHECKS-1.PRN"});
    table.push_back(
        {"page --pdf of 1 check, the whole run (median of 3)", fmt(one.seconds * 1000, "%.2f"), "ms", "", true});
    auto perCheck = [&](const ProcessRun& run, int checks) { return (run.seconds - one.seconds) / (checks - 1); };
    std::vector<ProcessRun> pdf;
    for (int checks : sizes) {
        const std::string input = "CHECKS-" + std::to_string(checks) + ".PRN";
        pdf.push_back(medianOf3(dir.path(), binary, {"page", "--cpi", "15", "--pdf", "checks.pdf", input}));
        if (checks == fewest) {
            const double pdfBytes = static_cast<double>(dir.read("checks.pdf").value_or("").size());
            table.push_back(
                {"page --pdf of 1,000 checks: PDF size per check", fmt(pdfBytes / checks, "%.0f"), "bytes", "", true});
        }
    }
    const double firstPerCheck = perCheck(pdf.front(), fewest);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string n = counted(sizes[i]);
        const double each = perCheck(pdf[i], sizes[i]);
        Measure time{"page --pdf of " + n + " checks, time each check adds (median of 3)", fmt(each * 1000, "%.4f"),
                     "ms", "", true};
        if (i > 0) {
            time.floor = fmt(firstPerCheck * 1000, "%.4f");
            time.ratio = fmt(each / firstPerCheck, "%.2f");
            time.goal = "<= 1.2 x 1,000";
            time.met = each <= growthGoal * firstPerCheck;
        }
        table.push_back(time);
        Measure peak{"page --pdf of " + n + " checks: peak resident memory", fmt(mb(pdf[i].peakKb), "%.1f"), "MB", "",
                     true};
        if (i > 0) {
            peak.floor = fmt(mb(pdf.front().peakKb), "%.1f");
            peak.ratio = fmt(mb(pdf[i].peakKb) / mb(pdf.front().peakKb), "%.2f");
            peak.goal = sizes[i] == most ? "<= 32 MB, 1.2 x" : "<= 1.2 x 1,000";
            peak.met = pdf[i].peakKb <= growthGoal * static_cast<double>(pdf.front().peakKb) &&
                       (sizes[i] != most || mb(pdf[i].peakKb) <= peakGoalMb);
        }
        table.push_back(peak);
    }
    // The other outputs of the longest stream: text of every page; a PNG
    // draws the first page only, so its figure is the whole run's.
    for (const auto& [name, args] :
         {std::pair<std::string, std::vector<std::string>>{"text", {"page", "--cpi", "15", "CHECKS-100000.PRN"}},
          {"--png", {"page", "--cpi", "15", "--png", "checks.png", "CHECKS-100000.PRN"}}}) {
        const ProcessRun run = medianOf3(dir.path(), binary, args);
        if (name == "text")
            table.push_back({"page text of 100,000 checks, time each check adds (median of 3)",
                             fmt((run.seconds - one.seconds) / (most - 1) * 1000, "%.4f"), "ms", "", true});
        else
            table.push_back({"page --png of 100,000 checks (page 1 drawn, the rest laid out), the whole run",
                             fmt(run.seconds * 1000, "%.1f"), "ms", "", true});
        table.push_back({"page " + name + " of 100,000 checks: peak resident memory", fmt(mb(run.peakKb), "%.1f"), "MB",
                         "<= 32 MB", mb(run.peakKb) <= peakGoalMb});
    }
}

}  // namespace draftpen::bench
