#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.hpp"
#include "platform/JobTicket.hpp"
#include "platform/Key.hpp"
#include "platform/TextScreen.hpp"

namespace draftpen {

// The first parallel port's name, and the file in the current directory
// that stands for it.
inline constexpr char parallelPortName[] = "LPT1";

// The printer on the first parallel port: a byte stream.
class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Hands the printer what it takes of `bytes` now, waiting at most about
    // `wait` while it takes nothing; how many it took, 0 when none, or the
    // printer's failure.
    virtual Result<std::size_t> send(std::string_view bytes, std::chrono::milliseconds wait) = 0;
    // Ends the job: every byte sent is let go.
    virtual Result<void> flush() = 0;
    // Ends a job given up on part way, as flush does, but without its
    // ticket: no spooler takes what reached it for a whole check.
    virtual Result<void> abandonJob() { return flush(); }
    // What the next job is, told before its first byte to a spooler that
    // serves the port; other ports have no use for it.
    virtual void describeJob(const JobTicket&) {}
    // Whether the job ended by the last flush has been taken whole by the
    // one that reads the port, waiting at most about `wait`: a spooler's
    // pipe once the spooler has taken its ticket, any other port at once.
    virtual Result<bool> jobTaken(std::chrono::milliseconds) { return true; }
    // Whether the job ended by the last flush went to a spooler with its
    // ticket, taken or still to be taken: the spooler then tells the
    // journal what became of it.
    virtual bool jobSpooled() const { return false; }
};

// One finished document for a printer that takes pages.
struct PageJob {
    std::string_view pdf;  // the whole PDF; every page the size below
    std::string title;     // the job's name, in code page 437 as the register's texts are
                           // ("Check 1001 CITY WATER DEPT"); the server gets it in UTF-8
    double widthIn = 8.5;  // the page, in inches: the job's media
    double heightIn = 11;
    // Asked while the server is silent; true gives up on the job at once.
    std::function<bool()> giveUp = {};
    // When set, makes the PDF in place of `pdf`, where and just before the
    // job is sent: a printer that draws in a process of its own draws there.
    // Fails when the page cannot be drawn.
    std::function<Result<std::string>()> draw = {};
};

// The job's PDF: `pdf`, or the one `draw` makes now.
inline Result<std::string> drawnPdf(const PageJob& job) { return job.draw ? job.draw() : std::string(job.pdf); }

// What a printer that takes pages said of a job it accepted.
struct PagesAccepted {
    int id = 0;                   // the server's number for the job
    bool printerStopped = false;  // the printer is stopped: the job waits there until it is started
};

// How the program waits on a pipe, a device or a printer that gives or
// takes nothing: one silent for `silence` has failed, and one the user
// gives up on fails at once.
struct DeviceWait {
    // The time now. Without it a read goes by the system's steady clock,
    // and a printer that takes nothing has failed at once (for ports that
    // always take everything, such as a string).
    std::function<std::chrono::milliseconds()> clock;
    // Asked every slice while nothing comes or goes; true gives up.
    std::function<bool()> giveUp;

    static constexpr std::chrono::milliseconds silence{10000};
    static constexpr std::chrono::milliseconds slice{50};
    // A printer given up on still takes the rest of the piece it was
    // sent within this long, so a field is not cut short for nothing.
    static constexpr std::chrono::milliseconds finishTime{200};
};

// The time on the wall clock where the program runs, with its offset from
// UTC, as a record of when something happened is written.
struct LocalTime {
    int year = 1970, month = 1, day = 1;  // the calendar date, month and day from 1
    int hour = 0, minute = 0, second = 0;
    int utcOffsetMinutes = 0;  // east of Greenwich positive: -300 for New York in winter
};

// The system's wall clock in its time zone.
LocalTime systemLocalTime();

// Files of the current directory, names used as typed.
class Disk {
public:
    virtual ~Disk() = default;
    // The whole file; nullopt when there is no such file. Fails when it
    // exists but cannot be read, the name is unusable, or a pipe or device
    // falls silent as `wait` has it.
    virtual Result<std::optional<std::string>> readFile(const std::string& name, const DeviceWait& wait) = 0;
    Result<std::optional<std::string>> readFile(const std::string& name) { return readFile(name, DeviceWait{}); }
    // Creates or replaces the regular file whole; on failure the old file is
    // kept. Anything else of that name (a pipe, a device, a directory) is
    // refused and left as it is.
    virtual Result<void> replaceFile(const std::string& name, std::string_view bytes) = 0;
    // Adds `lines` (whole lines, line ends included) to the end of a regular
    // file in one write, synced before it returns, so that a crash leaves
    // whole lines only and two programs appending never interleave. A file
    // made here begins with `firstLines` in that same write. On failure
    // nothing of `lines` stays in the file.
    virtual Result<void> appendLines(const std::string& name, std::string_view lines, std::string_view firstLines) = 0;
    // Names of the plain files (no directories, no names beginning with ".").
    virtual Result<std::vector<std::string>> listFiles() = 0;

    // The most readFile gives of one file, so that a device, a pipe that
    // never ends or a huge file cannot fill memory: the largest register
    // file any writer makes is about 40 KB (72 records of two 255-character
    // texts), a settings file a few hundred bytes. What lies beyond is read
    // as if the file ended there.
    static constexpr std::size_t readLimit = std::size_t{1} << 20;
};

// The PC the program believes it runs on.
class Platform {
public:
    virtual ~Platform() = default;
    virtual TextScreen& screen() = 0;
    // Shows the screen and blocks until a key arrives.
    virtual Key waitForKey() = 0;
    // Shows the screen and returns a waiting key, if any, without waiting.
    virtual std::optional<Key> pollKey() = 0;
    // Shows the screen now, before output that may keep the program busy.
    virtual void showScreen() = 0;
    virtual void beep() = 0;
    // A steady clock for time-outs: milliseconds since some fixed moment.
    virtual std::chrono::milliseconds now() = 0;
    // The date and time of day, for records of what was printed when.
    virtual LocalTime localTime() = 0;
    virtual PrinterPort& printer() = 0;
    // Sends a document to a printer that takes pages, a CUPS queue or a
    // printer's ipp:// URI, and returns once the server has accepted it, or
    // with the reason in one line.
    virtual Result<PagesAccepted> printPages(const std::string& destination, const PageJob& job) = 0;
    virtual Disk& disk() = 0;
};

// Whether the key waiting now, if any, is ESC, which gives up a wait on the
// printer or on a pipe; any other key waiting is dropped.
inline bool escapeWaiting(Platform& platform) {
    const std::optional<Key> k = platform.pollKey();
    return k && k->code == keycode::Esc;
}

}  // namespace draftpen
