// Prints one table of the program's measures: the real program in a tmux
// pane, and the core's operations on the memory platform.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "Table.hpp"
#include "register/CheckRegister.hpp"
#include "shell/Program.hpp"
#include "shell/RegisterScreen.hpp"
#include "support/MemoryPlatform.hpp"
#include "terminal/TmuxPane.hpp"

namespace draftpen::bench {
namespace {

// A register with every record in use, as a busy month has it.
void fillRegister(CheckRegister& reg) {
    for (int n = 1; n <= CheckRegister::recordCount; ++n) {
        RegisterRecord& r = reg.record(n);
        r.payTo = "PAYEE NUMBER " + std::to_string(n) + std::string(14, ' ');
        r.forReference = "INVOICE " + std::to_string(1000 + n);
        r.due = 12.34f * static_cast<float>(n);
        r.paid = n % 3 == 0 ? 0.0f : 10.0f * static_cast<float>(n);
    }
    reg.beginningBalance = 25000.0f;
    reg.recomputeTotals();
}

void drawRegisterScreenBench(benchmark::State& state) {
    test::MemoryPlatform platform;
    Program program(platform);
    fillRegister(program.reg);
    for (auto _ : state) {
        drawRegisterScreen(program);
        benchmark::DoNotOptimize(platform.screen().cell(3, 1));
    }
}

// The operations timed on the memory platform, in table order. A command's
// measure goes in its row when the command is built; until then the row
// says so.
struct MemoryMeasure {
    const char* name;
    void (*run)(benchmark::State&);
};
constexpr MemoryMeasure memoryMeasures[] = {
    {"drawRegisterScreen", drawRegisterScreenBench},
    {"editField with 28 keys", nullptr},
    {"S)ave plus R)etrieve", nullptr},
    {"AmountWords", nullptr},
    {"one check sent to the printer", nullptr},
};

// Keeps Google Benchmark's results for our table instead of printing its own.
class Collector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            nanoseconds[r.benchmark_name()] =
                r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
    }
    std::map<std::string, double> nanoseconds;
};

void addMemoryMeasures(Table& table) {
    for (const MemoryMeasure& m : memoryMeasures)
        if (m.run) benchmark::RegisterBenchmark(m.name, m.run);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    for (const MemoryMeasure& m : memoryMeasures) {
        auto it = collector.nanoseconds.find(m.name);
        if (!m.run || it == collector.nanoseconds.end()) {
            table.push_back({m.name + std::string(" per operation"), "", "", "", true});
            continue;
        }
        char value[32];
        std::snprintf(value, sizeof value, "%.2f", it->second / 1000.0);
        table.push_back({m.name + std::string(" per operation"), value, "us", "", true});
    }
}

void print(const Table& table) {
    std::printf("%-58s %12s %-6s %-6s %s\n", "measure", "value", "unit", "goal", "");
    std::printf("%s\n", std::string(90, '-').c_str());
    for (const Measure& m : table) {
        if (m.value.empty()) {
            std::printf("%-58s %12s\n", m.name.c_str(), "not built yet");
            continue;
        }
        std::printf("%-58s %12s %-6s %-6s %s\n", m.name.c_str(), m.value.c_str(), m.unit.c_str(), m.goal.c_str(),
                    m.goal.empty() ? "" : m.met ? "met" : "MISSED");
    }
}

}  // namespace
}  // namespace draftpen::bench

int main(int argc, char** argv) {
    using namespace draftpen::bench;
    benchmark::Initialize(&argc, argv);
    const char* binary = std::getenv("DRAFTPEN_BINARY");
    Table table;
    try {
        if (!draftpen::terminal::findTmux()) throw std::runtime_error("tmux is not installed");
        addTerminalMeasures(table, binary ? binary : DRAFTPEN_BINARY);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "draftpen_bench: the terminal measures failed: %s\n", e.what());
        return 1;
    }
    addMemoryMeasures(table);
    print(table);
    for (const Measure& m : table)
        if (!m.goal.empty() && !m.value.empty() && !m.met) return 3;
    return 0;
}
