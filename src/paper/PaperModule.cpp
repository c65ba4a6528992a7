// The module's side: the renderer and the CUPS client behind plain entries.
#include "paper/PaperModule.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <exception>

#include "platform/CupsPrinter.hpp"

namespace draftpen {
namespace {

// Runs `work`, giving what it threw as a message.
template <class Work>
bool guarded(std::string& error, Work work) {
    try {
        work();
        return true;
    } catch (const PlatformError& e) {
        error = e.reason();
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "an unknown failure";
    }
    return false;
}

const PaperModule module{
    PaperModule::currentVersion,
    [](const std::vector<PaperPage>& pages, std::string& out, std::string& error) {
        return guarded(error, [&] { out = pagesText(pages); });
    },
    [](std::string& out, std::size_t index, const PaperPage& page, std::string& error) {
        return guarded(error, [&] { appendPageText(out, index, page); });
    },
    [](const PaperOptions& options, const TestPrintMarks& marks, PaperWriter write, PdfDocument*& pdf,
       std::string& error) { return guarded(error, [&] { pdf = beginPdf(options, marks, std::move(write)); }); },
    [](PdfDocument* pdf, std::size_t index, const PaperPage& page, std::string& error) {
        return guarded(error, [&] { drawPdfPage(pdf, index, page); });
    },
    [](PdfDocument* pdf, std::string& error) { return guarded(error, [&] { finishPdf(pdf); }); },
    [](PdfDocument* pdf) { closePdf(pdf); },
    [](const PaperPage& page, const PaperOptions& options, const TestPrintMarks& marks, std::string& out,
       std::string& error) { return guarded(error, [&] { out = renderPngPage(page, options, marks); }); },
    [](std::string_view bytes, const PaperOptions& options, const TestPrintMarks& marks, std::string& out,
       std::string& error) { return guarded(error, [&] { out = renderPdf(bytes, options, marks); }); },
    [](std::string_view bytes, const PaperOptions& options, const TestPrintMarks& marks, std::string& out,
       std::string& error) { return guarded(error, [&] { out = renderPng(bytes, options, marks); }); },
    [](double widthIn, double heightIn, std::string& out, std::string& error) {
        return guarded(error, [&] { out = cupsMediaName(widthIn, heightIn); });
    },
    [](const std::string& destination, std::chrono::milliseconds timeout, const PageJob& job, PagesAccepted& accepted,
       std::string& error) { return guarded(error, [&] { accepted = CupsPrinter(destination, timeout).print(job); }); },
    // Cairo's font and surface caches, then fontconfig's configuration, which
    // cairo opened and would otherwise stay on the heap after the module goes.
    [] {
        cairo_debug_reset_static_data();
        FcFini();
    },
};

}  // namespace
}  // namespace draftpen

extern "C" __attribute__((visibility("default"))) const draftpen::PaperModule* draftpen_paper_module() {
    return &draftpen::module;
}
