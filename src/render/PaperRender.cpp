#include "render/PaperRender.hpp"

#include <zlib.h>

#include <cstdint>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Cp437.hpp"

namespace draftpen {

namespace {

constexpr double pointsPerInch = 72;
constexpr const char* fontFamily = "DejaVu Sans Mono";

// Grid greys, light enough that the printed text stays the thing to read;
// the numbers dark enough to read at their small size.
constexpr double gridGrey = 0.85, gridGreyFifth = 0.7, labelGrey = 0.45;
// The legend in dark grey, the field names in blue, the edge marks in red:
// none of them is the printer's.
constexpr double legendGrey = 0.3;
constexpr double noteRed = 0.1, noteGreen = 0.25, noteBlue = 0.75;
constexpr double markRed = 0.85;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status, const char* what) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string(what) + ": " + cairo_status_to_string(status));
    }
}

// Draws pages in points, the paper's top-left corner at the origin. A
// character's box (the font's ascent line to its baseline) starts at the
// top of its line, so the ink of capitals and descenders stays clear of the
// next line's.
class PageDrawer {
    // Where the legend goes: its lines, their widths, the type they are in.
    struct LegendLayout {
        std::vector<std::string> lines;
        std::vector<double> widths;
        double size = 0, ascent = 0, lineHeight = 0, top = 0;
        bool atBottom = true;
    };

public:
    PageDrawer(cairo_t* cr, const PaperOptions& options, const TestPrintMarks& marks)
            : cr_(cr), o_(options), marks_(marks) {
        cellWidth_ = pointsPerInch / o_.cpi;
        cellHeight_ = pointsPerInch / o_.lpi;
        cairo_select_font_face(cr_, fontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        // The font's advance is the pitch, as on the printer, unless the
        // ink of a capital and a descender would then be taller than a line.
        cairo_set_font_size(cr_, 1);
        cairo_font_extents_t unit;
        cairo_font_extents(cr_, &unit);
        cairo_text_extents_t ink;
        cairo_text_extents(cr_, "Hp", &ink);
        double byWidth = cellWidth_ / unit.max_x_advance;
        double byHeight = cellHeight_ / ink.height;
        fontSize_ = std::min(byWidth, byHeight);
        cairo_set_font_size(cr_, fontSize_);
        ascent_ = unit.ascent * fontSize_;
        cairo_scaled_font_t* font = cairo_get_scaled_font(cr_);
        check(cairo_scaled_font_status(font), "font");
        for (int byte = 33; byte < 256; ++byte) {
            std::string text;
            cp437::appendUtf8(text, cp437::toUnicode(static_cast<std::uint8_t>(byte)));
            cairo_glyph_t* glyphs = nullptr;
            int count = 0;
            if (cairo_scaled_font_text_to_glyphs(font, 0, 0, text.data(), static_cast<int>(text.size()), &glyphs,
                                                 &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
                count == 1) {
                glyphIndex_[static_cast<std::size_t>(byte)] = glyphs[0].index;
                hasGlyph_[static_cast<std::size_t>(byte)] = true;
            }
            cairo_glyph_free(glyphs);
        }
    }

    void draw(const PaperPage& page, std::size_t pageIndex, bool whiteBackground) {
        if (marks_.edgeMarks) overflows_ = edgeOverflows(page, pageIndex, o_);
        if (whiteBackground) {
            cairo_set_source_rgb(cr_, 1, 1, 1);
            cairo_paint(cr_);
        }
        placeNotes(pageIndex);
        // The legend's place first: the ruler's numbers keep out of it.
        legend_ = marks_.legend ? layOutLegend(page) : LegendLayout{};
        if (o_.grid)
            for (int form = 0; form < forms(); ++form) drawGrid(page, static_cast<std::size_t>(form));
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_font_size(cr_, fontSize_);
        for (std::size_t f = 0; f < page.forms.size(); ++f) {
            const std::vector<PaperLine>& lines = page.forms[f].lines;
            for (std::size_t l = 0; l < lines.size(); ++l) {
                const PaperLine& line = lines[l];
                glyphs_.clear();
                double baseline = lineTop(f, l + 1) + ascent_;
                for (std::size_t i = 0; i < line.text.size(); ++i) {
                    auto byte = static_cast<unsigned char>(line.text[i]);
                    if (byte == ' ' || !hasGlyph_[byte]) continue;
                    double x = columnLeft(line.firstColumn + i);
                    if (x >= width()) break;
                    glyphs_.push_back({glyphIndex_[byte], x, baseline});
                }
                if (!glyphs_.empty()) {
                    cairo_show_glyphs(cr_, glyphs_.data(), static_cast<int>(glyphs_.size()));
                }
            }
        }
        drawNotes();
        const double legendTop = marks_.legend ? drawLegend() : height() - margin;
        if (marks_.edgeMarks) drawEdgeMarks(legendTop);
        check(cairo_status(cr_), "drawing");
    }

private:
    static constexpr double margin = unprintedInches * pointsPerInch;

    double width() const { return o_.widthIn * pointsPerInch; }
    double height() const { return o_.heightIn * pointsPerInch; }
    double columnLeft(std::size_t column) const {
        return (o_.offsetX + static_cast<double>(column - 1) / o_.cpi) * pointsPerInch;
    }
    double lineTop(std::size_t form, std::size_t line) const {
        return (o_.offsetY + formTopInches(o_, static_cast<int>(form)) + static_cast<double>(line - 1) / o_.lpi) *
               pointsPerInch;
    }
    int forms() const { return std::clamp(o_.checksPerSheet, 1, PrintHead::mostFormsPerSheet); }
    // The lines of a form's grid: to the next form's line 1, the last form's
    // to the sheet's bottom edge.
    long gridLines(std::size_t form) const {
        const long onPaper = lastLineOnForm(o_, static_cast<int>(form));
        if (static_cast<int>(form) + 1 >= forms()) return onPaper;
        return std::min(onPaper, static_cast<long>(std::floor(o_.formHeightIn * o_.lpi + 1e-9)));
    }
    // Whether a box lies wholly where printers print.
    bool printable(double x, double y, double w, double h) const {
        return x >= margin && y >= margin && x + w <= width() - margin && y + h <= height() - margin;
    }

    void useSmallType() {
        cairo_set_font_size(cr_, smallTypePoints);
        cairo_font_extents(cr_, &small_);
    }
    double textWidth(const std::string& text) {
        cairo_text_extents_t e;
        cairo_text_extents(cr_, text.c_str(), &e);
        return e.x_advance;
    }
    void writeAt(double x, double top, const std::string& text, double ascent) {
        cairo_move_to(cr_, x, top + ascent);
        cairo_show_text(cr_, text.c_str());
    }
    void whiteBox(double x, double y, double w, double h) {
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_rectangle(cr_, x - 1, y, w + 2, h);
        cairo_fill(cr_);
    }

    // Every column and line edge of a form, every fifth a shade darker;
    // columns numbered every 10 on the first line inside the printed area
    // and every tenth line from line 1, lines every 5 in the first column
    // inside it. A number that would reach into the unprinted edge or over
    // the page's text is left out.
    void drawGrid(const PaperPage& page, std::size_t form) {
        const long columns = lastColumnOnPaper(o_), lines = gridLines(form);
        const auto lineTop = [this, form](std::size_t line) { return this->lineTop(form, line); };
        const double left = columnLeft(1), top = lineTop(1);
        const double right = std::min(width(), columnLeft(static_cast<std::size_t>(columns) + 1));
        const double bottom = std::min(height(), lineTop(static_cast<std::size_t>(lines) + 1));
        cairo_save(cr_);
        cairo_set_line_width(cr_, 0.3);
        // The n-th rule of the grid, darker every fifth.
        auto rule = [&](long n, double x0, double y0, double x1, double y1) {
            const double grey = (n - 1) % 5 == 0 ? gridGreyFifth : gridGrey;
            cairo_set_source_rgb(cr_, grey, grey, grey);
            cairo_move_to(cr_, x0, y0);
            cairo_line_to(cr_, x1, y1);
            cairo_stroke(cr_);
        };
        for (long c = 1; c <= columns + 1; ++c) {
            const double x = columnLeft(static_cast<std::size_t>(c));
            rule(c, x, top, x, bottom);
        }
        for (long l = 1; l <= lines + 1; ++l) {
            const double y = lineTop(static_cast<std::size_t>(l));
            rule(l, left, y, right, y);
        }
        cairo_set_source_rgb(cr_, labelGrey, labelGrey, labelGrey);
        useSmallType();
        const double labelHeight = small_.ascent + small_.descent;
        auto write = [&](long column, long line, const std::string& text) {
            const double x = columnLeft(static_cast<std::size_t>(column)) + 0.4;
            const double y = lineTop(static_cast<std::size_t>(line)) + 0.3;
            const double w = textWidth(text);
            if (!printable(x, y, w, labelHeight)) return;
            const auto first = static_cast<std::size_t>(column);
            const auto last = first + static_cast<std::size_t>(std::ceil((w + 0.4) / cellWidth_)) - 1;
            if (textBetween(page, form, static_cast<std::size_t>(line), first, last) ||
                overNote(x, y, w, labelHeight) || overLegend(y, labelHeight))
                return;
            writeAt(x, y, text, small_.ascent);
        };
        // Where the numbers would run into each other, fewer of them.
        auto step = [](long first, double pointsEach, double room) {
            for (long times : {1, 2, 5, 10, 20, 50})
                if (static_cast<double>(first * times) * pointsEach >= room) return first * times;
            return first * 100;
        };
        const long columnStep = step(10, cellWidth_, textWidth(std::to_string(columns)) + 2);
        const long lineStep = step(5, cellHeight_, labelHeight);
        long firstLine = 1;  // the first line whose numbers are printed
        while (firstLine <= lines && lineTop(static_cast<std::size_t>(firstLine)) + 0.3 < margin) ++firstLine;
        long firstColumn = 1;
        while (firstColumn <= columns && columnLeft(static_cast<std::size_t>(firstColumn)) + 0.4 < margin)
            ++firstColumn;
        // A form with another below it has no column numbers on its last
        // lines, right above the next form's first.
        const bool formBelow = static_cast<int>(form) + 1 < forms();
        for (long l = firstLine; l <= lines; l = (l - 1) / 10 * 10 + 11) {
            if (formBelow && l > firstLine && l > lines - 2) continue;
            for (long c = columnStep; c <= columns; c += columnStep) write(c, l, std::to_string(c));
        }
        for (long l = lineStep; l <= lines; l += lineStep) write(firstColumn, l, std::to_string(l));
        cairo_restore(cr_);
    }

    // Where each note of the page goes, in small type at its column: in the
    // lower part of the line above, or in the upper part of the line below
    // where that is unprinted.
    void placeNotes(std::size_t pageIndex) {
        placed_.clear();
        if (marks_.notes.empty()) return;
        cairo_save(cr_);
        useSmallType();
        const double h = small_.ascent + small_.descent;
        for (const PaperNote& n : marks_.notes) {
            if (n.page != pageIndex || n.line < 1 || n.column < 1) continue;
            const double x = columnLeft(static_cast<std::size_t>(n.column));
            if (x >= width()) continue;
            double y = lineTop(n.form, static_cast<std::size_t>(n.line)) - h;
            if (y < margin) y = lineTop(n.form, static_cast<std::size_t>(n.line) + 1);
            placed_.push_back({x, y, textWidth(n.text), h, n.text});
        }
        cairo_restore(cr_);
    }

    void drawNotes() {
        cairo_save(cr_);
        useSmallType();
        cairo_set_source_rgb(cr_, noteRed, noteGreen, noteBlue);
        for (const Placed& p : placed_) writeAt(p.x, p.y, p.text, small_.ascent);
        cairo_restore(cr_);
    }

    bool overNote(double x, double y, double w, double h) const {
        return std::any_of(placed_.begin(), placed_.end(), [&](const Placed& p) {
            return x < p.x + p.w && p.x < x + w && y < p.y + p.h && p.y < y + h;
        });
    }

    // Whether the form's line has text in any of the columns.
    static bool textBetween(const PaperPage& page, std::size_t form, std::size_t line, std::size_t first,
                            std::size_t last) {
        if (form >= page.forms.size()) return false;
        const std::vector<PaperLine>& lines = page.forms[form].lines;
        if (line > lines.size()) return false;
        for (std::size_t c = first; c <= last; ++c)
            if (lines[line - 1].at(c) != ' ') return true;
        return false;
    }

    // Whether a printed line of the page reaches into the band from y0 to y1.
    bool textWithin(const PaperPage& page, double y0, double y1) const {
        for (std::size_t f = 0; f < page.forms.size(); ++f) {
            const std::vector<PaperLine>& lines = page.forms[f].lines;
            for (std::size_t l = 0; l < lines.size(); ++l) {
                if (lines[l].empty()) continue;
                const double top = lineTop(f, l + 1);
                if (top < y1 && top + cellHeight_ > y0) return true;
            }
        }
        return false;
    }

    // The legend, in as many lines as the width needs, in the bottom band
    // of the printed area, or in its top band when only that is clear of
    // the page's text.
    LegendLayout layOutLegend(const PaperPage& page) {
        cairo_save(cr_);
        LegendLayout l;
        const std::vector<std::string> items = paperLegendItems(o_);
        const double room = width() - 2 * margin;
        l.size = legendPoints;
        cairo_set_font_size(cr_, l.size);
        double widest = 0;
        for (const std::string& item : items) widest = std::max(widest, textWidth(item));
        if (widest > room) {
            l.size *= room / widest;
            cairo_set_font_size(cr_, l.size);
        }
        for (const std::string& item : items) {
            const std::string joined = l.lines.empty() ? item : l.lines.back() + " \xc2\xb7 " + item;
            if (!l.lines.empty() && textWidth(joined) <= room)
                l.lines.back() = joined;
            else
                l.lines.push_back(item);
        }
        for (const std::string& line : l.lines) l.widths.push_back(textWidth(line));
        cairo_font_extents_t e;
        cairo_font_extents(cr_, &e);
        l.ascent = e.ascent;
        l.lineHeight = e.ascent + e.descent;
        const double blockHeight = l.lineHeight * static_cast<double>(l.lines.size());
        l.top = height() - margin - blockHeight;
        l.atBottom = !textWithin(page, l.top, l.top + blockHeight) || textWithin(page, margin, margin + blockHeight);
        if (!l.atBottom) l.top = margin;
        cairo_restore(cr_);
        return l;
    }

    // Whether a box reaches into the band of the legend's lines: a ruler
    // number there, even beside the legend's end, would read as part of it.
    bool overLegend(double y, double h) const {
        const double top = legend_.top, bottom = top + legend_.lineHeight * static_cast<double>(legend_.lines.size());
        return !legend_.lines.empty() && y < bottom && top < y + h;
    }

    // The legend where layOutLegend placed it. Returns the top of what it
    // drew at the bottom.
    double drawLegend() {
        cairo_save(cr_);
        cairo_set_font_size(cr_, legend_.size);
        double top = legend_.top;
        for (std::size_t i = 0; i < legend_.lines.size(); ++i) {
            whiteBox(margin, top, legend_.widths[i], legend_.lineHeight);
            cairo_set_source_rgb(cr_, legendGrey, legendGrey, legendGrey);
            writeAt(margin, top, legend_.lines[i], legend_.ascent);
            top += legend_.lineHeight;
        }
        cairo_restore(cr_);
        const double blockHeight = legend_.lineHeight * static_cast<double>(legend_.lines.size());
        return legend_.atBottom ? height() - margin - blockHeight : height() - margin;
    }

    // At the right edge of the printed area, on each line with text past the
    // sheet's right edge, its columns and an arrow; above the bottom edge
    // (and the legend), the lines below it and an arrow.
    void drawEdgeMarks(double bottom) {
        cairo_save(cr_);
        useSmallType();
        const double h = small_.ascent + small_.descent;
        auto mark = [&](double x, double y, const std::string& text) {
            const double w = textWidth(text);
            x = std::clamp(x, margin, width() - margin - w);
            y = std::clamp(y, margin, bottom - h);
            whiteBox(x, y, w, h);
            cairo_set_source_rgb(cr_, markRed, 0, 0);
            writeAt(x, y, text, small_.ascent);
        };
        auto range = [](std::size_t first, std::size_t last) {
            return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
        };
        // The lines below the bottom edge, of each form that has any.
        struct Below {
            std::size_t form, first, last, left;
        };
        std::vector<Below> below;
        for (const EdgeOverflow& f : overflows_) {
            if (f.belowBottom) {
                if (below.empty() || below.back().form != f.form)
                    below.push_back({f.form, f.line, f.line, f.firstColumn});
                below.back().last = f.line;
                below.back().left = std::min(below.back().left, f.firstColumn);
                continue;
            }
            const std::string text = range(f.firstColumn, f.lastColumn) + " \xe2\x86\x92";  // a right arrow
            const double y = lineTop(f.form, f.line) + (cellHeight_ - h) / 2;
            mark(width(), y, text);
        }
        // One above the other, the last form's lowest.
        double markTop = bottom - h;
        for (auto b = below.rbegin(); b != below.rend(); ++b, markTop -= h) {
            std::string text = "\xe2\x86\x93";  // a down arrow
            if (forms() > 1) text += " form " + std::to_string(b->form + 1) + ",";
            text += b->first == b->last ? " line " : " lines ";
            text += range(b->first, b->last);
            mark(columnLeft(b->left), markTop, text);
        }
        cairo_restore(cr_);
    }

    cairo_t* cr_;
    const PaperOptions& o_;
    const TestPrintMarks& marks_;
    std::vector<EdgeOverflow> overflows_;  // the page's
    struct Placed {
        double x, y, w, h;
        std::string text;
    };
    std::vector<Placed> placed_;  // the page's notes
    LegendLayout legend_;         // the page's
    double cellWidth_ = 0, cellHeight_ = 0, fontSize_ = 0, ascent_ = 0;
    cairo_font_extents_t small_{};
    std::array<unsigned long, 256> glyphIndex_{};
    std::array<bool, 256> hasGlyph_{};
    std::vector<cairo_glyph_t> glyphs_;
};

// How much of a stream the PNG's layout takes at a time, so that it stops
// soon after the first page.
constexpr std::size_t pngLayoutPiece = 4096;

}  // namespace

// The surface and context are made before the drawer, which sets the font
// on the context; they go in the opposite order.
struct PdfDocument {
    PaperWriter write;
    Surface surface;
    Context cr;
    std::unique_ptr<PageDrawer> drawer;
};

namespace {

cairo_status_t writePdfBytes(void* closure, const unsigned char* data, unsigned int length) {
    const PaperWriter& write = static_cast<PdfDocument*>(closure)->write;
    if (!write) return CAIRO_STATUS_WRITE_ERROR;  // given up: the rest goes nowhere
    return write(std::string_view(reinterpret_cast<const char*>(data), length)) ? CAIRO_STATUS_SUCCESS
                                                                                : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

PdfDocument* beginPdf(const PaperOptions& options, const TestPrintMarks& marks, PaperWriter write) {
    auto pdf = std::make_unique<PdfDocument>();
    pdf->write = std::move(write);
    pdf->surface.reset(cairo_pdf_surface_create_for_stream(writePdfBytes, pdf.get(), options.widthIn * pointsPerInch,
                                                           options.heightIn * pointsPerInch));
    check(cairo_surface_status(pdf->surface.get()), "PDF");
    pdf->cr.reset(cairo_create(pdf->surface.get()));
    pdf->drawer = std::make_unique<PageDrawer>(pdf->cr.get(), options, marks);
    return pdf.release();
}

void drawPdfPage(PdfDocument* pdf, std::size_t index, const PaperPage& page) {
    pdf->drawer->draw(page, index, false);
    cairo_show_page(pdf->cr.get());
    check(cairo_status(pdf->cr.get()), "PDF");
    check(cairo_surface_status(pdf->surface.get()), "PDF");
}

void finishPdf(PdfDocument* pdf) {
    pdf->drawer.reset();
    pdf->cr.reset();
    cairo_surface_finish(pdf->surface.get());
    check(cairo_surface_status(pdf->surface.get()), "PDF");
}

void closePdf(PdfDocument* pdf) {
    if (!pdf) return;
    pdf->write = nullptr;
    pdf->drawer.reset();
    pdf->cr.reset();
    pdf->surface.reset();
    delete pdf;
}

std::string renderPdf(std::string_view printerBytes, const PaperOptions& options, const TestPrintMarks& marks) {
    std::string out;
    const std::unique_ptr<PdfDocument, PdfCloser> pdf(beginPdf(options, marks, [&out](std::string_view bytes) {
        out += bytes;
        return true;
    }));
    PageLayout layout(options,
                      [&pdf](std::size_t index, const PaperPage& page) { drawPdfPage(pdf.get(), index, page); });
    layout.take(printerBytes);
    layout.finish();
    finishPdf(pdf.get());
    return out;
}

namespace {

void appendBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Tags the PNG with its resolution (a pHYs chunk right after IHDR), so that
// viewers show the page at its exact size; cairo writes none.
void tagResolution(std::string& png) {
    constexpr std::size_t afterHeader = 8 + 4 + 4 + 13 + 4;  // signature, IHDR's length, type, data, CRC
    if (png.size() < afterHeader || png.compare(12, 4, "IHDR") != 0) return;
    const auto perMetre = static_cast<std::uint32_t>(std::lround(pngDotsPerInch / 0.0254));
    std::string chunk = "pHYs";
    appendBigEndian(chunk, perMetre);
    appendBigEndian(chunk, perMetre);
    chunk.push_back('\1');  // the unit is the metre
    std::string tagged;
    appendBigEndian(tagged, 9);
    tagged += chunk;
    appendBigEndian(tagged, static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(chunk.data()),
                                                               static_cast<uInt>(chunk.size()))));
    png.insert(afterHeader, tagged);
}

}  // namespace

std::string renderPngPage(const PaperPage& page, const PaperOptions& options, const TestPrintMarks& marks) {
    const double scale = pngDotsPerInch / pointsPerInch;
    int width = static_cast<int>(std::lround(options.widthIn * pngDotsPerInch));
    int height = static_cast<int>(std::lround(options.heightIn * pngDotsPerInch));
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    check(cairo_surface_status(surface.get()), "PNG");
    {
        Context cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), scale, scale);
        PageDrawer drawer(cr.get(), options, marks);
        drawer.draw(page, 0, true);
    }
    std::string out;
    check(cairo_surface_write_to_png_stream(surface.get(), appendToString, &out), "PNG");
    tagResolution(out);
    return out;
}

std::string renderPng(std::string_view printerBytes, const PaperOptions& options, const TestPrintMarks& marks) {
    // Laid out only as far as the first page.
    PaperPage first;
    bool laid = false;
    PageLayout layout(options, [&](std::size_t index, const PaperPage& page) {
        if (index == 0) first = page, laid = true;
    });
    for (std::size_t at = 0; at < printerBytes.size() && !laid; at += pngLayoutPiece)
        layout.take(printerBytes.substr(at, pngLayoutPiece));
    if (!laid) layout.finish();
    return renderPngPage(first, options, marks);
}

namespace {

void appendLine(std::string& out, const PaperLine& line) {
    if (!line.empty()) {
        out.append(line.firstColumn - 1, ' ');
        for (char byte : line.text) cp437::appendUtf8(out, cp437::toUnicode(static_cast<std::uint8_t>(byte)));
    }
    out += '\n';
}

}  // namespace

void appendPageText(std::string& out, std::size_t index, const PaperPage& page) {
    if (index > 0) out += '\f';
    if (page.forms.size() == 1 && page.forms[0].sheetLine == 1) {
        for (const PaperLine& line : page.forms[0].lines) appendLine(out, line);
        return;
    }
    // The sheet's lines, each form's laid over those before it, byte by byte.
    std::vector<PaperLine> sheet;
    for (const PaperForm& form : page.forms) {
        for (std::size_t l = 0; l < form.lines.size(); ++l) {
            const PaperLine& line = form.lines[l];
            if (line.empty()) continue;
            const auto at = static_cast<std::size_t>(form.sheetLine) + l;
            if (sheet.size() < at) sheet.resize(at);
            PaperLine& into = sheet[at - 1];
            for (std::size_t c = line.firstColumn; c <= line.lastColumn(); ++c) {
                const char byte = line.at(c);
                if (byte == ' ') continue;
                if (into.empty()) into.firstColumn = c;
                if (c < into.firstColumn) {
                    into.text.insert(0, into.firstColumn - c, ' ');
                    into.firstColumn = c;
                }
                if (c - into.firstColumn >= into.text.size()) into.text.resize(c - into.firstColumn + 1, ' ');
                into.text[c - into.firstColumn] = byte;
            }
        }
    }
    for (const PaperLine& line : sheet) appendLine(out, line);
}

std::string pagesText(const std::vector<PaperPage>& pages) {
    std::string out;
    for (std::size_t p = 0; p < pages.size(); ++p) appendPageText(out, p, pages[p]);
    return out;
}

}  // namespace draftpen
