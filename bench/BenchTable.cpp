// Prints one table of the program's measures: the real program in a tmux
// pane, and the core's operations on the memory platform.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Table.hpp"
#include "commands/CommandLoop.hpp"
#include "commands/Program.hpp"
#include "commands/printChecks.hpp"
#include "commands/retrieveRegister.hpp"
#include "commands/saveRegister.hpp"
#include "model/AmountWords.hpp"
#include "model/CheckRegister.hpp"
#include "model/NumberText.hpp"
#include "platform/PosixDisk.hpp"
#include "screen/FieldEditor.hpp"
#include "screen/RegisterGeometry.hpp"
#include "screen/RegisterScreen.hpp"
#include "support/MemoryPlatform.hpp"
#include "terminal/TmuxPane.hpp"

namespace draftpen::bench {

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

namespace {

void drawRegisterScreenBench(benchmark::State& state) {
    test::MemoryPlatform platform;
    Program program(platform);
    fillRegister(program.reg);
    for (auto _ : state) {
        drawRegisterScreen(program.screen(), program.reg);
        benchmark::DoNotOptimize(platform.screen().cell(3, 1));
    }
}

// The memory platform on the real disk, in a scratch directory, so that a
// save is timed with its file calls.
struct RealDiskPlatform : test::MemoryPlatform {
    test::ScratchDir dir;
    PosixDisk realDisk{dir.path()};
    Disk& disk() override { return realDisk; }
};

// A program past its title screen, tables and layout loaded, every record in use.
struct StartedProgram {
    RealDiskPlatform platform;
    Program program{platform};
    StartedProgram() {
        platform.key(Key::character(' '));
        startUp(program);
        fillRegister(program.reg);
    }
};

// 28 keys into the Pay To field, as a user types and corrects a name: 20
// letters, cursor moves, Backspace, Del, Ins twice, and Enter. Queueing the
// keys is part of each operation; it is small beside the drawing.
std::vector<Key> fieldKeys() {
    std::vector<Key> keys;
    for (char c : std::string_view("ACME WATER AND POWER"))
        keys.push_back(Key::character(static_cast<unsigned char>(c)));
    for (const Key& k : {test::left, test::left, test::backspace, test::del, test::ins, test::right, test::ins})
        keys.push_back(k);
    keys.push_back(test::enter);
    return keys;
}

void editFieldBench(benchmark::State& state) {
    StartedProgram s;
    const std::vector<Key> keys = fieldKeys();
    if (keys.size() != 28) state.SkipWithError("the script is not 28 keys");
    for (auto _ : state) {
        s.platform.keys(keys);
        std::string text = editField(s.program, s.program.insertMode, "OLD PAYEE", registerScreen.payTo.onRow(3));
        benchmark::DoNotOptimize(text);
    }
}

// S)ave of a full register to the scratch directory, then R)etrieve of it,
// each with its listing, question, file and redrawn register screen.
void saveRetrieveBench(benchmark::State& state) {
    StartedProgram s;
    for (auto _ : state) {
        s.platform.line("HOME.REG");
        saveRegister(s.program);
        s.platform.line("HOME.REG");
        retrieveRegister(s.program);
    }
    if (s.platform.beeps != 0) state.SkipWithError("a save or retrieve failed");
}

// Both forms of a check's amount, over amounts of every size a check takes.
void amountWordsBench(benchmark::State& state) {
    AmountWords words;
    words.load();
    constexpr float amounts[] = {0.07f, 21.07f, 115.5f, 1234.5f, 40019.99f, 999999.99f};
    std::size_t i = 0;
    for (auto _ : state) {
        const float a = amounts[i++ % std::size(amounts)];
        std::optional<std::string> w = writtenAmount(words, a);
        std::string t = amountText(a);
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(t);
    }
}

// One check with its stub and running balance to the memory printer.
void printCheckBench(benchmark::State& state) {
    StartedProgram s;
    CheckRun run;
    run.checkRecord = 5;
    run.checkDate = "03/15/90";
    run.firstCheckNumber = 1001;
    run.printStubs = true;
    run.printBalances = true;
    run.runningBalance = s.program.reg.beginningBalance;
    std::string& printed = s.platform.capturedPrinter().bytes;
    for (auto _ : state) {
        printCheck(s.program, run);
        benchmark::DoNotOptimize(printed.data());
        printed.clear();  // the printer takes the paper away
    }
}

// numberToText over amounts, balances and layout values of every size a
// register and a settings file hold.
void numberToTextBench(benchmark::State& state) {
    constexpr float values[] = {0.0f,       0.07f,      21.07f,     125.5f, 1234.5f, -72.9f,
                                71033.305f, 123456.78f, 12345678.f, 1e-8f,  3.4e38f, 10.6f};
    std::size_t i = 0;
    for (auto _ : state) {
        std::string t = numberToText(values[i++ % std::size(values)]);
        benchmark::DoNotOptimize(t);
    }
}
constexpr const char* numberToTextName = "numberToText";

// The operations timed on the memory platform, in table order. A command's
// measure goes in its row when the command is built; until then the row
// says so.
struct MemoryMeasure {
    const char* name;
    void (*run)(benchmark::State&);
};
constexpr MemoryMeasure memoryMeasures[] = {
    {"drawRegisterScreen", drawRegisterScreenBench},    {"editField with 28 keys", editFieldBench},
    {"S)ave plus R)etrieve", saveRetrieveBench},        {"AmountWords", amountWordsBench},
    {"one check sent to the printer", printCheckBench},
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
    benchmark::RegisterBenchmark(numberToTextName, numberToTextBench);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    for (const MemoryMeasure& m : memoryMeasures) {
        auto it = collector.nanoseconds.find(m.name);
        if (!m.run || it == collector.nanoseconds.end()) {
            table.push_back({std::string(m.name).append(" per operation"), "", "", "", true});
            continue;
        }
        char value[32];
        std::snprintf(value, sizeof value, "%.2f", it->second / 1000.0);
        table.push_back({std::string(m.name).append(" per operation"), value, "us", "", true});
    }
    if (auto it = collector.nanoseconds.find(numberToTextName); it != collector.nanoseconds.end()) {
        char value[32];
        std::snprintf(value, sizeof value, "%.0f", 1e9 / it->second);
        table.push_back({"numberToText calls per second", value, "1/s", "", true});
    }
}

void print(const Table& table) {
    const char* format = "%-72s %10s %-5s %10s %7s  %-16s %s\n";
    std::printf(format, "measure", "value", "unit", "floor", "ratio", "goal", "");
    std::printf("%s\n", std::string(132, '-').c_str());
    for (const Measure& m : table) {
        if (m.value.empty()) {
            std::printf("%-72s %10s\n", m.name.c_str(), "not built yet");
            continue;
        }
        std::printf(format, m.name.c_str(), m.value.c_str(), m.unit.c_str(), m.floor.c_str(), m.ratio.c_str(),
                    m.goal.c_str(),
                    m.goal.empty() ? ""
                    : m.met        ? "met"
                                   : "MISSED");
    }
}

}  // namespace
}  // namespace draftpen::bench

int main(int argc, char** argv) {
    using namespace draftpen::bench;
    benchmark::Initialize(&argc, argv);
    const char* binary = std::getenv("DRAFTPEN_BINARY");
    const char* floorBinary = std::getenv("DRAFTPEN_FLOOR_BINARY");
    Table table;
    try {
        if (!draftpen::terminal::findTmux()) throw std::runtime_error("tmux is not installed");
        addTerminalMeasures(table, binary ? binary : DRAFTPEN_BINARY,
                            floorBinary ? floorBinary : DRAFTPEN_FLOOR_BINARY);
        addFileMemoryMeasures(table, binary ? binary : DRAFTPEN_BINARY);
        addPaperMeasures(table, binary ? binary : DRAFTPEN_BINARY);
        addPrintJobMeasures(table);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "draftpen_bench: the program's measures failed: %s\n", e.what());
        return 1;
    }
    addMemoryMeasures(table);
    print(table);
    for (const Measure& m : table)
        if (!m.goal.empty() && !m.value.empty() && !m.met) return 3;
    return 0;
}
