#pragma once

// The paper a printer byte stream makes: where each printed character lands,
// page by page, by the printer rules this program sends its output under.
// Pure: no I/O, no drawing.

#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.hpp"
#include "model/NumberRule.hpp"
#include "model/PrintHead.hpp"

namespace draftpen {

// Where each of the settings a test print names came from: "default",
// "draftpen.toml line 3", "--cpi".
struct PaperSources {
    std::string cpi = "default", lpi = "default", paper = "default", offset = "default";
    std::string checksPerSheet = "default", formHeight = "default";
};

struct PaperOptions {
    double cpi = 10, lpi = 6;             // the printer's pitch and line spacing
    double widthIn = 8.5, heightIn = 11;  // the paper, in inches
    double offsetX = 0, offsetY = 0;      // paper's top-left corner to column 1 of line 1, inches
    bool lfReturns = false;               // a line feed also returns the carriage
    bool grid = false;                    // draw a ruler grid (drawn outputs only)
    // Check stock of several forms to a sheet: form k's line 1 lies
    // (k - 1) * formHeightIn below the first's, and a form feed goes on to
    // the next form. At one to a sheet, formHeightIn is not used.
    int checksPerSheet = 1;
    double formHeightIn = 3.5;
    PaperSources sources;
};

// What the pitch and line spacing (per inch), a side of the paper and each
// part of the offset (inches) may be.
inline constexpr NumberRule pitchRule = decimalNumber(1, 100);
inline constexpr NumberRule paperSideRule = decimalNumber(1, 50);
inline constexpr NumberRule offsetRule = decimalNumber(0, std::numeric_limits<double>::max());
// How many check forms a sheet holds, and inches from one's line 1 to the next's.
inline constexpr NumberRule checksPerSheetRule = wholeNumber(1, PrintHead::mostFormsPerSheet);
inline constexpr NumberRule formHeightRule = decimalNumber(0.5, 50);

// The paper options by their names: "cpi" N, "lpi" N, "paper"
// letter|legal|a4|WxH, "offset" X,Y, "checks-per-sheet" N, "form-height" N,
// and "lf-returns" and "grid", which take no value. Sets the named one from
// its value; empty, or what does not fit ("--cpi needs a number from 1 to
// 100, not '0'").
bool isPaperOption(std::string_view name);
std::string setPaperOption(PaperOptions& options, std::string_view name, std::string_view value);
// The offset from two numbers; empty, or why they do not fit.
std::string setPaperOffset(PaperOptions& options, double x, double y);
// The source of the named setting (cpi, lpi, paper, offset, checks-per-sheet,
// form-height); null for the others.
std::string* paperSource(PaperOptions& options, std::string_view name);
// The paper's width and height in inches as --paper takes them: "8.5x11".
std::string paperSizeText(const PaperOptions& options);
// Why the options together do not fit (an offset off the paper, forms that
// reach past its bottom edge), and the option the reason names first.
struct PaperMisfit {
    std::string_view option;  // "offset" or "form-height"
    std::string reason;
};
// What does not fit; nothing when the options fit together.
std::optional<PaperMisfit> paperMisfit(const PaperOptions& options);
// The same as a step's result: the misfit's reason is the failure's.
Result<void> checkPaperOptions(const PaperOptions& options);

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

// One form of a sheet: lines[k - 1] is its line k, up to the last line with text.
struct PaperForm {
    std::vector<PaperLine> lines;
    long sheetLine = 1;  // the sheet's line nearest to its line 1, where a text view puts it
};

// One sheet: forms[k] is its form k + 1, up to the last form with text,
// and always the first. At one check to a sheet the form is the sheet.
struct PaperPage {
    std::vector<PaperForm> forms = std::vector<PaperForm>(1);
};

// The lines of a page: the paper holds floor(heightIn * lpi) of them.
int linesPerPage(const PaperOptions& options);
// The last column that fits wholly on the paper's width, from the offset on.
long lastColumnOnPaper(const PaperOptions& options);
// The last line that fits wholly on the paper's height, from the offset on.
long lastLineOnPaper(const PaperOptions& options);
// The same from line 1 of form `form` (from 0) on.
long lastLineOnForm(const PaperOptions& options, int form);
// Inches from line 1 of the first form to line 1 of form `form` (from 0).
double formTopInches(const PaperOptions& options, int form);
// The head's paper for these options: the sheet's lines and its forms.
PrintHead::Paper headPaper(const PaperOptions& options);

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
    std::array<long, PrintHead::mostFormsPerSheet> sheetLines_{};  // each form's PaperForm::sheetLine
    Sink sink_;
    PaperPage page_;    // the page of sheet given_, while open
    bool open_ = true;  // sheet 0 is always given, text or not
    std::size_t given_ = 0;
};

// Text of one paper line that leaves the sheet: its columns past the right
// edge, or all of them when the line lies below the bottom edge.
struct EdgeOverflow {
    std::size_t page = 0;  // from 0, as pages[page]
    std::size_t form = 0;  // from 0, as pages[page].forms[form]
    std::size_t line = 0;  // from 1, the form's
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
// "offset 0.25, 0.50 in (default)"; at more than one check to a sheet also
// "3 checks a sheet (--checks-per-sheet), 3.5 in apart (default)".
std::vector<std::string> paperLegendItems(const PaperOptions& options);
// The items in one line, " · " between them.
std::string paperLegend(const PaperOptions& options);

}  // namespace draftpen
