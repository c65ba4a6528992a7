#pragma once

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
class FilePrinterPort : public PrinterPort {
public:
    explicit FilePrinterPort(std::string path = "LPT1", FileSystem& fs = posixFileSystem())
            : path_(std::move(path)), fs_(fs) {}
    ~FilePrinterPort() override { close(); }
    FilePrinterPort(const FilePrinterPort&) = delete;
    FilePrinterPort& operator=(const FilePrinterPort&) = delete;

    std::size_t send(std::string_view bytes, std::chrono::milliseconds wait) override;
    // Every byte is already with the file: the port is let go.
    void flush() override { close(); }

private:
    [[noreturn]] void fail(int err);
    bool isPipe();  // the port open, or else its name, is a named pipe
    void open();
    void close();
    std::size_t writeSome(std::string_view bytes);
    std::string path_;  // the printer's file name
    FileSystem& fs_;    // the calls it makes
    int fd_ = -1;       // open from the first byte of a job to its flush
};

}  // namespace draftpen
