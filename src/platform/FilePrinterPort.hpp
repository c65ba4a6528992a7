#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/FileSystem.hpp"
#include "platform/Platform.hpp"

namespace draftpen {

// The printer on the first parallel port: the file LPT1, opened for
// appending on first use and created only when nothing of that name is
// there. A symlink or a named pipe there reaches a printer. Bytes are
// written as they are sent, never blocking, so a failing printer stops the
// output at the byte it refused and a stalled one returns to the caller. The port is closed after each check and listing,
// so a spooler reading a pipe gets each as a job, and a link or file put in
// place of LPT1 during a run is the one printed to.
//
// A pipe a spooler serves (it holds the pipe's lock) gets a ticket beside
// it before each described job: the job is taken once the spooler has
// taken the ticket, and the next job waits for that, so none runs into
// another. A ticket of another program's that is still running holds the
// next job back as a printer that takes nothing does.
class FilePrinterPort : public PrinterPort {
public:
    explicit FilePrinterPort(std::string path = parallelPortName, FileSystem& fs = posixFileSystem())
            : path_(std::move(path)), fs_(fs) {}
    ~FilePrinterPort() override { close(); }
    FilePrinterPort(const FilePrinterPort&) = delete;
    FilePrinterPort& operator=(const FilePrinterPort&) = delete;

    // A failure's error number is the system's.
    Result<std::size_t> send(std::string_view bytes, std::chrono::milliseconds wait) override;
    // Every byte is already with the file: the port is let go.
    Result<void> flush() override;
    Result<void> abandonJob() override {
        dropTicket();
        return flush();
    }
    void describeJob(const JobTicket& ticket) override { next_ = ticket; }
    Result<bool> jobTaken(std::chrono::milliseconds wait) override;
    bool jobSpooled() const override { return spooled_ || awaiting_; }

private:
    Unexpected failed(int err);  // the port closed, its ticket dropped
    bool isPipe();               // the port open, or else its name, is a named pipe
    Result<bool> open();         // false while another program's ticket holds the pipe
    void close();
    bool placeTicket();
    void dropTicket();
    bool ticketStands();  // the ticket placed is still there
    Result<std::size_t> writeSome(std::string_view bytes);
    std::string path_;  // the printer's file name
    FileSystem& fs_;    // the calls it makes
    int fd_ = -1;       // open from the first byte of a job to its flush

    std::optional<JobTicket> next_;  // the job to come, as described
    std::string ticketPath_;         // where its ticket lies, once placed
    struct stat ticket_ {};          // the ticket placed, to know it from a later one
    bool placed_ = false;            // a ticket of this job's lies beside the pipe
    bool awaiting_ = false;          // the job is let go, its ticket not yet taken
    bool spooled_ = false;           // the last job's ticket was taken by the spooler
};

}  // namespace draftpen
