// The real program in an 80x25 tmux pane: CPU while idle, bytes sent to the
// terminal per key, whole-process times and peak memory. Each bytes figure
// stands beside the fewest bytes that change the same cells, and each time
// beside a floor program that writes the same bytes to the same kind of
// pane (and nano, where it is installed), measured in the same run.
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

#include "ByteFloor.hpp"
#include "Table.hpp"
#include "commands/CommandLoop.hpp"
#include "commands/Program.hpp"
#include "commands/saveRegister.hpp"
#include "model/PrinterLayout.hpp"
#include "platform/Cp437.hpp"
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
        if (static_cast<long long>(all.size()) > from &&
            all.find(text, static_cast<std::size_t>(from)) != std::string::npos)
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

using Files = std::vector<std::pair<std::string, std::string>>;

// The in-memory screen after these keys from start-up, with these files in
// the program's directory.
TextScreen screenAfter(const std::vector<Key>& keys, const Files& files) {
    test::MemoryPlatform platform;
    for (const auto& [name, bytes] : files) platform.memoryDisk().write(name, bytes);
    platform.keys(keys);
    try {
        runProgram(platform);
    } catch (const test::ScriptExhausted&) {
    }
    return platform.screen();
}

std::vector<Key> typed(std::vector<Key> keys, std::string_view text) {
    for (char c : text) keys.push_back(Key::character(static_cast<unsigned char>(c)));
    return keys;
}

int changedCells(const TextScreen& a, const TextScreen& b) {
    int n = 0;
    for (int r = 1; r <= TextScreen::rows; ++r)
        for (int c = 1; c <= TextScreen::cols; ++c) n += !(a.cell(r, c) == b.cell(r, c));
    return n;
}

// What the pane's terminal type offers the floor, with the colours the
// program's bytes so far left in force.
FloorTerminal floorTerminal(const std::string& term, const std::string& sentBefore) {
    FloorTerminal t;
    t.bce = t.ech = term.rfind("xterm", 0) == 0;  // tmux-256color lists neither
    t.pen = penInForce(sentBefore);
    return t;
}

// What entering and leaving the alternate screen take (smcup, rmcup).
std::size_t alternateScreenBytes(const std::string& term) { return term.rfind("xterm", 0) == 0 ? 19 : 8; }

// The least bytes that show a screen from nothing: every cell written
// into the alternate screen, whose colours are not the screen's.
long long startFloor(const TextScreen& screen, const std::string& term) {
    FloorTerminal t = floorTerminal(term, "");
    t.screenUnknown = true;
    return byteFloor(TextScreen{}, screen, t) + static_cast<long long>(alternateScreenBytes(term));
}

// The floor program's start-up: the alternate screen cleared, then each
// row's text at its place (the title is all in normal colours); written
// here, not recorded from the program.
std::string floorStartBytes(const TextScreen& screen) {
    std::string out = "\x1b[?1049h\x1b[?25l\x1b[0;37;40m\x1b[H\x1b[2J";
    for (int r = 1; r <= TextScreen::rows; ++r) {
        int first = 1, last = TextScreen::cols;
        while (first <= last && screen.cell(r, first).ch == ' ') ++first;
        while (last >= first && screen.cell(r, last).ch == ' ') --last;
        if (first > last) continue;
        out += "\x1b[" + std::to_string(r) + ";" + std::to_string(first) + "H";
        for (int c = first; c <= last; ++c) cp437::appendUtf8(out, cp437::toUnicode(screen.cell(r, c).ch));
    }
    return out;
}

// A register file with all 72 records in use, as S)ave writes it.
std::string fullRegisterFile() {
    test::MemoryPlatform platform;
    Program program(platform);
    platform.key(Key::character(' '));
    startUp(program);
    fillRegister(program.reg);
    platform.line("FULL.REG");
    saveRegister(program);
    return platform.memoryDisk().read("FULL.REG").value_or("");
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

    struct Options {
        std::string term;                                   // tmux's own when empty
        Files files;                                        // in the program's directory before it starts
        std::vector<std::string> environment;               // NAME=value
        std::string ready = "Strike any key to continue.";  // the text of its first full screen
    };

    Session(const std::string& binary, const Options& options) {
        for (const auto& [name, bytes] : options.files) work.write(name, bytes);
        TmuxPane::Options o;
        o.binary = binary;
        o.directory = work.path();
        o.holdUntilRelease = true;
        o.term = options.term;
        o.environment = options.environment;
        pane = std::make_unique<TmuxPane>(o);
        pane->pipeOutputTo(log);
        settledSize(log);
        const auto t0 = Clock::now();
        pane->release();
        startUp = waitForOutput(log, 0, options.ready) - t0;
    }
    explicit Session(const std::string& binary) : Session(binary, Options{}) {}
    pid_t pid() const {
        auto p = pane->programPid();
        if (!p) throw std::runtime_error("the program is not running");
        return *p;
    }
    // Types a line once the pane shows its question.
    void answer(const std::string& question, const std::string& text) {
        waitForScreen(
            *pane, [&](const ShownScreen& sc) { return sc.contains(question); }, question.c_str());
        if (!text.empty()) pane->sendText(text);
        pane->sendKeys({"Enter"});
    }
    // A field of E)dit or B)eginBal: the cursor must be in it before typing.
    void field(int row, int column, const std::string& text) {
        waitForScreen(
            *pane,
            [&](const ShownScreen& sc) {
                return sc.cursorShown && sc.cursorRow == row && sc.cursorCol >= column && sc.cursorCol <= column + 1;
            },
            "the field being edited");
        if (!text.empty()) pane->sendText(text);
        pane->sendKeys({"Enter"});
    }
    void waitForRow(int row, const std::string& start) {
        waitForScreen(
            *pane, [&](const ShownScreen& sc) { return sc.rowText(row).rfind(start, 0) == 0; }, start.c_str());
    }
    void waitForFile(const std::string& name, long long bytes) {
        const auto deadline = Clock::now() + limit;
        while (fileSize(work.file(name)) < bytes)
            if (Clock::now() > deadline)
                throw std::runtime_error(name + " was never written");
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
        waitForScreen(
            *pane, [](const ShownScreen& sc) { return sc.rowText(4).substr(49, 3) == " 11"; }, "the new tab");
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
        waitForScreen(
            *pane, [](const ShownScreen& sc) { return sc.contains("Press 'P' to PRINT."); }, "the check");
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
        pane->sendKeys({"q"});
        waitForScreen(
            *pane, [](const ShownScreen& s) { return s.contains("Are you ready to QUIT?"); }, "the question");
        return exitOn({"y", "Enter"});
    }
    // From these keys to the process gone; the bytes it wrote on the way
    // out are kept.
    Clock::duration exitOn(const std::vector<std::string>& keys) {
        const pid_t p = pid();
        const long long from = fileSize(log);
        const auto t0 = Clock::now();
        pane->sendKeys(keys);
        const auto deadline = t0 + limit;
        while (alive(p)) {
            if (Clock::now() > deadline) throw std::runtime_error("the program did not end");
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const auto took = Clock::now() - t0;
        waitForOutput(log, from, "[draftpen exited");
        const std::string all = readFile(log);
        exitBytes = all.substr(static_cast<std::size_t>(std::min<long long>(from, static_cast<long long>(all.size()))));
        exitBytes = exitBytes.substr(0, exitBytes.find("[draftpen exited"));
        return took;
    }
    std::string exitBytes;
};

template <class T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Bytes a key sent against the floor of the cells it changed.
struct KeyBytes {
    long long bytes = 0;
    long long floor = 0;
    int cells = 0;
};

// A key sent once the pane shows `before`, and the bytes that came once it
// shows what `ready` waits for.
template <class Ready>
KeyBytes measureKey(Session& s, const std::string& term, const std::vector<std::string>& keys, const TextScreen& before,
                    const TextScreen& after, Ready ready, const char* what, bool literal = false) {
    settledSize(s.log);
    const std::string sent = readFile(s.log);
    const auto from = static_cast<long long>(sent.size());
    if (literal)
        s.pane->sendText(keys.front());
    else
        s.pane->sendKeys(keys);
    waitForScreen(*s.pane, ready, what);
    return {settledSize(s.log) - from, byteFloor(before, after, floorTerminal(term, sent)),
            changedCells(before, after)};
}

struct KeyMeasures {
    KeyBytes down, typed, pgDn, fileList;
    long long startBytes = 0, startFloor = 0, quitBytes = 0, quitFloor = 0;
    Clock::duration save{};
};

// A directory as full as a user's may be: 10,000 register files.
Files manyFiles() {
    Files files{{"FULL.REG", fullRegisterFile()}};
    for (int i = 0; i < 10000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.REG", i);
        files.push_back({name, "x"});
    }
    return files;
}

// One Down on the first register screen, one character typed into the
// first field of E)dit, and one PgDn of a full register, in a pane of this
// terminal type.
KeyMeasures measureKeys(const std::string& binary, const std::string& term) {
    const Files files = manyFiles();
    Session::Options o;
    o.term = term;
    o.files = files;
    Session s(binary, o);
    KeyMeasures m;
    m.startBytes = settledSize(s.log);
    m.startFloor = startFloor(screenAfter({}, files), term);
    std::vector<Key> keys{Key::character(' ')};
    s.pane->sendKeys({"Space"});
    waitForOutput(s.log, 0, "Q)uit");
    settledSize(s.log);

    TextScreen before = screenAfter(keys, files);
    keys.push_back(test::down);
    TextScreen after = screenAfter(keys, files);
    m.down = measureKey(
        s, term, {"Down"}, before, after, [](const ShownScreen& sc) { return sc.at(4, 1).bg == 7; },
        "record 2 highlighted");

    // The first character after E, in Pay To, as a user types it.
    s.pane->sendKeys({"e"});
    keys.push_back(Key::character('e'));
    waitForScreen(
        *s.pane, [](const ShownScreen& sc) { return sc.cursorShown && sc.cursorRow == 4 && sc.cursorCol == 4; },
        "Pay To being edited");
    before = screenAfter(keys, files);
    keys = typed(keys, "X");
    after = screenAfter(keys, files);
    m.typed = measureKey(
        s, term, {"X"}, before, after, [](const ShownScreen& sc) { return sc.cursorRow == 4 && sc.cursorCol == 5; },
        "the typed X", true);
    for (int field = 0; field < 4; ++field) s.pane->sendKeys({"Enter"});
    keys.insert(keys.end(), 4, test::enter);
    waitForScreen(
        *s.pane, [](const ShownScreen& sc) { return !sc.cursorShown && sc.contains("Q)uit"); },
        "the register screen again");

    s.pane->sendKeys({"r"});
    s.answer("Enter File Name to Retrieve:", "FULL.REG");
    keys = typed(keys, "rFULL.REG");
    keys.push_back(test::enter);
    s.waitForRow(3, " 1 PAYEE NUMBER 1 ");
    settledSize(s.log);
    before = screenAfter(keys, files);
    keys.push_back(test::pgDn);
    after = screenAfter(keys, files);
    m.pgDn = measureKey(
        s, term, {"NPage"}, before, after,
        [](const ShownScreen& sc) { return sc.rowText(3).rfind("19 PAYEE NUMBER 19 ", 0) == 0; }, "the second page");
    keys.push_back(test::pgDn);

    // S)ave among 10,000 files: the listing appearing, then the save.
    before = screenAfter(keys, files);
    keys.push_back(Key::character('s'));
    after = screenAfter(keys, files);
    m.fileList = measureKey(
        s, term, {"s"}, before, after, [](const ShownScreen& sc) { return sc.contains("Enter File Name for Save:"); },
        "the file list");
    const auto t0 = Clock::now();
    s.pane->sendText("HOME.REG");
    s.pane->sendKeys({"Enter"});
    s.waitForFile("HOME.REG", 896);
    s.waitForRow(1, "R# Pay To");
    m.save = Clock::now() - t0;
    settledSize(s.log);
    m.quitBytes = fileSize(s.log);
    s.quit();
    m.quitBytes = static_cast<long long>(s.exitBytes.size());
    m.quitFloor = 1 + static_cast<long long>(alternateScreenBytes(term)) + 6;  // the echoed Y, rmcup, cursor shown
    return m;
}

// A figure beside its floor; the goal is on the ratio.
Measure ratioLine(const std::string& name, double value, double floor, const char* unit, const char* format,
                  double goal) {
    const double ratio = floor > 0 ? value / floor : 0;
    return {name,
            fmt(value, format),
            unit,
            "ratio <= " + fmt(goal, "%.2f"),
            floor > 0 && ratio <= goal,
            fmt(floor, format),
            fmt(ratio, "%.2f")};
}

// A bytes figure beside its floor, with a goal on the bytes themselves.
Measure bytesLine(const std::string& name, const KeyBytes& k, long long most) {
    return {name + " (" + std::to_string(k.cells) + " cells change)",
            std::to_string(k.bytes),
            "bytes",
            "<= " + std::to_string(most),
            k.bytes <= most,
            std::to_string(k.floor),
            fmt(static_cast<double>(k.bytes) / static_cast<double>(k.floor), "%.2f")};
}

std::optional<std::string> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace

void addTerminalMeasures(Table& table, const std::string& binary, const std::string& floorBinary, int runs) {
    Session s(binary);
    const long long title = settledSize(s.log);
    const TextScreen titleScreen = screenAfter({}, {});
    const TextScreen registerScreen = screenAfter({Key::character(' ')}, {});
    const std::string paneTerm = "tmux-256color";

    const std::string beforeRegister = readFile(s.log);
    s.pane->sendKeys({"Space"});
    waitForOutput(s.log, title, "Q)uit");
    const long long registerBytes = settledSize(s.log) - title;

    const pid_t pid = s.pid();
    const long long startKb = peakResidentKb(pid);
    const long long ticksBefore = cpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long long idleTicks = cpuTicks(pid) - ticksBefore;

    // Every page, then every command.
    for (const char* k : {"Down", "NPage", "NPage", "NPage", "Down", "Down", "PPage", "PPage", "PPage"})
        s.pane->sendKeys({k});
    waitForScreen(
        *s.pane, [](const ShownScreen& sc) { return sc.rowText(3).substr(0, 2) == " 1"; }, "the first page");
    s.everyCommand();
    const long long peakKb = peakResidentKb(pid);
    std::vector<Clock::duration> startUps{s.startUp};
    std::vector<Clock::duration> quits{s.quit()};

    // The floor program, nano and vim, each run beside the program's own
    // runs. The floor program writes the title screen by its own plain
    // bytes, and leaves the alternate screen on Enter.
    test::ScratchDir floorFiles;
    floorFiles.write("start", floorStartBytes(titleScreen));
    floorFiles.write("quit", "\x1b[?1049l\x1b[?25h");
    Session::Options floorOptions;
    floorOptions.environment = {"DRAFTPEN_FLOOR_START=" + floorFiles.file("start"),
                                "DRAFTPEN_FLOOR_QUIT=" + floorFiles.file("quit")};
    floorOptions.ready = "Strike any key to continue.";
    const std::optional<std::string> nano = findProgram("nano");
    const std::optional<std::string> vim = findProgram("vim");
    Session::Options nanoOptions;
    nanoOptions.ready = "Exit";                       // the help lines come last
    nanoOptions.environment = {"HOME=/nonexistent"};  // no user's settings
    Session::Options vimOptions;
    vimOptions.ready = "VIM - Vi IMproved";
    vimOptions.environment = {"HOME=/nonexistent"};
    // Runs alternate, so a busy machine slows both sides of each pair alike;
    // the ratio is the median of the pairs' ratios.
    std::vector<Clock::duration> floorStartUps, floorQuits, nanoStartUps, nanoQuits, vimStartUps, vimQuits;
    long long nanoKb = 0, vimKb = 0;
    for (int i = 0; i < runs; ++i) {
        if (i > 0) {
            Session again(binary);
            startUps.push_back(again.startUp);
            again.pane->sendKeys({"Space"});
            waitForOutput(again.log, 0, "Q)uit");
            quits.push_back(again.quit());
        }
        Session floor(floorBinary, floorOptions);
        floorStartUps.push_back(floor.startUp);
        floorQuits.push_back(floor.exitOn({"y", "Enter"}));
        if (nano) {
            Session n(*nano, nanoOptions);
            nanoStartUps.push_back(n.startUp);
            nanoKb = std::max(nanoKb, peakResidentKb(n.pid()));
            nanoQuits.push_back(n.exitOn({"C-x"}));
        }
        if (vim) {
            Session v(*vim, vimOptions);
            vimStartUps.push_back(v.startUp);
            vimKb = std::max(vimKb, peakResidentKb(v.pid()));
            vimQuits.push_back(v.exitOn({":", "q", "Enter"}));
        }
    }

    const KeyMeasures tmuxKeys = measureKeys(binary, "tmux-256color");
    const KeyMeasures xtermKeys = measureKeys(binary, "xterm-256color");

    auto ratio = [](double v, double f) { return fmt(f > 0 ? v / f : 0, "%.2f"); };
    table.push_back({"CPU while waiting 5 s for a key", std::to_string(idleTicks), "ticks", "0", idleTicks == 0});
    table.push_back(
        {"bytes: first register screen, " + paneTerm, std::to_string(registerBytes), "bytes", "", true,
         std::to_string(byteFloor(titleScreen, registerScreen, floorTerminal(paneTerm, beforeRegister))),
         ratio(static_cast<double>(registerBytes),
               static_cast<double>(byteFloor(titleScreen, registerScreen, floorTerminal(paneTerm, beforeRegister))))});
    for (const auto& [term, k] : {std::pair{"tmux-256color", &tmuxKeys}, std::pair{"xterm-256color", &xtermKeys}}) {
        const std::string in = std::string(", ") + term;
        table.push_back(ratioLine("bytes: start-up to the title screen" + in, static_cast<double>(k->startBytes),
                                  static_cast<double>(k->startFloor), "bytes", "%.0f", 1.5));
        table.push_back(ratioLine("bytes: Q)uit answered Y" + in, static_cast<double>(k->quitBytes),
                                  static_cast<double>(k->quitFloor), "bytes", "%.0f", 1.5));
        table.push_back(bytesLine("bytes: one Down" + in, k->down, 30));
        table.push_back(bytesLine("bytes: the first character typed after E" + in, k->typed, 14));
        table.push_back(ratioLine(
            "bytes: one PgDn of a full register" + in + " (" + std::to_string(k->pgDn.cells) + " cells change)",
            static_cast<double>(k->pgDn.bytes), static_cast<double>(k->pgDn.floor), "bytes", "%.0f", 1.2));
        table.push_back(ratioLine("bytes: the S)ave file list of 10,000 files" + in,
                                  static_cast<double>(k->fileList.bytes), static_cast<double>(k->fileList.floor),
                                  "bytes", "%.0f", 1.2));
        table.push_back({"S)ave of a full register among 10,000 files" + in, fmt(ms(k->save), "%.1f"), "ms", "", true});
    }
    auto timeLine = [&](const std::string& name, const std::vector<Clock::duration>& mine,
                        const std::vector<Clock::duration>& theirs, double goal) {
        if (theirs.empty()) {  // a missing peer is a miss
            table.push_back({name, "not installed", "", "ratio <= " + fmt(goal, "%.2f"), false});
            return;
        }
        std::vector<double> ratios;
        for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
            ratios.push_back(ms(mine[i]) / ms(theirs[i]));
        const double r = median(ratios);
        table.push_back({name + " (median of " + std::to_string(ratios.size()) + " pairs)",
                         fmt(ms(median(mine)), "%.2f"), "ms", "ratio <= " + fmt(goal, "%.2f"), r <= goal,
                         fmt(ms(median(theirs)), "%.2f"), fmt(r, "%.2f")});
    };
    timeLine("start-up to the first full screen, floor program", startUps, floorStartUps, 1.5);
    timeLine("Q)uit answered Y to process exit, floor program", quits, floorQuits, 1.5);
    timeLine("start-up to the first full screen, nano", startUps, nanoStartUps, 1.0);
    timeLine("Q)uit answered Y to process exit (nano: ^X)", quits, nanoQuits, 1.1);
    timeLine("start-up to the first full screen, vim", startUps, vimStartUps, 1.0);
    timeLine("Q)uit answered Y to process exit (vim: :q)", quits, vimQuits, 1.1);
    auto memoryLine = [&](const std::string& name, long long mine, long long theirs, const char* peer) {
        if (theirs == 0) {
            table.push_back({name + " beside " + peer, "not installed", "", "ratio <= 1.50", false});
            return;
        }
        table.push_back(ratioLine(name + " beside " + peer, static_cast<double>(mine) / 1024.0,
                                  static_cast<double>(theirs) / 1024.0, "MB", "%.2f", 1.5));
    };
    memoryLine("peak resident memory at start-up (VmHWM)", startKb, nanoKb, "nano");
    memoryLine("peak resident memory of a full session (VmHWM)", peakKb, nanoKb, "nano");
    memoryLine("peak resident memory of a full session (VmHWM)", peakKb, vimKb, "vim");
}

}  // namespace draftpen::bench
