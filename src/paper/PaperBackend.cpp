// The one list of the paper backend's entries: the renderer and the CUPS
// client as this process runs them, each failure a Result. The paper
// module hands this table out; the tests and benchmarks link it in.
#include "render/PaperBackend.hpp"

#include <exception>
#include <new>
#include <type_traits>

#include "platform/CupsPrinter.hpp"
#include "render/PaperRender.hpp"

namespace draftpen {
namespace {

template <class T>
struct AsResult {
    using type = Result<T>;
};
template <class T>
struct AsResult<Result<T>> {
    using type = Result<T>;
};

// Runs `work`, its value or what it threw as the failure: the renderer
// reports cairo's failures by exception, and none may cross the table.
template <class Work>
auto guarded(Work work) -> typename AsResult<decltype(work())>::type {
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            return {};
        } else {
            return work();
        }
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (...) {
        return fail("an unknown failure");
    }
}

}  // namespace

const PaperBackend& linkedPaperBackend() {
    static const PaperBackend entries{
        PaperBackend::currentVersion,
        [](const std::vector<PaperPage>& pages) { return guarded([&] { return pagesText(pages); }); },
        [](std::string& out, std::size_t index, const PaperPage& page) {
            return guarded([&] { appendPageText(out, index, page); });
        },
        [](const PaperOptions& options, const TestPrintMarks& marks, PaperWriter write) {
            return guarded([&] { return beginPdf(options, marks, std::move(write)); });
        },
        [](PdfDocument* pdf, std::size_t index, const PaperPage& page) {
            return guarded([&] { drawPdfPage(pdf, index, page); });
        },
        [](PdfDocument* pdf) { return guarded([&] { finishPdf(pdf); }); },
        [](PdfDocument* pdf) { closePdf(pdf); },
        [](const PaperPage& page, const PaperOptions& options, const TestPrintMarks& marks) {
            return guarded([&] { return renderPngPage(page, options, marks); });
        },
        [](std::string_view bytes, const PaperOptions& options, const TestPrintMarks& marks) {
            return guarded([&] { return renderPdf(bytes, options, marks); });
        },
        [](std::string_view bytes, const PaperOptions& options, const TestPrintMarks& marks) {
            return guarded([&] { return renderPng(bytes, options, marks); });
        },
        [](double widthIn, double heightIn) { return guarded([&] { return cupsMediaName(widthIn, heightIn); }); },
        [](const std::string& destination, std::chrono::milliseconds timeout, const PageJob& job) {
            return guarded([&] { return CupsPrinter(destination, timeout).print(job); });
        },
        // Linked in, the libraries' caches are the process's, kept.
        [] {},
    };
    return entries;
}

}  // namespace draftpen
