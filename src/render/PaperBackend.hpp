#pragma once

// The page renderer (cairo) and the CUPS client (libcups) as the commands
// reach them: one table of entries, held while a PaperHold lasts. The
// program opens them as a module on first use, so that neither is loaded
// to show a register screen; the tests and benchmarks link them in. Only
// plain values cross the table, and never an exception: each entry fails
// with a Result.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.hpp"
#include "model/PaperPage.hpp"
#include "platform/Platform.hpp"
#include "render/PaperRender.hpp"

namespace draftpen {

struct PaperBackend {
    // Checked by the program's loader: a module of another build is not used.
    static constexpr int currentVersion = 5;
    int version;
    // The pages as text, as pagesText (render/PaperRender.hpp) gives them.
    Result<std::string> (*pagesText)(const std::vector<PaperPage>& pages);
    Result<void> (*appendPageText)(std::string& out, std::size_t index, const PaperPage& page);
    // A PDF made page by page, as beginPdf and the rest give it; the
    // document is this backend's to close, finished or not, while it is held.
    Result<PdfDocument*> (*beginPdf)(const PaperOptions& options, const TestPrintMarks& marks, PaperWriter write);
    Result<void> (*drawPdfPage)(PdfDocument* pdf, std::size_t index, const PaperPage& page);
    Result<void> (*finishPdf)(PdfDocument* pdf);
    void (*closePdf)(PdfDocument* pdf);
    Result<std::string> (*renderPngPage)(const PaperPage& page, const PaperOptions& options,
                                         const TestPrintMarks& marks);
    Result<std::string> (*renderPdf)(std::string_view printerBytes, const PaperOptions& options,
                                     const TestPrintMarks& marks);
    Result<std::string> (*renderPng)(std::string_view printerBytes, const PaperOptions& options,
                                     const TestPrintMarks& marks);
    // The PWG media name of a page size (platform/CupsPrinter.hpp).
    Result<std::string> (*cupsMediaName)(double widthIn, double heightIn);
    // The job sent to a CUPS destination, as CupsPrinter sends it.
    Result<PagesAccepted> (*cupsPrint)(const std::string& destination, std::chrono::milliseconds timeout,
                                       const PageJob& job);
    // Frees what the libraries keep for later calls, before a module is closed.
    void (*letGo)();
};

// The entries run in this process: the renderer and the CUPS client
// linked in. The paper module hands these out.
const PaperBackend& linkedPaperBackend();

// The backend of this build, ready from the hold's start to its end: the
// entries linked in (tests, benchmarks), or the program's paper module,
// opened by the first hold and let go, its memory with it, when the last
// ends. A hold that cannot have it (no usable module) says why.
class PaperHold {
public:
    PaperHold();
    ~PaperHold();
    PaperHold(const PaperHold&) = delete;
    PaperHold& operator=(const PaperHold&) = delete;

    explicit operator bool() const { return backend_ != nullptr; }
    const Failure& failure() const { return failure_; }
    const PaperBackend* operator->() const { return backend_; }
    const PaperBackend& operator*() const { return *backend_; }

private:
    const PaperBackend* backend_ = nullptr;
    Failure failure_;
};

// A document of a held backend, closed by it.
struct HeldPdfCloser {
    const PaperBackend* paper = nullptr;
    void operator()(PdfDocument* pdf) const { paper->closePdf(pdf); }
};
using HeldPdf = std::unique_ptr<PdfDocument, HeldPdfCloser>;

}  // namespace draftpen
