#pragma once

#include <string>

#include "platform/Platform.hpp"

namespace draftpen {

// The printer on the first parallel port: the file LPT1, opened for
// appending on first use. A symlink or a named pipe there reaches a printer.
class FilePrinterPort : public PrinterPort {
public:
    explicit FilePrinterPort(std::string path = "LPT1") : path_(std::move(path)) {}
    ~FilePrinterPort() override;
    FilePrinterPort(const FilePrinterPort&) = delete;
    FilePrinterPort& operator=(const FilePrinterPort&) = delete;

    void send(std::string_view bytes) override;
    void flush() override;

private:
    void close();
    std::string path_;
    std::string pending_;  // bytes not yet handed to the file
    int fd_ = -1;
};

}  // namespace draftpen
