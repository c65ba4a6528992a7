#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Platform.hpp"
#include "platform/PosixDisk.hpp"
#include "support/MemoryDisk.hpp"

namespace draftpen::test {

// Thrown when a test's key script runs out: the test fails at once instead
// of waiting for a key that never comes.
class ScriptExhausted : public std::logic_error {
public:
    ScriptExhausted() : std::logic_error("the test's key script ran out of keys") {}
};

// A scratch directory, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, std::string_view bytes) const;
    std::optional<std::string> read(const std::string& name) const;

private:
    std::string path_;
};

// The printer as a byte sink; it can be told to fail after some bytes, or
// to stop taking them, which lets the fake clock run on through each wait.
class CapturedPrinter : public PrinterPort {
public:
    explicit CapturedPrinter(std::chrono::milliseconds& clock) : clock_(clock) {}
    Result<std::size_t> send(std::string_view bytes, std::chrono::milliseconds wait) override;
    Result<void> flush() override;
    void describeJob(const JobTicket& ticket) override { described.push_back(ticket); }
    Result<bool> jobTaken(std::chrono::milliseconds wait) override;
    std::string bytes;                                    // everything the printer took
    std::vector<JobTicket> described;                     // each job as it was described, in order
    std::optional<std::chrono::milliseconds> takesJobAt;  // a spooler takes a job let go only once the clock is here
    int flushes = 0;
    bool open = false;                                   // a job begun and not yet let go, as a port's open file
    std::optional<std::size_t> failAfter;                // fail once this many bytes are in
    std::optional<std::size_t> stallAfter;               // take nothing once this many bytes are in
    std::optional<std::chrono::milliseconds> stallEnds;  // the clock at which it takes bytes again
    std::chrono::milliseconds waited{0};                 // time spent waiting on a stalled printer

private:
    std::chrono::milliseconds& clock_;
};

class MemoryPlatform : public Platform {
public:
    TextScreen& screen() override { return screen_; }
    Key waitForKey() override;
    std::optional<Key> pollKey() override;
    void showScreen() override { lastShown = screen_; }
    void beep() override { ++beeps; }
    std::chrono::milliseconds now() override { return clock; }
    LocalTime localTime() override { return wallClock; }
    PrinterPort& printer() override { return printer_; }
    Result<PagesAccepted> printPages(const std::string& destination, const PageJob& job) override;
    Disk& disk() override { return disk_; }

    // Script: keys in order; pause() makes one non-waiting read find nothing.
    MemoryPlatform& key(const Key& k);
    MemoryPlatform& keys(const std::vector<Key>& ks);
    MemoryPlatform& type(std::string_view text);  // one key per byte
    MemoryPlatform& line(std::string_view text);  // the text and Enter
    MemoryPlatform& pause();
    // The keys after this were typed once the program waited for a key: a
    // non-waiting read finds none of them until a waiting read comes.
    MemoryPlatform& settled();
    bool scriptDone() const { return script_.empty(); }

    int beeps = 0;
    std::chrono::milliseconds clock{0};   // runs only when a test or a stalled printer moves it
    std::optional<TextScreen> lastShown;  // the screen at the last showScreen()
    // The wall clock, standing still unless a test sets it: 2025-03-15 09:30:00 in New York.
    LocalTime wallClock{2025, 3, 15, 9, 30, 0, -240};
    CapturedPrinter& capturedPrinter() { return printer_; }
    // The jobs a printer that takes pages accepted, in order.
    struct SentJob {
        std::string destination, pdf, title;
        double widthIn = 0, heightIn = 0;
    };
    std::vector<SentJob> pageJobs;
    std::optional<std::string> refuseJobs;  // jobs past the first acceptFirst are refused with this reason
    std::size_t acceptFirst = 0;
    bool printerStopped = false;  // the jobs accepted wait in a stopped printer
    // The files the program finds on its disk.
    MemoryDisk& memoryDisk() { return disk_; }

private:
    TextScreen screen_;
    struct Entry {
        std::optional<Key> key;  // nothing: a pause
        bool settled = false;    // a settled() mark
    };
    std::deque<Entry> script_;
    CapturedPrinter printer_{clock};
    MemoryDisk disk_{clock};
};

// The memory platform on the real disk, in a scratch directory: for runs
// that must do with names and files just what the program does.
class RealDiskPlatform : public MemoryPlatform {
public:
    Disk& disk() override { return realDisk_; }
    const ScratchDir& dir() const { return scratch_; }

private:
    ScratchDir scratch_;
    PosixDisk realDisk_{scratch_.path()};
};

// Named keys for scripts.
inline const Key up = Key::extended(72), down = Key::extended(80), left = Key::extended(75), right = Key::extended(77),
                 pgUp = Key::extended(73), pgDn = Key::extended(81), home = Key::extended(71), end = Key::extended(79),
                 ins = Key::extended(82), del = Key::extended(83), f1 = Key::extended(59), f10 = Key::extended(68),
                 enter = Key::character(13), esc = Key::character(27), backspace = Key::character(8),
                 tab = Key::character(9);

// The text of columns from..to of a row.
std::string cells(const TextScreen& s, int row, int from, int to);
// True when every cell from..to of a row has these colours.
bool colored(const TextScreen& s, int row, int from, int to, int fg, int bg);

}  // namespace draftpen::test
