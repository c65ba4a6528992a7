// The real program in an 80x25 tmux pane: CPU while idle, bytes sent to the
// terminal per key, whole-process times and peak memory. Each bytes figure
// stands beside the fewest bytes that change the same cells, and each time
// beside a floor program that writes the same bytes to the same kind of
// pane (and nano, where it is installed), measured in the same run.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ByteFloor.hpp"
#include "EmulatedScreen.hpp"
#include "Table.hpp"
#include "app/CommandLoop.hpp"
#include "program/Program.hpp"
#include "app/saveRegister.hpp"
#include "model/PrinterLayout.hpp"
#include "platform/Cp437.hpp"
#include "support/CupsScheduler.hpp"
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

// A figure of a process's /proc status, such as "VmHWM" (kB).
long long statusKb(pid_t pid, const std::string& field) {
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
    throw std::runtime_error("no " + field + " for the program");
}

// Peak resident memory (VmHWM), and resident memory now (VmRSS).
long long peakResidentKb(pid_t pid) { return statusKb(pid, "VmHWM"); }
long long residentKb(pid_t pid) { return statusKb(pid, "VmRSS"); }

bool alive(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z';
}

using Files = std::vector<std::pair<std::string, std::string>>;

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
    t.cursorKnown = true;  // the emulator knows where a hidden cursor is
    return t;
}

// What a terminal shows after these bytes, by libvterm: the floors start
// from what the pane received, never from the program's own screens.
TextScreen emulated(std::string_view bytes) {
    EmulatedScreen screen;
    screen.feed(bytes);
    return screen.shown();
}

// Entering or leaving the alternate screen: ESC [ ? 1049 h or l.
constexpr long long alternateScreenBytes = 8;

// The least bytes that show the screen these bytes left, from a fresh
// pane: the alternate screen entered, every cell written into it (its
// colours are not the screen's), the cursor hidden or shaped.
long long startFloor(const std::string& sent, const std::string& term) {
    FloorTerminal t = floorTerminal(term, "");
    t.screenUnknown = true;
    return byteFloor(emulated(""), emulated(sent), t) + alternateScreenBytes;
}

// Whether the last of `on` in the bytes comes after the last of `off`.
bool lastSet(const std::string& bytes, std::string_view on, std::string_view off) {
    const auto a = bytes.rfind(on), b = bytes.rfind(off);
    return a != std::string::npos && (b == std::string::npos || a > b);
}

// The least bytes of Q)uit answered Y, from what the pane received before
// the answer: the echoed Y, the alternate screen left, and the resets of
// what the bytes changed and leaving leaves changed: a hidden cursor shown
// (ESC [ ? 25 h), a shape set back (ESC [ SP q), the cursor keys
// (ESC [ ? 1 l) and the keypad (ESC >) in normal mode.
long long quitFloor(const std::string& sent) {
    EmulatedScreen screen;
    screen.feed(sent);
    long long floor = 1 + alternateScreenBytes;
    if (!screen.cursorShown()) floor += 6;
    if (screen.cursorShapeChanged()) floor += 4;
    if (lastSet(sent, "\x1b[?1h", "\x1b[?1l")) floor += 5;
    if (lastSet(sent, "\x1b=", "\x1b>")) floor += 2;
    return floor;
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
        waitForFile(printerLayoutFileName, 128);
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

// A program on a pseudo-terminal of its own, 80x25, with nothing between
// it and the bench: the times are the program's, not a terminal
// emulator's as well. Its output is read as it comes, so it never waits on
// a full terminal.
class PtyRun {
public:
    PtyRun(const std::string& binary, const std::string& term, const std::vector<std::string>& environment,
           const std::string& directory, const std::string& ready) {
        winsize size{};
        size.ws_row = TextScreen::rows;
        size.ws_col = TextScreen::cols;
        const auto t0 = Clock::now();
        pid_ = ::forkpty(&fd_, nullptr, nullptr, &size);
        if (pid_ < 0) throw std::runtime_error("cannot open a pseudo-terminal");
        if (pid_ == 0) {
            if (::chdir(directory.c_str()) != 0) ::_exit(126);
            ::setenv("TERM", term.c_str(), 1);
            for (const std::string& e : environment) {
                const auto eq = e.find('=');
                ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
            ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        startUp = waitFor(ready) - t0;
    }
    ~PtyRun() {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        ::close(fd_);
    }
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    pid_t pid() const { return pid_; }

    // The moment the output since the last wait holds `text`.
    Clock::time_point waitFor(const std::string& text) {
        const auto deadline = Clock::now() + limit;
        while (output_.find(text, seen_) == std::string::npos) {
            if (!readSome(deadline)) throw std::runtime_error("the program never wrote \"" + text + "\"");
        }
        const auto at = Clock::now();
        seen_ = output_.find(text, seen_) + text.size();
        return at;
    }
    void send(std::string_view bytes) {
        if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot type into the pseudo-terminal");
    }
    // From these bytes typed to the process gone.
    Clock::duration exitOn(std::string_view bytes) {
        const auto t0 = Clock::now();
        send(bytes);
        const auto deadline = t0 + limit;
        while (readSome(deadline)) {
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ended_ = true;
        return Clock::now() - t0;
    }

    Clock::duration startUp{};

private:
    // Reads what has come, waiting for it; false once the terminal's other
    // side is closed (the program ended) or the deadline passed.
    bool readSome(Clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[65536];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    bool ended_ = false;
    std::string output_;
    std::size_t seen_ = 0;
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

// A key sent once the output has settled, and the bytes that came once the
// pane shows what `ready` waits for; the floor is of the change those bytes
// made on an emulated terminal fed everything the pane received.
template <class Ready>
KeyBytes measureKey(Session& s, const std::string& term, const std::vector<std::string>& keys, Ready ready,
                    const char* what, bool literal = false) {
    settledSize(s.log);
    const std::string sent = readFile(s.log);
    const auto from = static_cast<long long>(sent.size());
    if (literal)
        s.pane->sendText(keys.front());
    else
        s.pane->sendKeys(keys);
    waitForScreen(*s.pane, ready, what);
    settledSize(s.log);
    const std::string all = readFile(s.log);
    const TextScreen before = emulated(sent), after = emulated(all);
    return {static_cast<long long>(all.size()) - from, byteFloor(before, after, floorTerminal(term, sent)),
            changedCells(before, after)};
}

struct KeyMeasures {
    KeyBytes down, typed, pgDn, fileList;
    long long startBytes = 0, startFloor = 0, quitBytes = 0, quitFloor = 0;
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
    m.startFloor = startFloor(readFile(s.log), term);
    s.pane->sendKeys({"Space"});
    waitForOutput(s.log, 0, "Q)uit");
    settledSize(s.log);

    m.down = measureKey(
        s, term, {"Down"}, [](const ShownScreen& sc) { return sc.at(4, 1).bg == 7; }, "record 2 highlighted");

    // The first character after E, in Pay To, as a user types it.
    s.pane->sendKeys({"e"});
    waitForScreen(
        *s.pane, [](const ShownScreen& sc) { return sc.cursorShown && sc.cursorRow == 4 && sc.cursorCol == 4; },
        "Pay To being edited");
    m.typed = measureKey(
        s, term, {"X"}, [](const ShownScreen& sc) { return sc.cursorRow == 4 && sc.cursorCol == 5; }, "the typed X",
        true);
    for (int field = 0; field < 4; ++field) s.pane->sendKeys({"Enter"});
    waitForScreen(
        *s.pane, [](const ShownScreen& sc) { return !sc.cursorShown && sc.contains("Q)uit"); },
        "the register screen again");

    s.pane->sendKeys({"r"});
    s.answer("Enter File Name to Retrieve:", "FULL.REG");
    s.waitForRow(3, " 1 PAYEE NUMBER 1 ");
    m.pgDn = measureKey(
        s, term, {"NPage"}, [](const ShownScreen& sc) { return sc.rowText(3).rfind("19 PAYEE NUMBER 19 ", 0) == 0; },
        "the second page");

    // S)ave among 10,000 files: the listing appearing.
    m.fileList = measureKey(
        s, term, {"s"}, [](const ShownScreen& sc) { return sc.contains("Enter File Name for Save:"); },
        "the file list");
    s.pane->sendText("HOME.REG");
    s.pane->sendKeys({"Enter"});
    s.waitForFile("HOME.REG", 896);
    s.waitForRow(1, "R# Pay To");
    s.pane->sendKeys({"q"});
    waitForScreen(
        *s.pane, [](const ShownScreen& sc) { return sc.contains("Are you ready to QUIT?"); }, "the question");
    settledSize(s.log);
    m.quitFloor = quitFloor(readFile(s.log));
    s.exitOn({"y", "Enter"});
    m.quitBytes = static_cast<long long>(s.exitBytes.size());
    return m;
}

// A folder of `count` register files besides FULL.REG, as a user's may be.
Files folderOf(int count) {
    Files files{{"FULL.REG", fullRegisterFile()}};
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.REG", i);
        files.push_back({name, "x"});
    }
    return files;
}

// S)ave of a full register, from the name's Enter to the register screen
// again, in a folder of `count` other files: the median of `saves`.
Clock::duration saveTime(const std::string& binary, const Files& files, int saves) {
    Session::Options o;
    o.files = files;
    Session s(binary, o);
    s.pane->sendKeys({"Space"});
    waitForOutput(s.log, 0, "Q)uit");
    s.pane->sendKeys({"r"});
    s.answer("Enter File Name to Retrieve:", "FULL.REG");
    s.waitForRow(3, " 1 PAYEE NUMBER 1 ");
    std::vector<Clock::duration> took;
    for (int i = 0; i < saves; ++i) {
        s.pane->sendKeys({"s"});
        waitForScreen(
            *s.pane, [](const ShownScreen& sc) { return sc.contains("Enter File Name for Save:"); }, "the question");
        settledSize(s.log);
        const std::string name = "HOME" + std::to_string(i) + ".REG";
        s.pane->sendText(name);
        const auto t0 = Clock::now();
        s.pane->sendKeys({"Enter"});
        s.waitForFile(name, 896);
        s.waitForRow(1, "R# Pay To");
        took.push_back(Clock::now() - t0);
    }
    s.quit();
    return median(took);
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

// A peer's memory in a session like a user's: a few lines typed, a search,
// a line cut and put back, the file written out; its resident memory once
// written, and its peak.
struct PeerMemory {
    long long peakKb = 0, afterWriteKb = 0;
};

PeerMemory nanoSession(const std::string& nano) {
    Session::Options o;
    o.ready = "Exit";
    o.environment = {"HOME=/nonexistent"};
    Session n(nano, o);
    for (const char* line : {"CITY WATER DEPT  ACCT 2231  40.25", "GAS COMPANY  ACCT 7  12.50"}) {
        n.pane->sendText(line);
        n.pane->sendKeys({"Enter"});
    }
    n.pane->sendKeys({"C-w"});
    n.answer("Search", "WATER");
    n.pane->sendKeys({"C-k"});
    n.pane->sendKeys({"C-u"});
    n.pane->sendKeys({"C-o"});
    n.answer("File Name to Write", "NOTES.TXT");
    waitForScreen(
        *n.pane, [](const ShownScreen& sc) { return sc.contains("Wrote"); }, "nano's file written");
    PeerMemory m;
    m.afterWriteKb = residentKb(n.pid());
    m.peakKb = peakResidentKb(n.pid());
    n.exitOn({"C-x"});
    return m;
}

PeerMemory vimSession(const std::string& vim) {
    Session::Options o;
    o.ready = "VIM - Vi IMproved";
    o.environment = {"HOME=/nonexistent"};
    Session v(vim, o);
    v.pane->sendKeys({"i"});
    for (const char* line : {"CITY WATER DEPT  ACCT 2231  40.25", "GAS COMPANY  ACCT 7  12.50"}) {
        v.pane->sendText(line);
        v.pane->sendKeys({"Enter"});
    }
    v.pane->sendKeys({"Escape"});
    v.pane->sendText("/WATER");
    v.pane->sendKeys({"Enter"});
    v.pane->sendText("ddP:w NOTES.TXT");
    v.pane->sendKeys({"Enter"});
    waitForScreen(
        *v.pane, [](const ShownScreen& sc) { return sc.contains("written"); }, "vim's file written");
    PeerMemory m;
    m.afterWriteKb = residentKb(v.pid());
    m.peakKb = peakResidentKb(v.pid());
    v.exitOn({":", "q", "Enter"});
    return m;
}

}  // namespace

void addTerminalMeasures(Table& table, const std::string& binary, const std::string& floorBinary, int runs) {
    Session s(binary);
    const long long title = settledSize(s.log);
    const std::string paneTerm = "tmux-256color";

    const std::string beforeRegister = readFile(s.log);
    s.pane->sendKeys({"Space"});
    waitForOutput(s.log, title, "Q)uit");
    const long long registerBytes = settledSize(s.log) - title;
    const long long registerFloor =
        byteFloor(emulated(beforeRegister), emulated(readFile(s.log)), floorTerminal(paneTerm, beforeRegister));

    const pid_t pid = s.pid();
    const long long ticksBefore = cpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long long idleTicks = cpuTicks(pid) - ticksBefore;

    // Every page, then every command.
    for (const char* k : {"Down", "NPage", "NPage", "NPage", "Down", "Down", "PPage", "PPage", "PPage"})
        s.pane->sendKeys({k});
    waitForScreen(
        *s.pane, [](const ShownScreen& sc) { return sc.rowText(3).substr(0, 2) == " 1"; }, "the first page");
    s.everyCommand();
    const long long sessionKb = peakResidentKb(pid);
    s.quit();

    // The floor program, nano and vim, each run beside the program's own
    // runs, on both terminal types. The floor program writes the title
    // screen by its own plain bytes, and leaves the alternate screen on
    // Enter.
    test::ScratchDir floorFiles;
    floorFiles.write("start", floorStartBytes(emulated(beforeRegister)));
    floorFiles.write("quit", "\x1b[?1049l\x1b[?25h");
    const std::optional<std::string> nano = findProgram("nano");
    const std::optional<std::string> vim = findProgram("vim");
    struct Peer {
        std::string name;
        std::optional<std::string> binary;
        std::vector<std::string> environment;
        std::string ready;
        std::string quitKeys;
        std::map<std::string, std::vector<Clock::duration>> startUps, quits;
        long long startKb = 0;
    };
    std::vector<Peer> peers(4);
    peers[0] = {"DRAFTPEN", binary, {}, "Strike any key to continue.", "y\r", {}, {}, 0};
    peers[1] = {"floor program",
                floorBinary,
                {"DRAFTPEN_FLOOR_START=" + floorFiles.file("start"), "DRAFTPEN_FLOOR_QUIT=" + floorFiles.file("quit")},
                "Strike any key to continue.",
                "y\r",
                {},
                {},
                0};
    // No user's settings; nano's help lines come last.
    peers[2] = {"nano", nano, {"HOME=/nonexistent"}, "Exit", "\x18", {}, {}, 0};
    peers[3] = {"vim", vim, {"HOME=/nonexistent"}, "VIM - Vi IMproved", ":q\r", {}, {}, 0};
    const std::vector<std::string> terms{"xterm-256color", "tmux-256color"};
    test::ScratchDir runIn;
    // Each round runs every program once on each terminal type, starting one
    // further along each time, so that neither order nor a busy moment
    // favours any of them; the ratio is the median of the rounds' ratios.
    for (int round = 0; round < runs; ++round) {
        for (std::size_t turn = 0; turn < peers.size(); ++turn) {
            Peer& p = peers[(turn + static_cast<std::size_t>(round)) % peers.size()];
            if (!p.binary) continue;
            for (const std::string& term : terms) {
                PtyRun run(*p.binary, term, p.environment, runIn.path(), p.ready);
                p.startUps[term].push_back(run.startUp);
                if (&p == &peers[0]) {
                    run.send(" ");
                    run.waitFor("Q)uit");
                    p.startKb = std::max(p.startKb, peakResidentKb(run.pid()));
                    run.send("q");
                    run.waitFor("Are you ready to QUIT?");
                } else {
                    p.startKb = std::max(p.startKb, peakResidentKb(run.pid()));
                }
                p.quits[term].push_back(run.exitOn(p.quitKeys));
            }
        }
    }

    const KeyMeasures tmuxKeys = measureKeys(binary, "tmux-256color");
    const KeyMeasures xtermKeys = measureKeys(binary, "xterm-256color");

    table.push_back({"CPU while waiting 5 s for a key", std::to_string(idleTicks), "ticks", "0", idleTicks == 0});
    table.push_back(ratioLine("bytes: first register screen, " + paneTerm, static_cast<double>(registerBytes),
                              static_cast<double>(registerFloor), "bytes", "%.0f", 1.5));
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
    }

    // S)ave among 100,000 files beside S)ave in an empty folder, in turns.
    {
        const Files empty = folderOf(0), full = folderOf(100000);
        std::vector<double> ratios;
        std::vector<Clock::duration> inEmpty, inFull;
        for (int i = 0; i < 3; ++i) {
            inEmpty.push_back(saveTime(binary, empty, 5));
            inFull.push_back(saveTime(binary, full, 5));
            ratios.push_back(ms(inFull.back()) / ms(inEmpty.back()));
        }
        const double r = median(ratios);
        table.push_back({"S)ave of a full register among 100,000 files (empty folder beside, median of 3 x 5)",
                         fmt(ms(median(inFull)), "%.2f"), "ms", "ratio <= 2.00", r <= 2.0,
                         fmt(ms(median(inEmpty)), "%.2f"), fmt(r, "%.2f")});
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
        table.push_back({name + " (median of " + std::to_string(ratios.size()) + " rounds)",
                         fmt(ms(median(mine)), "%.2f"), "ms", "ratio <= " + fmt(goal, "%.2f"), r <= goal,
                         fmt(ms(median(theirs)), "%.2f"), fmt(r, "%.2f")});
    };
    const Peer& mine = peers[0];
    for (const std::string& term : terms) {
        auto theirs = [&](const std::map<std::string, std::vector<Clock::duration>>& of) {
            const auto it = of.find(term);
            return it == of.end() ? std::vector<Clock::duration>{} : it->second;
        };
        const std::string on = ", " + term + ", pty";
        timeLine("start-up to the first full screen beside the floor program" + on, mine.startUps.at(term),
                 theirs(peers[1].startUps), 1.5);
        timeLine("Q)uit answered Y to process exit beside the floor program" + on, mine.quits.at(term),
                 theirs(peers[1].quits), 1.5);
        timeLine("start-up to the first full screen beside nano" + on, mine.startUps.at(term),
                 theirs(peers[2].startUps), 0.9);
        timeLine("Q)uit answered Y to process exit beside nano's ^X" + on, mine.quits.at(term), theirs(peers[2].quits),
                 1.0);
        timeLine("start-up to the first full screen beside vim" + on, mine.startUps.at(term), theirs(peers[3].startUps),
                 1.0);
        timeLine("Q)uit answered Y to process exit beside vim's :q" + on, mine.quits.at(term), theirs(peers[3].quits),
                 1.1);
    }
    auto memoryLine = [&](const std::string& name, long long kb, long long theirs, const char* peer, double goal) {
        if (theirs == 0) {
            table.push_back({name + " beside " + peer, "not installed", "", "ratio <= " + fmt(goal, "%.2f"), false});
            return;
        }
        table.push_back(ratioLine(name + " beside " + peer, static_cast<double>(kb) / 1024.0,
                                  static_cast<double>(theirs) / 1024.0, "MB", "%.2f", goal));
    };
    memoryLine("peak resident memory at the first screen (VmHWM; DRAFTPEN's register)", mine.startKb, peers[2].startKb,
               "nano's", 1.2);
    memoryLine("peak resident memory at the first screen (VmHWM; DRAFTPEN's register)", mine.startKb, peers[3].startKb,
               "vim's", 1.2);
    const PeerMemory nanoWork = nano ? nanoSession(*nano) : PeerMemory{};
    const PeerMemory vimWork = vim ? vimSession(*vim) : PeerMemory{};
    memoryLine("peak resident memory of a session (VmHWM; every command, nano: type, search, cut, write)", sessionKb,
               nanoWork.peakKb, "nano's", 1.5);
    memoryLine("peak resident memory of a session (VmHWM; every command, vim: type, search, cut, write)", sessionKb,
               vimWork.peakKb, "vim's", 1.5);
}

void addPrintJobMeasures(Table& table, const std::string& binary, int runs) {
    const std::string name = "P to the check's job accepted by a CUPS queue, beside lp of the same PDF";
    if (const std::string missing = test::CupsScheduler::missingPrerequisite(); !missing.empty()) {
        table.push_back({name + " (" + missing + ")", "none", "", "measured", false});
        return;
    }
    test::CupsScheduler cups;
    cups.addQueue("Office");
    Session::Options o;
    o.environment = {"CUPS_SERVER=" + cups.socket()};
    o.files = {{"draftpen.toml", "printer = \"Office\"\ncpi = 17\n"}};
    Session s(binary, o);
    s.pane->sendKeys({"Space"});
    waitForOutput(s.log, 0, "Q)uit");
    s.pane->sendKeys({"e"});
    s.field(3, 4, "CITY WATER DEPT");
    s.field(3, 34, "ACCT 2231");
    s.field(3, 55, "");
    s.field(3, 64, "1234.50");
    s.waitForRow(3, " 1 CITY WATER DEPT");
    const long long beforeKb = residentKb(s.pid());
    // lp in the same kind of pane, started by one tmux command as P is
    // typed by one, its end seen in the pane's output as the register's is.
    test::ScratchDir dir;
    const std::string lp = dir.file("lp.sh");
    Session::Options lpOptions;
    lpOptions.environment = {"CUPS_SERVER=" + cups.socket()};
    lpOptions.ready = "request id is";
    int jobs = 0;
    long long afterOneKb = 0;
    std::vector<double> ours, theirs, ratios;
    for (int i = 0; i < runs; ++i) {
        s.pane->sendKeys({"c"});
        s.answer("Enter Starting Record Number to Print:", "");
        s.answer("Enter Ending Record Number to Print:", "");
        s.answer("Enter Date to be Printed on Checks:", "03/15/90");
        s.answer("Enter Starting Check Number:", std::to_string(1001 + i));
        s.answer("Print Stubs ? (Y/N):", "Y");
        s.answer("Print Running Balances on Stubs? (Y/N):", "Y");
        waitForScreen(
            *s.pane, [](const ShownScreen& sc) { return sc.contains("Press 'P' to PRINT."); }, "the check");
        const long long from = settledSize(s.log);
        const auto t0 = Clock::now();
        s.pane->sendKeys({"p"});
        ours.push_back(ms(waitForOutput(s.log, from, "Q)uit") - t0));
        s.waitForRow(1, "R# Pay To");
        const std::optional<test::CapturedJob> job = cups.waitForJob(++jobs);
        if (!job) {
            table.push_back({name + " (the job never came: " + cups.log() + ")", "none", "", "measured", false});
            return;
        }
        if (i == 0) {
            afterOneKb = residentKb(s.pid());
            dir.write("check.pdf", job->document);
            dir.write("lp.sh", "#!/bin/sh\nexec lp -d Office -o media=na_letter_8.5x11in -o print-scaling=none '" +
                                   dir.file("check.pdf") + "'\n");
            ::chmod(lp.c_str(), 0755);
        }
        {
            Session l(lp, lpOptions);
            theirs.push_back(ms(l.startUp));
        }
        if (!cups.waitForJob(++jobs)) {
            table.push_back({name + " (lp's job never came: " + cups.log() + ")", "none", "", "measured", false});
            return;
        }
        ratios.push_back(ours.back() / theirs.back());
    }
    const long long afterAllKb = residentKb(s.pid());
    s.quit();
    const double r = median(ratios);
    table.push_back({name + " (median of " + std::to_string(runs) + " rounds)", fmt(median(ours), "%.2f"), "ms",
                     "ratio <= 1.00", r <= 1.0, fmt(median(theirs), "%.2f"), fmt(r, "%.2f")});
    table.push_back(ratioLine("resident memory after a CUPS check (VmRSS) beside before it",
                              static_cast<double>(afterOneKb) / 1024.0, static_cast<double>(beforeKb) / 1024.0, "MB",
                              "%.2f", 1.2));
    table.push_back(ratioLine("resident memory after " + std::to_string(runs) + " CUPS checks beside after the first",
                              static_cast<double>(afterAllKb) / 1024.0, static_cast<double>(afterOneKb) / 1024.0, "MB",
                              "%.2f", 1.2));
    const std::optional<std::string> nano = findProgram("nano");
    const long long nanoKb = nano ? nanoSession(*nano).afterWriteKb : 0;
    if (nanoKb == 0)
        table.push_back({"resident memory after a CUPS check beside nano's after a write", "not installed", "",
                         "ratio <= 1.20", false});
    else
        table.push_back(ratioLine("resident memory after a CUPS check (VmRSS) beside nano's after a file written",
                                  static_cast<double>(afterOneKb) / 1024.0, static_cast<double>(nanoKb) / 1024.0, "MB",
                                  "%.2f", 1.2));
}

}  // namespace draftpen::bench
