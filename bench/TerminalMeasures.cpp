// The real program in an 80x25 tmux pane: CPU while idle, bytes sent to the
// terminal per key, whole-process times and peak memory.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "Table.hpp"
#include "model/PrinterLayout.hpp"
#include "commands/CommandLoop.hpp"
#include "support/MemoryPlatform.hpp"
#include "terminal/TmuxPane.hpp"

namespace draftpen::bench {
namespace {

using Clock = std::chrono::steady_clock;
using terminal::ShownScreen;
using terminal::TmuxPane;

constexpr std::chrono::seconds limit{20};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

long long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// Waits until the program's output since `from` holds a text; the moment it
// is seen.
Clock::time_point waitForOutput(const std::string& log, long long from, const std::string& text) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        const std::string all = readFile(log);
        if (static_cast<long long>(all.size()) > from && all.find(text, static_cast<std::size_t>(from)) != std::string::npos)
            return Clock::now();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    throw std::runtime_error("the program never wrote \"" + text + "\"");
}

// The output's size once nothing more has come for a while.
long long settledSize(const std::string& log) {
    long long size = fileSize(log);
    auto quietSince = Clock::now();
    while (Clock::now() - quietSince < std::chrono::milliseconds(150)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const long long now = fileSize(log);
        if (now != size) {
            size = now;
            quietSince = Clock::now();
        }
    }
    return size;
}

void waitForScreen(const TmuxPane& pane, const std::function<bool(const ShownScreen&)>& holds, const char* what) {
    if (!pane.waitFor(holds, limit).first) throw std::runtime_error(std::string("the pane never showed ") + what);
}

// utime + stime of a process, in clock ticks.
long long cpuTicks(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) throw std::runtime_error("cannot read the program's CPU time");
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

long long peakResidentKb(pid_t pid) {
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    throw std::runtime_error("no VmHWM for the program");
}

bool alive(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z';
}

// How many cells a key changes on the in-memory screen, after these keys.
int changedCells(std::vector<Key> before, const Key& k) {
    auto screenAfter = [](const std::vector<Key>& keys) {
        test::MemoryPlatform platform;
        platform.keys(keys);
        try {
            runProgram(platform);
        } catch (const test::ScriptExhausted&) {
        }
        return platform.screen();
    };
    const TextScreen a = screenAfter(before);
    before.push_back(k);
    const TextScreen b = screenAfter(before);
    int n = 0;
    for (int r = 1; r <= TextScreen::rows; ++r)
        for (int c = 1; c <= TextScreen::cols; ++c) n += !(a.cell(r, c) == b.cell(r, c));
    return n;
}

std::string fmt(double v, const char* format) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Session {
    test::ScratchDir work;  // the program's directory
    test::ScratchDir logs;  // outside it, so S)ave and R)etrieve listings stay clean
    std::string log = logs.file("output");
    std::unique_ptr<TmuxPane> pane;
    Clock::duration startUp{};

    explicit Session(const std::string& binary) {
        TmuxPane::Options o;
        o.binary = binary;
        o.directory = work.path();
        o.holdUntilRelease = true;
        pane = std::make_unique<TmuxPane>(o);
        pane->pipeOutputTo(log);
        settledSize(log);
        const auto t0 = Clock::now();
        pane->release();
        startUp = waitForOutput(log, 0, "Strike any key to continue.") - t0;
    }
    pid_t pid() const {
        auto p = pane->programPid();
        if (!p) throw std::runtime_error("the program is not running");
        return *p;
    }
    // Types a line once the pane shows its question.
    void answer(const std::string& question, const std::string& text) {
        waitForScreen(*pane, [&](const ShownScreen& sc) { return sc.contains(question); }, question.c_str());
        if (!text.empty()) pane->sendText(text);
        pane->sendKeys({"Enter"});
    }
    // A field of E)dit or B)eginBal: the cursor must be in it before typing.
    void field(int row, int column, const std::string& text) {
        waitForScreen(*pane, [&](const ShownScreen& sc) {
            return sc.cursorShown && sc.cursorRow == row && sc.cursorCol >= column && sc.cursorCol <= column + 1;
        }, "the field being edited");
        if (!text.empty()) pane->sendText(text);
        pane->sendKeys({"Enter"});
    }
    void waitForRow(int row, const std::string& start) {
        waitForScreen(*pane, [&](const ShownScreen& sc) { return sc.rowText(row).rfind(start, 0) == 0; }, start.c_str());
    }
    void waitForFile(const std::string& name, long long bytes) {
        const auto deadline = Clock::now() + limit;
        while (fileSize(work.file(name)) < bytes)
            if (Clock::now() > deadline) throw std::runtime_error(name + " was never written");
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The rest of a full session, from the register screen with record 1
    // highlighted back to it: E, B, S, Z, R, I, C with P, and L.
    void everyCommand() {
        pane->sendKeys({"e"});
        field(3, 4, "CITY WATER DEPT");
        field(3, 34, "ACCT 2231");
        field(3, 55, "40.25");
        field(3, 64, "12.5");
        waitForRow(3, " 1 CITY WATER DEPT");
        pane->sendKeys({"b"});
        field(22, 15, "5000");
        waitForRow(22, "Beg Bank Bal    5000.00");
        pane->sendKeys({"s"});
        answer("Enter File Name for Save:", "HOME.REG");
        waitForFile("HOME.REG", 896);
        waitForRow(1, "R# Pay To");
        pane->sendKeys({"z"});
        answer("ZEROED", "y");
        waitForRow(22, "Beg Bank Bal       0.00");
        pane->sendKeys({"r"});
        answer("Enter File Name to Retrieve:", "HOME.REG");
        waitForRow(22, "Beg Bank Bal    5000.00");
        pane->sendKeys({"i"});
        answer("Enter item number to edit or 0 to exit:", "1");
        answer("Horizontal tab position", "11");
        answer("Vertical feeds to next field", "");
        waitForScreen(*pane, [](const ShownScreen& sc) { return sc.rowText(4).substr(49, 3) == " 11"; }, "the new tab");
        answer("Enter item number to edit or 0 to exit:", "0");
        answer("Make these changes permanent?", "Y");
        waitForFile(settingsFileName, 128);
        waitForRow(1, "R# Pay To");
        pane->sendKeys({"c"});
        answer("Enter Starting Record Number to Print:", "");
        answer("Enter Ending Record Number to Print:", "");
        answer("Enter Date to be Printed on Checks:", "03/15/90");
        answer("Enter Starting Check Number:", "1001");
        answer("Print Stubs ? (Y/N):", "Y");
        answer("Print Running Balances on Stubs? (Y/N):", "Y");
        waitForScreen(*pane, [](const ShownScreen& sc) { return sc.contains("Press 'P' to PRINT."); }, "the check");
        pane->sendKeys({"p"});
        waitForRow(1, "R# Pay To");
        const long long printed = fileSize(work.file("LPT1"));
        if (printed == 0) throw std::runtime_error("the check never reached LPT1");
        pane->sendKeys({"l"});
        answer("Enter last record to be printed:", "5");
        waitForFile("LPT1", printed + 1);
        waitForRow(1, "R# Pay To");
    }
    // Q)uit, answered Y: from the answer's Enter to the process gone.
    Clock::duration quit() {
        const pid_t p = pid();
        pane->sendKeys({"q"});
        waitForScreen(*pane, [](const ShownScreen& s) { return s.contains("Are you ready to QUIT?"); }, "the question");
        const auto t0 = Clock::now();
        pane->sendKeys({"y", "Enter"});
        const auto deadline = t0 + limit;
        while (alive(p)) {
            if (Clock::now() > deadline) throw std::runtime_error("the program did not end on Q)uit");
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return Clock::now() - t0;
    }
};

template <class T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

void addTerminalMeasures(Table& table, const std::string& binary) {
    Session s(binary);
    const long long title = settledSize(s.log);

    s.pane->sendKeys({"Space"});
    waitForOutput(s.log, title, "Q)uit");
    const long long registerScreen = settledSize(s.log) - title;

    const pid_t pid = s.pid();
    const long long ticksBefore = cpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long long idleTicks = cpuTicks(pid) - ticksBefore;

    const std::vector<Key> started{Key::character(' ')};
    long long before = fileSize(s.log);
    s.pane->sendKeys({"Down"});
    waitForScreen(*s.pane, [](const ShownScreen& sc) { return sc.at(4, 1).bg == 7; }, "record 2 highlighted");
    const long long down = settledSize(s.log) - before;
    const int downCells = changedCells(started, test::down);

    before = fileSize(s.log);
    s.pane->sendKeys({"NPage"});
    waitForScreen(*s.pane, [](const ShownScreen& sc) { return sc.rowText(3).substr(0, 2) == "19"; }, "the second page");
    const long long pgDn = settledSize(s.log) - before;
    const int pgDnCells = changedCells({Key::character(' '), test::down}, test::pgDn);

    // The rest of the session: every page.
    for (const char* k : {"NPage", "NPage", "Down", "Down", "PPage", "PPage", "PPage"}) s.pane->sendKeys({k});
    waitForScreen(*s.pane, [](const ShownScreen& sc) { return sc.rowText(3).substr(0, 2) == " 1"; }, "the first page");
    s.everyCommand();
    const long long peakKb = peakResidentKb(pid);
    std::vector<Clock::duration> quits{s.quit()};

    std::vector<Clock::duration> startUps{s.startUp};
    for (int i = 0; i < 4; ++i) {
        Session again(binary);
        startUps.push_back(again.startUp);
        again.pane->sendKeys({"Space"});
        waitForOutput(again.log, 0, "Q)uit");
        quits.push_back(again.quit());
    }

    table.push_back({"CPU while waiting 5 s for a key", std::to_string(idleTicks), "ticks", "0", idleTicks == 0});
    table.push_back({"bytes to the terminal: title screen (first full screen)", std::to_string(title), "bytes", "", true});
    table.push_back({"bytes to the terminal: first register screen", std::to_string(registerScreen), "bytes", "", true});
    table.push_back({"bytes to the terminal: one Down (" + std::to_string(downCells) + " cells change)",
                     std::to_string(down), "bytes", "<= 64", down <= 64});
    table.push_back({"bytes to the terminal: one PgDn (" + std::to_string(pgDnCells) + " cells change)",
                     std::to_string(pgDn), "bytes", "", true});
    table.push_back({"start-up to the first full screen (median of 5)", fmt(ms(median(startUps)), "%.1f"), "ms", "", true});
    table.push_back({"Q)uit answered Y to process exit (median of 5)", fmt(ms(median(quits)), "%.1f"), "ms", "", true});
    table.push_back({"peak resident memory of a full session (VmHWM)", fmt(static_cast<double>(peakKb) / 1024.0, "%.2f"), "MB",
                     "< 8", peakKb < 8 * 1024});
}

}  // namespace draftpen::bench
