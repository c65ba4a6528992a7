#pragma once

// The page renderer (cairo) and the CUPS client (libcups) as one module
// the terminal program opens on first use, so that neither is loaded to
// show a register screen. Nothing but plain values crosses: each entry
// catches what it meets and hands back its message.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "model/PaperPage.hpp"
#include "platform/Platform.hpp"
#include "render/PaperRender.hpp"

namespace draftpen {

struct PaperModule {
    // Checked by the loader: a module of another build is not used.
    static constexpr int currentVersion = 4;
    int version;
    // Each returns true with its result, or false with the message of what failed.
    bool (*pagesText)(const std::vector<PaperPage>& pages, std::string& out, std::string& error);
    bool (*appendPageText)(std::string& out, std::size_t index, const PaperPage& page, std::string& error);
    bool (*beginPdf)(const PaperOptions& options, const TestPrintMarks& marks, PaperWriter write, PdfDocument*& pdf,
                     std::string& error);
    bool (*drawPdfPage)(PdfDocument* pdf, std::size_t index, const PaperPage& page, std::string& error);
    bool (*finishPdf)(PdfDocument* pdf, std::string& error);
    void (*closePdf)(PdfDocument* pdf);
    bool (*renderPngPage)(const PaperPage& page, const PaperOptions& options, const TestPrintMarks& marks,
                          std::string& out, std::string& error);
    bool (*renderPdf)(std::string_view bytes, const PaperOptions& options, const TestPrintMarks& marks,
                      std::string& out, std::string& error);
    bool (*renderPng)(std::string_view bytes, const PaperOptions& options, const TestPrintMarks& marks,
                      std::string& out, std::string& error);
    bool (*cupsMediaName)(double widthIn, double heightIn, std::string& out, std::string& error);
    // What the server said of the job in `accepted`; the error is a PlatformError's reason.
    bool (*cupsPrint)(const std::string& destination, std::chrono::milliseconds timeout, const PageJob& job,
                      PagesAccepted& accepted, std::string& error);
    // Frees what the libraries keep for later calls, before the module is closed.
    void (*letGo)();
};

}  // namespace draftpen

// The one name the module exports.
extern "C" const draftpen::PaperModule* draftpen_paper_module();
