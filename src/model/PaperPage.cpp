/*
 * Turns paper options into checked sizes, lays a stream of printer bytes out as pages, and reports
 * text that falls off the paper. setPaperOption and setPaperOffset check each value by itself;
 * paperMisfit weighs the values together, so it belongs after the last one is set. PageLayout
 * passes each byte to a PrintHead, puts the visible ones where the head stood, and hands a page to
 * its sink once the head has left that sheet. edgeOverflows measures those pages against the
 * options, which should be the ones they were laid out with, and edgeWarnings words what it finds.
 */
#include "model/PaperPage.hpp"

#include "model/PrintHead.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/NumberText.hpp"

namespace draftpen {

namespace {

// Paper sizes and pitches are typed in decimals; this keeps 11 in at 6 lpi
// at 66 lines whatever the binary rounding.
constexpr double slack = 1e-9;

bool readPair(std::string_view text, char separator, const NumberRule& rule, double& first, double& second) {
    // The split is at the first separator. In "8.5x11x2" the second part is "11x2", which
    // readNumber refuses, so extra parts do not slip through.
    const auto at = text.find(separator);
    if (at == std::string_view::npos) return false;
    const std::optional<double> a = readNumber(text.substr(0, at), rule), b = readNumber(text.substr(at + 1), rule);
    if (!a || !b) return false;
    // Written once both halves have been read, so a refused pair leaves the caller's numbers as
    // they were.
    first = *a, second = *b;
    return true;
}

std::string offsetRefusal(std::string_view given) {
    return "--offset needs X,Y in inches, neither below 0, not '" + std::string(given) + "'";
}

// A number as the warnings and errors show it: up to two decimals, no
// trailing zeros.
std::string shortNumber(double value, int places = 2) {
    // The point stops the stripping of zeros: "10.00" becomes "10." and then "10". `places` must
    // therefore be at least 1, or the zeros of a whole number would go too.
    std::string text = printfFixed(value, places);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// A line's text starts at its first printed column, not at column 1. With "B" at column 5, an "A"
// at column 3 puts two blanks in front, moves firstColumn to 3 and gives "A B".
void putByte(PaperLine& line, std::size_t column, char byte) {
    if (line.empty()) {
        line.firstColumn = column;
        line.text.assign(1, byte);
    } else if (column < line.firstColumn) {
        line.text.insert(0, line.firstColumn - column, ' ');
        line.firstColumn = column;
        line.text[0] = byte;
    } else {
        std::size_t at = column - line.firstColumn;
        // A gap to the right is filled with blanks. A byte on a column already taken replaces the
        // one there, so overprinting after a carriage return keeps the later character.
        if (at >= line.text.size()) line.text.resize(at + 1, ' ');
        line.text[at] = byte;
    }
}

// The columns with text from column `from` on: first and last, or none.
bool textColumnsFrom(const PaperLine& line, std::size_t from, std::size_t& first, std::size_t& last) {
    bool found = false;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        std::size_t column = line.firstColumn + i;
        // Blanks are passed over but do not end the span, so first to last may include gaps. When
        // nothing is found, both keep the values the caller gave them.
        if (column < from || line.text[i] == ' ') continue;
        if (!found) first = column;
        last = column;
        found = true;
    }
    return found;
}

std::string columnsText(std::size_t first, std::size_t last, const char* where) {
    if (first == last) return "column " + std::to_string(first) + " falls " + where;
    return "columns " + std::to_string(first) + "-" + std::to_string(last) + " fall " + where;
}

}  // namespace

// The result points into `options` and lasts no longer than it does. "grid" and "lf-returns" are
// paper options without a recorded source, so they give null like an unknown name.
std::string* paperSource(PaperOptions& options, std::string_view name) {
    PaperSources& s = options.sources;
    if (name == "cpi") return &s.cpi;
    if (name == "lpi") return &s.lpi;
    if (name == "paper") return &s.paper;
    if (name == "offset") return &s.offset;
    if (name == "checks-per-sheet") return &s.checksPerSheet;
    if (name == "form-height") return &s.formHeight;
    return nullptr;
}

char PaperLine::at(std::size_t column) const {
    if (empty() || column < firstColumn || column > lastColumn()) return ' ';
    return text[column - firstColumn];
}

// setPaperOption returns an empty text for a name it does not know, just as for success, so a
// caller has to ask here first. A name added there must be added here too.
bool isPaperOption(std::string_view name) {
    return name == "cpi" || name == "lpi" || name == "paper" || name == "offset" || name == "lf-returns" ||
           name == "grid" || name == "checks-per-sheet" || name == "form-height";
}

// Returns an empty text when the value is taken, otherwise the refusal. Each field is written
// after its value has passed, so a refusal leaves `o` unchanged. The option's source is not
// recorded here; that goes through paperSource.
std::string setPaperOption(PaperOptions& o, std::string_view name, std::string_view text) {
    const std::string value(text);
    if (name == "grid") {
        o.grid = true;
    } else if (name == "lf-returns") {
        o.lfReturns = true;
    } else if (name == "cpi" || name == "lpi") {
        const std::optional<double> pitch = readNumber(value, pitchRule);
        if (!pitch) return "--" + std::string(name) + " " + numberRefusal(pitchRule, value);
        (name == "cpi" ? o.cpi : o.lpi) = *pitch;
    } else if (name == "paper") {
        double w = 0, h = 0;
        if (value == "letter") {
            w = 8.5, h = 11;
        } else if (value == "legal") {
            w = 8.5, h = 14;
        } else if (value == "a4") {
            // A4 is 210 by 297 mm, divided by 25.4 mm to the inch: about 8.2677 by 11.6929 in.
            w = 210 / 25.4, h = 297 / 25.4;
        } else if (!readPair(value, 'x', paperSideRule, w, h)) {
            return "--paper needs letter, legal, a4 or WxH in inches from 1 to 50, not '" + value + "'";
        }
        o.widthIn = w;
        o.heightIn = h;
    } else if (name == "offset") {
        double x = 0, y = 0;
        if (!readPair(value, ',', offsetRule, x, y)) return offsetRefusal(value);
        o.offsetX = x;
        o.offsetY = y;
    } else if (name == "checks-per-sheet") {
        const std::optional<double> n = readNumber(value, checksPerSheetRule);
        if (!n) return "--checks-per-sheet " + numberRefusal(checksPerSheetRule, value);
        o.checksPerSheet = static_cast<int>(*n);
    } else if (name == "form-height") {
        const std::optional<double> h = readNumber(value, formHeightRule);
        if (!h) return "--form-height " + numberRefusal(formHeightRule, value);
        o.formHeightIn = *h;
    }
    return {};
}

std::string setPaperOffset(PaperOptions& o, double x, double y) {
    // An offset that comes as numbers meets the same rule and the same wording as a typed one.
    // Both axes are tested before either is stored, so no half-changed offset remains.
    if (!offsetRule.admits(x) || !offsetRule.admits(y)) return offsetRefusal(numberShown(x) + "," + numberShown(y));
    o.offsetX = x;
    o.offsetY = y;
    return {};
}

std::string paperSizeText(const PaperOptions& o) {
    // Four places keep a typed size as typed, and A4 within a micrometre.
    auto inches = [](double value) {
        // A4 comes out as "8.2677x11.6929", where shortNumber's two places would give 8.27 and
        // 11.69.
        std::string text = printfFixed(value, 4);
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text;
    };
    return inches(o.widthIn) + "x" + inches(o.heightIn);
}

namespace {

// An offset equal to the paper's width or height is already off it, since no paper would be left
// to print on.
bool offsetOnPaper(const PaperOptions& o) { return o.offsetX < o.widthIn && o.offsetY < o.heightIn; }

// The forms of a sheet, each as tall as the pitch between them, all below the offset.
bool formsOnPaper(const PaperOptions& o) {
    // With an offset of 0.5 in on 11 in paper, three forms of 3.5 in take 10.5 in and just fit;
    // the slack keeps rounding from refusing such an exact fit. With a single check the form
    // height is not weighed at all.
    return o.checksPerSheet <= 1 || o.checksPerSheet * o.formHeightIn <= o.heightIn - o.offsetY + slack;
}

}  // namespace

std::optional<PaperMisfit> paperMisfit(const PaperOptions& o) {
    const std::string paper = shortNumber(o.widthIn) + "x" + shortNumber(o.heightIn) + " in paper";
    // The offset is tested first, so the room below it is known to be above 0 when the forms are
    // measured. One misfit is reported at a time, under the name of the option to blame.
    if (!offsetOnPaper(o))
        return PaperMisfit{
            "offset", "--offset " + shortNumber(o.offsetX) + "," + shortNumber(o.offsetY) + " lies off the " + paper};
    if (!formsOnPaper(o)) {
        const std::string room = o.offsetY > 0 ? shortNumber(o.heightIn - o.offsetY) + " in below the " +
                                                     shortNumber(o.offsetY) + " in offset on the " + paper
                                               : shortNumber(o.heightIn) + " in of the " + paper;
        // Three places, so that what is too much never reads as what fits.
        return PaperMisfit{"form-height", "--form-height " + shortNumber(o.formHeightIn, 3) + " for " +
                                              std::to_string(o.checksPerSheet) + " checks a sheet takes " +
                                              shortNumber(o.checksPerSheet * o.formHeightIn, 3) +
                                              " in, more than the " + room};
    }
    return std::nullopt;
}

Result<void> checkPaperOptions(const PaperOptions& o) {
    if (std::optional<PaperMisfit> misfit = paperMisfit(o)) return fail(std::move(misfit->reason));
    return {};
}

// Counts the lines of the whole sheet, offset left out, and at least one. lastLineOnPaper does
// take the offset off: on 11 in paper at 6 lpi with a 0.5 in offset this gives 66 and that gives
// 63.
int linesPerPage(const PaperOptions& options) {
    double lines = std::floor(options.heightIn * options.lpi + slack);
    return lines < 1 ? 1 : static_cast<int>(lines);
}

long lastColumnOnPaper(const PaperOptions& options) {
    // A column that hangs partly over the edge does not count: 8.5 in less a 0.25 in offset at 10
    // cpi is 82.5, so 82. An offset beyond the width makes the result negative, which
    // edgeOverflows allows for.
    return static_cast<long>(std::floor((options.widthIn - options.offsetX) * options.cpi + slack));
}

long lastLineOnPaper(const PaperOptions& options) { return lastLineOnForm(options, 0); }

double formTopInches(const PaperOptions& options, int form) {
    return options.checksPerSheet > 1 ? form * options.formHeightIn : 0;
}

// Lines are counted from the form's own top down to the bottom of the sheet, not to the next form.
// The second of several 3.5 in forms on 11 in paper at 6 lpi has 45, so text running into the form
// below is no overflow.
long lastLineOnForm(const PaperOptions& options, int form) {
    return static_cast<long>(
        std::floor((options.heightIn - options.offsetY - formTopInches(options, form)) * options.lpi + slack));
}

PrintHead::Paper headPaper(const PaperOptions& options) {
    PrintHead::Paper paper{linesPerPage(options), options.lfReturns};
    // The clamped count also bounds the loop below and the one in the PageLayout constructor, so
    // both stay within the head's limit whatever checksPerSheet holds.
    paper.formsPerSheet = std::clamp(options.checksPerSheet, 1, PrintHead::mostFormsPerSheet);
    for (int form = 1; form < paper.formsPerSheet; ++form) {
        // The paper moves the same whole sheet under every form.
        const double lines = std::floor((options.heightIn - formTopInches(options, form)) * options.lpi + slack);
        // The first form uses linesPerPage, so this table starts with the second, at index 0. For
        // 3.5 in forms on 11 in at 6 lpi the three counts are 66, 45 and 24.
        paper.laterFormLines[static_cast<std::size_t>(form - 1)] = lines < 1 ? 1 : static_cast<int>(lines);
    }
    return paper;
}

PageLayout::PageLayout(const PaperOptions& options, Sink sink) : head_(headPaper(options)), sink_(std::move(sink)) {
    for (int form = 0; form < head_.paper().formsPerSheet; ++form)
        sheetLines_[static_cast<std::size_t>(form)] = std::lround(formTopInches(options, form) * options.lpi) + 1;
}

void PageLayout::take(std::string_view bytes) {
    for (char byte : bytes) {
        // The position is read before the head takes the byte, because taking it moves the head
        // on.
        const auto sheet = static_cast<std::size_t>(head_.sheet());
        const auto form = static_cast<std::size_t>(head_.form());
        const auto line = static_cast<std::size_t>(head_.line());
        const auto column = static_cast<std::size_t>(head_.column());
        // The head must see every byte, blanks included, so its call comes first in the test. A
        // blank moves the head but opens no page, so a sheet holding nothing else counts as empty.
        if (head_.take(static_cast<unsigned char>(byte)) && byte != ' ') {
            if (!open_) {
                // The sheets passed over with nothing on them are pages too.
                while (given_ < sheet) sink_(given_++, PaperPage{});
                open_ = true;
            }
            while (page_.forms.size() <= form) page_.forms.push_back({{}, sheetLines_[page_.forms.size()]});
            auto& lines = page_.forms[form].lines;
            // Lines count from 1 and the vector from 0. Lines skipped on the way down are added
            // empty.
            if (lines.size() < line) lines.resize(line);
            putByte(lines[line - 1], column, byte);
        }
        // While a page is open, given_ is its sheet number, so a higher sheet means the head has
        // left it and the page is complete.
        if (open_ && static_cast<std::size_t>(head_.sheet()) > given_) handOn();
    }
}

void PageLayout::finish() {
    // To be called after the last bytes, or the page still open is lost. Empty sheets at the end
    // are not given, so a closing form feed adds no page.
    if (open_) handOn();
}

void PageLayout::handOn() {
    open_ = false;
    // page_ is emptied right after this call, so a sink that wants to keep the page must copy it,
    // as layOutPages does.
    sink_(given_++, page_);
    page_ = PaperPage{};
}

std::vector<PaperPage> layOutPages(std::string_view printerBytes, const PaperOptions& options) {
    std::vector<PaperPage> pages;
    // The index can be ignored because empty sheets are given as well: a page's place in the
    // vector is its sheet number.
    PageLayout layout(options, [&pages](std::size_t, const PaperPage& page) { pages.push_back(page); });
    layout.take(printerBytes);
    layout.finish();
    return pages;
}

std::vector<EdgeOverflow> edgeOverflows(const PaperPage& page, std::size_t index, const PaperOptions& options) {
    std::vector<EdgeOverflow> found;
    const long lastColumn = lastColumnOnPaper(options);
    for (std::size_t f = 0; f < page.forms.size(); ++f) {
        const long lastLine = lastLineOnForm(options, static_cast<int>(f));
        const auto& lines = page.forms[f].lines;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            EdgeOverflow o{index, f, l + 1, 0, 0, static_cast<long>(l + 1) > lastLine};
            // A line below the bottom is off the paper as a whole, so its text is reported from
            // column 1 and not a second time for the right edge. The floor of 0 keeps a negative
            // last column from becoming a huge unsigned number.
            const std::size_t from = o.belowBottom ? 1 : static_cast<std::size_t>(std::max(lastColumn, 0L)) + 1;
            if (textColumnsFrom(lines[l], from, o.firstColumn, o.lastColumn)) found.push_back(o);
        }
    }
    return found;
}

std::vector<EdgeOverflow> edgeOverflows(const std::vector<PaperPage>& pages, const PaperOptions& options) {
    std::vector<EdgeOverflow> found;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::vector<EdgeOverflow> page = edgeOverflows(pages[p], p, options);
        found.insert(found.end(), page.begin(), page.end());
    }
    return found;
}

std::vector<std::string> edgeWarnings(const PaperPage& page, std::size_t index, const PaperOptions& options) {
    std::vector<std::string> warnings;
    auto offsetNote = [](double offset) {
        return offset > 0 ? " from a " + shortNumber(offset) + " in offset" : std::string();
    };
    for (const EdgeOverflow& o : edgeOverflows(page, index, options)) {
        std::string where = "page " + std::to_string(o.page + 1) + ", ";
        // Page and form are held from 0 and shown from 1; the line already counts from 1.
        if (options.checksPerSheet > 1) where += "form " + std::to_string(o.form + 1) + ", ";
        where += "line " + std::to_string(o.line) + ": ";
        if (o.belowBottom) {
            warnings.push_back(where + columnsText(o.firstColumn, o.lastColumn, "below the bottom edge") + ", " +
                               shortNumber(options.heightIn) + " in at " + shortNumber(options.lpi) + " lpi" +
                               offsetNote(options.offsetY));
        } else {
            warnings.push_back(where + columnsText(o.firstColumn, o.lastColumn, "past the right edge") + ", " +
                               shortNumber(options.widthIn) + " in at " + shortNumber(options.cpi) + " cpi" +
                               offsetNote(options.offsetX));
        }
    }
    return warnings;
}

std::vector<std::string> edgeWarnings(const std::vector<PaperPage>& pages, const PaperOptions& options) {
    std::vector<std::string> warnings;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::vector<std::string> page = edgeWarnings(pages[p], p, options);
        warnings.insert(warnings.end(), page.begin(), page.end());
    }
    return warnings;
}

namespace {

bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

// Goes by the size, not by what was typed, so "8.5x11" is called letter too. The name carries its
// own blank, so an unnamed size leaves no gap in the legend.
std::string paperName(const PaperOptions& o) {
    if (near(o.widthIn, 8.5) && near(o.heightIn, 11)) return "letter ";
    if (near(o.widthIn, 8.5) && near(o.heightIn, 14)) return "legal ";
    if (near(o.widthIn, 210 / 25.4) && near(o.heightIn, 297 / 25.4)) return "a4 ";
    return {};
}

}  // namespace

std::vector<std::string> paperLegendItems(const PaperOptions& o) {
    const PaperSources& s = o.sources;
    std::vector<std::string> items{
        shortNumber(o.cpi) + " cpi (" + s.cpi + ")",
        shortNumber(o.lpi) + " lpi (" + s.lpi + ")",
        paperName(o) + shortNumber(o.widthIn) + " x " + shortNumber(o.heightIn) + " in (" + s.paper + ")",
        "offset " + printfFixed(o.offsetX, 2) + ", " + printfFixed(o.offsetY, 2) + " in (" + s.offset + ")",
    };
    // The form height has no effect with a single check a sheet, so it is shown only together with
    // the count.
    if (o.checksPerSheet > 1)
        items.push_back(std::to_string(o.checksPerSheet) + " checks a sheet (" + s.checksPerSheet + "), " +
                        shortNumber(o.formHeightIn) + " in apart (" + s.formHeight + ")");
    return items;
}

std::string paperLegend(const PaperOptions& options) {
    std::string legend;
    for (const std::string& item : paperLegendItems(options)) {
        if (!legend.empty()) legend += " \xc2\xb7 ";  // a middle dot, in UTF-8
        legend += item;
    }
    return legend;
}

}  // namespace draftpen
