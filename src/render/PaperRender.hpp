#pragma once

// The paper of a printer byte stream drawn at exact scale: a character at
// column c, line l has its left edge at offsetX + (c - 1) / cpi inches and
// its line's top at offsetY + (l - 1) / lpi inches from the paper's top-left
// corner, (k - 1) * formHeightIn lower on form k of a sheet of several.
// Drawn with cairo in DejaVu Sans Mono, each character at its cell.
// The renderer itself: the commands reach it through render/PaperBackend.hpp.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/PaperPage.hpp"

namespace draftpen {

// The resolution of renderPng.
inline constexpr int pngDotsPerInch = 150;

// The pages as text: paper line k is line k, column c is column c, a form
// feed before every page after the first; bytes of 128 and up become their
// code page 437 characters in UTF-8. The forms of a sheet of several stand
// from the line nearest to their place, a later one's text over an earlier's.
std::string pagesText(const std::vector<PaperPage>& pages);
// The text of pages[index] appended to `out`, as pagesText gives it.
void appendPageText(std::string& out, std::size_t index, const PaperPage& page);

// Printers leave this much of each edge unprinted; what a test print adds
// of its own (the grid's numbers, the legend, the marks) stays inside it.
inline constexpr double unprintedInches = 0.25;
// The type size of the grid's numbers, the field names and the edge marks.
inline constexpr double smallTypePoints = 7;
// The legend's type size, smaller only where its longest item would not fit.
inline constexpr double legendPoints = 8;

// A text written small on a test print at a paper place, such as a field's
// name beside the field: above that line, or below it where the line above
// lies in the unprinted edge.
struct PaperNote {
    std::size_t page = 0;  // from 0
    long line = 1, column = 1;
    std::size_t form = 0;  // from 0: the form whose line it is
    std::string text;      // UTF-8
};

// What a test print draws besides the printer's text. A check drawn for a
// form (the spooler's job) gets none of it.
struct TestPrintMarks {
    bool legend = false;     // the paper options and their sources, at the bottom of each sheet (at its top
                             // when the check's text is there)
    bool edgeMarks = false;  // a red mark where text leaves the sheet, naming its columns or lines
    std::vector<PaperNote> notes;
};

// Takes a drawn output's bytes as they are made; false when they cannot be
// taken, which fails the drawing.
using PaperWriter = std::function<bool(std::string_view bytes)>;

// A PDF made page by page, its bytes given to its writer as they are made,
// so that no more than a page is held. Each call throws std::runtime_error
// when the drawing or the writer fails; the document is freed by closePdf,
// finished or not. It keeps the options and the marks by reference.
struct PdfDocument;
PdfDocument* beginPdf(const PaperOptions& options, const TestPrintMarks& marks, PaperWriter write);
// Draws the page as the document's next page; `index` is its number from 0.
void drawPdfPage(PdfDocument* pdf, std::size_t index, const PaperPage& page);
// Writes the rest of the PDF.
void finishPdf(PdfDocument* pdf);
void closePdf(PdfDocument* pdf);
struct PdfCloser {
    void operator()(PdfDocument* pdf) const { closePdf(pdf); }
};

// A PDF with one page per paper page; the file's bytes.
std::string renderPdf(std::string_view printerBytes, const PaperOptions& options, const TestPrintMarks& marks = {});
// A PNG of the page at pngDotsPerInch on white, drawn as the first page.
std::string renderPngPage(const PaperPage& page, const PaperOptions& options, const TestPrintMarks& marks = {});
// A PNG of the first paper page, laid out no further; the file's bytes.
std::string renderPng(std::string_view printerBytes, const PaperOptions& options, const TestPrintMarks& marks = {});

}  // namespace draftpen
