#pragma once

// The paper a printer byte stream makes: where each printed character lands,
// page by page, by the printer rules this program sends its output under.
// Pure: no I/O, no drawing.

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "model/NumberRule.hpp"
#include "model/PrintHead.hpp"

namespace draftpen {

// Where each of the settings a test print names came from: "default",
// "draftpen.toml line 3", "--cpi".
struct PaperSources {
    std::string cpi = "default", lpi = "default", paper = "default", offset = "default";
};

struct PaperOptions {
    double cpi = 10, lpi = 6;             // the printer's pitch and line spacing
    double widthIn = 8.5, heightIn = 11;  // the paper, in inches
    double offsetX = 0, offsetY = 0;      // paper's top-left corner to column 1 of line 1, inches
    bool lfReturns = false;               // a line feed also returns the carriage
    bool grid = false;                    // draw a ruler grid (drawn outputs only)
    PaperSources sources;
};

// What the pitch and line spacing (per inch), a side of the paper and each
// part of the offset (inches) may be.
inline constexpr NumberRule pitchRule = decimalNumber(1, 100);
inline constexpr NumberRule paperSideRule = decimalNumber(1, 50);
inline constexpr NumberRule offsetRule = decimalNumber(0, std::numeric_limits<double>::max());

// The paper options by their names: "cpi" N, "lpi" N, "paper"
// letter|legal|a4|WxH, "offset" X,Y, and "lf-returns" and "grid", which
// take no value. Sets the named one from its value; empty, or what does
// not fit ("--cpi needs a number from 1 to 100, not '0'").
bool isPaperOption(std::string_view name);
std::string setPaperOption(PaperOptions& options, std::string_view name, std::string_view value);
// The offset from two numbers; empty, or why they do not fit.
std::string setPaperOffset(PaperOptions& options, double x, double y);
// The source of the named setting (cpi, lpi, paper, offset); null for the others.
std::string* paperSource(PaperOptions& options, std::string_view name);
// The paper's width and height in inches as --paper takes them: "8.5x11".
std::string paperSizeText(const PaperOptions& options);
// Empty, or why the options together do not fit: an offset off the paper.
std::string paperOptionsError(const PaperOptions& options);

// One paper line: the bytes printed on it from column `firstColumn` on, a
// blank where nothing was printed. Blanks print nothing, so they are not kept.
struct PaperLine {
    std::size_t firstColumn = 0;  // 0 for a line with nothing printed
    std::string text;

    bool empty() const { return text.empty(); }
    std::size_t lastColumn() const { return empty() ? 0 : firstColumn + text.size() - 1; }
    // The byte at column c (from 1), a blank where nothing was printed.
    char at(std::size_t column) const;
};

// One sheet: lines[k - 1] is paper line k, up to the last line with text.
struct PaperPage {
    std::vector<PaperLine> lines;
};

// The lines of a page: the paper holds floor(heightIn * lpi) of them.
int linesPerPage(const PaperOptions& options);
// The last column that fits wholly on the paper's width, from the offset on.
long lastColumnOnPaper(const PaperOptions& options);
// The last line that fits wholly on the paper's height, from the offset on.
long lastLineOnPaper(const PaperOptions& options);

// The pages the stream prints, at least one; pages after the last one with
// text are not given (a printer ejects no sheet it has not printed on).
std::vector<PaperPage> layOutPages(std::string_view printerBytes, const PaperOptions& options);

// The same pages laid out as the bytes come, each handed on once the head
// has left its sheet (the head never goes back to one), so that a stream of
// any length is laid out holding one page. A sheet with no text is handed
// on only when text follows it.
class PageLayout {
public:
    // Told each page, from 0, in order; the page is dropped after.
    using Sink = std::function<void(std::size_t index, const PaperPage& page)>;

    PageLayout(const PaperOptions& options, Sink sink);
    void take(std::string_view bytes);
    // The end of the stream: hands on the page still open, if any.
    void finish();
    // The pages handed on so far.
    std::size_t pagesGiven() const { return given_; }

private:
    void handOn();

    PrintHead head_;
    Sink sink_;
    PaperPage page_;    // the page of sheet given_, while open
    bool open_ = true;  // sheet 0 is always given, text or not
    std::size_t given_ = 0;
};

// Text of one paper line that leaves the sheet: its columns past the right
// edge, or all of them when the line lies below the bottom edge.
struct EdgeOverflow {
    std::size_t page = 0;  // from 0, as pages[page]
    std::size_t line = 0;  // from 1
    std::size_t firstColumn = 0, lastColumn = 0;
    bool belowBottom = false;
};
// Every such line, in page and line order.
std::vector<EdgeOverflow> edgeOverflows(const std::vector<PaperPage>& pages, const PaperOptions& options);
// Those of one page, pages[index].
std::vector<EdgeOverflow> edgeOverflows(const PaperPage& page, std::size_t index, const PaperOptions& options);

// One warning per paper line with text past the right edge or below the
// bottom edge, in page and line order, each without a line end.
std::vector<std::string> edgeWarnings(const std::vector<PaperPage>& pages, const PaperOptions& options);
// Those of one page, pages[index].
std::vector<std::string> edgeWarnings(const PaperPage& page, std::size_t index, const PaperOptions& options);

// What a test print says of itself: the pitch, the line spacing, the paper
// and the offset, each with where it came from, as
// "17 cpi (--cpi)", "6 lpi (default)", "letter 8.5 x 11 in (default)",
// "offset 0.25, 0.50 in (default)".
std::vector<std::string> paperLegendItems(const PaperOptions& options);
// The items in one line, " · " between them.
std::string paperLegend(const PaperOptions& options);

}  // namespace draftpen
