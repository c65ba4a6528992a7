// The terminal program's side: the renderer's and the CUPS client's
// functions, each opening the module on its first call and going through it.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <stdexcept>

#include "paper/PaperModule.hpp"
#include "platform/CupsPrinter.hpp"

namespace draftpen {
namespace {

constexpr const char* moduleFile = "draftpen-paper.so";

// The folder of the running program, from the kernel, not from argv or PATH.
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

// Beside the program in the build tree, else where the install put it
// (DRAFTPEN_MODULE_PATH: from the program's folder to the module's).
const PaperModule& paperModule() {
    static std::once_flag once;
    static const PaperModule* loaded = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        const std::string folder = programFolder();
        std::string why;
        for (const std::string& path :
             {folder + "/" + moduleFile, folder + "/" DRAFTPEN_MODULE_PATH "/" + moduleFile}) {
            if (::access(path.c_str(), F_OK) != 0) continue;
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                why = ::dlerror();
                continue;
            }
            using Entry = const PaperModule* (*)();
            const auto entry = reinterpret_cast<Entry>(::dlsym(handle, "draftpen_paper_module"));
            const PaperModule* m = entry ? entry() : nullptr;
            if (m && m->version == PaperModule::currentVersion) {
                loaded = m;
                return;
            }
            why = path + " is of another build";
        }
        failure =
            "the page renderer cannot be loaded: " + (why.empty() ? std::string(moduleFile) + " is missing" : why);
    });
    if (!loaded) throw PlatformError(failure);
    return *loaded;
}

std::string orThrow(bool ok, std::string out, const std::string& error) {
    if (!ok) throw std::runtime_error(error);
    return out;
}

}  // namespace

std::string pagesText(const std::vector<PaperPage>& pages) {
    std::string out, error;
    const bool ok = paperModule().pagesText(pages, out, error);
    return orThrow(ok, std::move(out), error);
}

void appendPageText(std::string& out, std::size_t index, const PaperPage& page) {
    std::string error;
    if (!paperModule().appendPageText(out, index, page, error)) throw std::runtime_error(error);
}

PdfDocument* beginPdf(const PaperOptions& options, const TestPrintMarks& marks, PaperWriter write) {
    PdfDocument* pdf = nullptr;
    std::string error;
    if (!paperModule().beginPdf(options, marks, std::move(write), pdf, error)) throw std::runtime_error(error);
    return pdf;
}

void drawPdfPage(PdfDocument* pdf, std::size_t index, const PaperPage& page) {
    std::string error;
    if (!paperModule().drawPdfPage(pdf, index, page, error)) throw std::runtime_error(error);
}

void finishPdf(PdfDocument* pdf) {
    std::string error;
    if (!paperModule().finishPdf(pdf, error)) throw std::runtime_error(error);
}

// A document exists only once the module is open.
void closePdf(PdfDocument* pdf) {
    if (pdf) paperModule().closePdf(pdf);
}

std::string renderPngPage(const PaperPage& page, const PaperOptions& options, const TestPrintMarks& marks) {
    std::string out, error;
    const bool ok = paperModule().renderPngPage(page, options, marks, out, error);
    return orThrow(ok, std::move(out), error);
}

std::string renderPdf(std::string_view bytes, const PaperOptions& options, const TestPrintMarks& marks) {
    std::string out, error;
    const bool ok = paperModule().renderPdf(bytes, options, marks, out, error);
    return orThrow(ok, std::move(out), error);
}

std::string renderPng(std::string_view bytes, const PaperOptions& options, const TestPrintMarks& marks) {
    std::string out, error;
    const bool ok = paperModule().renderPng(bytes, options, marks, out, error);
    return orThrow(ok, std::move(out), error);
}

std::string cupsMediaName(double widthIn, double heightIn) {
    std::string out, error;
    const bool ok = paperModule().cupsMediaName(widthIn, heightIn, out, error);
    return orThrow(ok, std::move(out), error);
}

PagesAccepted CupsPrinter::print(const PageJob& job) const {
    PagesAccepted accepted;
    std::string error;
    if (!paperModule().cupsPrint(destination_, timeout_, job, accepted, error)) throw PlatformError(error);
    return accepted;
}

}  // namespace draftpen
