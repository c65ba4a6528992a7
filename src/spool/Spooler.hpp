#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "spool/PrintProcess.hpp"
#include "render/PaperBackend.hpp"
#include "spool/SpoolRequest.hpp"
#include "spool/SpoolJob.hpp"
#include "model/JournalLine.hpp"
#include "platform/CommandIo.hpp"
#include "platform/Platform.hpp"
#include "platform/SpoolSystem.hpp"

namespace draftpen {

// Serves LPT1 in the current directory: one loop waits on the pipe, on the
// signals and on the command at once, so jobs are read as they close while
// an earlier one is drawn (beside the loop) or printed. Jobs queue in order;
// the command runs once at a time. Every job read is either taken by the
// command or kept. A job's ticket is taken as soon as it is read whole,
// which lets the program that wrote it send its next. A check's ticket
// names the journal and the check's line: the spooler adds it there as
// printed once the command took the job, or as refused, with the file the
// job is kept in, when it did not.
class Spooler {
public:
    static constexpr std::chrono::seconds stopGrace{5};  // for a command still running at the stop
    static constexpr std::chrono::seconds drainTime{2};  // for a writer in the middle of a job at the stop

    // Its lines go to `io`'s standard error, or to the request's log; the
    // checks' journals are appended to on `journals`, when given.
    Spooler(SpoolRequest request, SpoolSystem& system, CommandIo& io, Disk* journals = nullptr)
            : request_(std::move(request)), system_(system), io_(io), journals_(journals), process_(system) {}
    ~Spooler();
    Spooler(const Spooler&) = delete;
    Spooler& operator=(const Spooler&) = delete;

    // Until INT, TERM or HUP, or an error of its own; the exit status.
    int run();

private:
    void say(std::string_view text);
    bool openLog();
    void closeLog();
    bool openPort();
    void closePort();
    void readPort();
    void take(std::string_view bytes);
    void stream(SpoolJob& job, std::string why);
    void endOfJob();
    void complete(SpoolJob job);
    void cutShort();
    void startNext();
    void finishDrawing();
    void startCommand(std::string_view input);
    void finishCommand();
    void sayWritersSilence(SpoolClock::time_point now);
    void beginStop();
    void closeToNewWriters();
    void keep(const SpoolJob& job, const std::string& what);
    void lose(const SpoolJob& job, const std::string& what, const std::string& why);
    void journal(const SpoolJob& job, CheckStatus status, const std::string& detail);
    int pollTimeout(SpoolClock::time_point now) const;
    std::string closingLine() const;

    std::tm when();

    SpoolRequest request_;
    SpoolSystem& system_;
    CommandIo& io_;
    Disk* journals_;

    int log_ = -1;  // the log, appended to: one write a line
    bool madePipe_ = false;
    bool reading_ = false;      // a reader jobs come through, opened afresh after each job
    bool readPending_ = false;  // read on without waiting
    bool removed_ = false, replaced_ = false;
    std::string removeError_;

    int jobs_ = 0;
    std::optional<SpoolJob> current_;   // being read
    std::deque<SpoolJob> queue_;        // read whole, waiting for the command
    std::optional<SpoolJob> printing_;  // the command's
    std::string payload_;               // what the command is given, when not the bytes themselves
    bool drawing_ = false;              // the printing job's PDF is being drawn into payload_
    std::string drawError_;             // why it could not be, once drawn
    // Kept here while drawing, so the renderer is let go by this thread once the drawing one has ended.
    std::optional<PaperHold> paperHold_;
    PrintProcess process_;

    bool stopping_ = false;
    SpoolClock::time_point drainUntil_{};
    int lost_ = 0;
    bool failed_ = false;  // an error of the spooler's own
};

}  // namespace draftpen
