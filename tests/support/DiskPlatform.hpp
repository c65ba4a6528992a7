#pragma once

// The memory platform on the real disk of a directory, its printer the file
// (or the spooler's pipe) LPT1 there, every call through `fs`.

#include <string>

#include "platform/FilePrinterPort.hpp"
#include "platform/PosixDisk.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen::test {

class DiskPlatform : public MemoryPlatform {
public:
    DiskPlatform(const std::string& dir, FileSystem& fs) : disk_(dir, fs), port_(dir + "/LPT1", fs) {}
    Disk& disk() override { return disk_; }
    PrinterPort& printer() override { return port_; }

private:
    PosixDisk disk_;
    FilePrinterPort port_;
};

}  // namespace draftpen::test
