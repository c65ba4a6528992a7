// A check printed to a CUPS queue: from P to the job accepted by the
// server, the PDF laid out and sent through the CUPS library, beside lp
// sending the same PDF to the same queue of the same private scheduler.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Table.hpp"
#include "commands/CommandLoop.hpp"
#include "support/CheckBytes.hpp"
#include "support/CupsPlatform.hpp"
#include "support/CupsScheduler.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen::bench {
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;

constexpr int rounds = 15;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string fmt(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

}  // namespace

void addPrintJobMeasures(Table& table) {
    const std::string name = "P to the check's job accepted by a CUPS queue, median of 15";
    if (const std::string missing = CupsScheduler::missingPrerequisite(); !missing.empty()) {
        table.push_back({name + " (" + missing + ")", "none", "", "measured", false});
        return;
    }
    CupsScheduler cups;
    cups.addQueue("Office");
    CupsPlatform platform;
    ProgramSettings settings;
    settings.printer = "Office";
    settings.paper.cpi = 17;
    Program program(platform, settings);
    startWithOneBill(program, platform);
    std::vector<double> ours, lp;
    for (int i = 0; i < rounds; ++i) {
        answerCheckRun(platform);
        const auto start = Clock::now();
        dispatchKey(program, Key::character('C'));  // the one check: P answered above
        ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    ScratchDir dir;
    dir.write("check.pdf", platform.lastPdf);
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        const ProgramRun run = cups.run({"lp", "-d", "Office", "-o", "media=na_letter_8.5x11in", "-o",
                                         "print-scaling=none", dir.file("check.pdf")});
        lp.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (run.status != 0) {
            table.push_back({name + " (lp failed: " + run.err + ")", "none", "", "measured", false});
            return;
        }
    }
    const double value = median(ours), floor = median(lp);
    table.push_back({name, fmt(value), "ms", "<= 1.0 x lp", value <= floor, fmt(floor) + " lp", fmt(value / floor)});
}

}  // namespace draftpen::bench
