#pragma once

// The memory platform whose page jobs go to a real CUPS server, through
// the program's own CUPS client.

#include <chrono>
#include <string>
#include <vector>

#include "platform/CupsPrinter.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen::test {

class CupsPlatform : public MemoryPlatform {
public:
    explicit CupsPlatform(std::chrono::milliseconds timeout = CupsPrinter::defaultTimeout) : timeout_(timeout) {}
    Result<PagesAccepted> printPages(const std::string& destination, const PageJob& job) override {
        Result<std::string> pdf = drawnPdf(job);
        if (!pdf) return fail(pdf.error());
        PageJob drawn = job;
        drawn.pdf = *pdf;
        drawn.draw = {};
        Result<PagesAccepted> accepted = CupsPrinter(destination, timeout_).print(drawn);
        if (!accepted) return accepted;
        ids.push_back(accepted->id);
        lastPdf = std::move(*pdf);
        return accepted;
    }
    std::vector<int> ids;  // the jobs the server accepted, in order
    std::string lastPdf;   // the last one sent

private:
    std::chrono::milliseconds timeout_;
};

}  // namespace draftpen::test
