// Prints one table of the program's measures: the real program in a tmux
// pane, and the core's operations on the memory platform.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Table.hpp"
#include "app/CommandLoop.hpp"
#include "program/Program.hpp"
#include "print/printChecks.hpp"
#include "app/retrieveRegister.hpp"
#include "app/saveRegister.hpp"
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
        reg.setPayTo(n, "PAYEE NUMBER " + std::to_string(n) + std::string(14, ' '));
        reg.setForReference(n, "INVOICE " + std::to_string(1000 + n));
        reg.setDue(n, 12.34f * static_cast<float>(n));
        reg.setPaid(n, n % 3 == 0 ? 0.0f : 10.0f * static_cast<float>(n));
    }
    reg.setBeginningBalance(25000.0f);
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
    run.runningBalance = Money::of(s.program.reg.beginningBalance());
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

// Floats of one class by bit pattern, spread through it.
struct FloatClass {
    const char* name;
    std::uint32_t first, last;
};
constexpr FloatClass floatClasses[] = {
    {"random finite", 0x00000001u, 0x7F7FFFFFu}, {"normal", 0x03AA2425u, 0x7E7FFFFFu},
    {"below 1e-36", 0x00800000u, 0x03AA2425u},   {"subnormal", 0x00000001u, 0x007FFFFFu},
    {"the largest", 0x7E800000u, 0x7F7FFFFFu},
};

std::vector<float> floatsOf(const FloatClass& c) {
    std::vector<float> v;
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 4096; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        v.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(c.first + x % (c.last - c.first + 1))));
    }
    return v;
}

// numberToText, and std::to_chars's shortest text made into a string the
// same way, over one class.
void numberClassBench(benchmark::State& state, const FloatClass* c, bool toChars) {
    const std::vector<float> values = floatsOf(*c);
    std::size_t i = 0;
    for (auto _ : state) {
        const float f = values[i++ % values.size()];
        if (toChars) {
            char buf[32];
            std::string t(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
            benchmark::DoNotOptimize(t);
        } else {
            std::string t = numberToText(f);
            benchmark::DoNotOptimize(t);
        }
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
    for (const FloatClass& c : floatClasses) {
        benchmark::RegisterBenchmark((std::string("numberToText ") + c.name).c_str(), numberClassBench, &c, false);
        benchmark::RegisterBenchmark((std::string("to_chars ") + c.name).c_str(), numberClassBench, &c, true);
    }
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
    for (const FloatClass& c : floatClasses) {
        const auto mine = collector.nanoseconds.find(std::string("numberToText ") + c.name);
        const auto theirs = collector.nanoseconds.find(std::string("to_chars ") + c.name);
        if (mine == collector.nanoseconds.end() || theirs == collector.nanoseconds.end()) continue;
        char value[32], floor[32], ratio[32];
        std::snprintf(value, sizeof value, "%.1f", mine->second);
        std::snprintf(floor, sizeof floor, "%.1f", theirs->second);
        const double r = mine->second / theirs->second;
        std::snprintf(ratio, sizeof ratio, "%.2f", r);
        table.push_back({std::string("numberToText beside std::to_chars, ") + c.name + " floats", value, "ns",
                         "ratio <= 2.00", r <= 2.0, floor, ratio});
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
    int pairs = 30;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--pairs") pairs = std::max(1, std::atoi(argv[i + 1]));
    const char* binary = std::getenv("DRAFTPEN_BINARY");
    const char* floorBinary = std::getenv("DRAFTPEN_FLOOR_BINARY");
    Table table;
    try {
        if (!draftpen::terminal::findTmux()) throw std::runtime_error("tmux is not installed");
        addTerminalMeasures(table, binary ? binary : DRAFTPEN_BINARY, floorBinary ? floorBinary : DRAFTPEN_FLOOR_BINARY,
                            pairs);
        addFileMemoryMeasures(table, binary ? binary : DRAFTPEN_BINARY);
        addPaperMeasures(table, binary ? binary : DRAFTPEN_BINARY);
        addPrintJobMeasures(table, binary ? binary : DRAFTPEN_BINARY, pairs);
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
