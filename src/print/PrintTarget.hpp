#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/PrintHead.hpp"
#include "model/PrinterBytes.hpp"
#include "platform/Platform.hpp"
#include "program/Program.hpp"
#include "settings/ProgramSettings.hpp"

namespace draftpen {

// The user gave up on output that the printer was not taking.
class PrintingStopped : public PlatformError {
public:
    PrintingStopped() : PlatformError("printing stopped while the printer took nothing", "given up with ESC") {}
};

// What became of a job its target has ended.
struct JobEnd {
    int serverJob = 0;     // the print server's number for the job; 0 when it gave none
    std::string heldBy;    // the stopped printer that holds the job until it is started; empty when none
    bool spooled = false;  // a spooler took the job with its ticket, and journals the check itself
    // A target that gathers jobs into one document: the job waits in it for
    // the rest of its document, and nothing of it is printed yet.
    bool kept = false;
    // The document that went with this job, the jobs kept before it on it
    // too ("Checks 1001-1003"); empty for a job that went alone.
    std::string document;

    // What row 24 says of a job a stopped printer holds ("Check 1001 waits
    // in Office, which is stopped"; "Checks 1001-1003 wait in ..." for
    // several), or nothing.
    std::optional<std::string> heldLine(std::string_view what, bool several = false) const;
    // What the journal's status says beside "printed": "job 42", or nothing
    // when the server gave no number.
    std::string jobDetail() const;
};

// Where checks and listings go, made once for the run from its settings.
// It owns the print head, the job being built, the sending and what ends a
// job. A check or a listing is one job: beginJob, send as often as there
// are pieces, endJob; a failure throws PlatformError (PrintingStopped when
// the user gave up), and the next beginJob starts afresh.
//
// A destination is one subclass and one line in makePrintTarget
// (print/makePrintTarget.cpp); its
// beginJob calls startNextJob, and what it sends moves head_. A target may
// gather several jobs into one document (forms on one sheet), its endJob
// keeping each job until the document is full.
class PrintTarget {
public:
    explicit PrintTarget(PaperFeed feed) : feed_(feed) {}
    virtual ~PrintTarget() = default;
    PrintTarget(const PrintTarget&) = delete;
    PrintTarget& operator=(const PrintTarget&) = delete;

    // The printer as the settings and the journal name it: LPT1, or a queue such as "Office".
    virtual const std::string& name() const = 0;
    // Where the next byte lands, following every byte the printer took.
    const PrintHead& head() const { return head_; }

    // Begins a check or a listing, which `ticket` describes. A printer
    // that takes pages starts each on a fresh sheet, the head at line 1,
    // column 1; on continuous forms the head stays where the last job left it.
    virtual void beginJob(const JobTicket& ticket) = 0;
    // Sends a piece of the job. Throws PlatformError, and PrintingStopped
    // when the user gave up while the printer took nothing; the job then
    // holds what the printer took, and endJob ends it as far as it went.
    virtual void send(const PrinterBytes& out) = 0;
    // Ends the job: it is let go to the printer, which has taken or
    // accepted it when this returns. Throws PlatformError.
    virtual JobEnd endJob() = 0;

    // Whether a job may reach a spooler, which then journals the check by
    // the ticket beginJob was given (its journal and entry filled in).
    virtual bool mayBeSpooled() const { return false; }
    // After a job that failed: whether part of it reached the form while no
    // spooler holds it, so that the form is spoiled.
    virtual bool formSpoiled() const { return false; }

    // Check forms on one sheet, for a target that gathers them: the forms
    // of a sheet, the one the next check goes on (from 1), and the sheet's
    // first free form as a check run begins.
    virtual int formsPerSheet() const { return 1; }
    virtual int nextForm() const { return 1; }
    virtual void startAtForm(int) {}
    // Sends the document the target keeps jobs for, as it is, if any: at
    // the end of a check run. Throws PlatformError.
    virtual std::optional<JobEnd> endKept() { return std::nullopt; }
    // The name of the document being gathered, or of the last one when it
    // failed ("Checks 1001-1002"); empty for a target that gathers nothing.
    virtual std::string documentName() const { return {}; }

protected:
    // The head where the job about to begin starts.
    void startNextJob() { head_ = headForNextCheck(head_, feed_); }
    PrintHead head_;  // followed for the whole run

private:
    PaperFeed feed_;  // continuous forms carry the head from one job to the next
};

}  // namespace draftpen
