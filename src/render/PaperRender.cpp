#include "render/PaperRender.hpp"

#include <zlib.h>

#include <cstdint>

#include <cairo-pdf.h>
#include <cairo.h>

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

// Grid greys, light enough that the printed text stays the thing to read.
constexpr double gridGrey = 0.85, gridGreyFifth = 0.7, labelGrey = 0.55;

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
public:
    PageDrawer(cairo_t* cr, const PaperOptions& options) : cr_(cr), o_(options) {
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

    void draw(const PaperPage& page, bool whiteBackground) {
        if (whiteBackground) {
            cairo_set_source_rgb(cr_, 1, 1, 1);
            cairo_paint(cr_);
        }
        if (o_.grid) drawGrid();
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_font_size(cr_, fontSize_);
        for (std::size_t l = 0; l < page.lines.size(); ++l) {
            const PaperLine& line = page.lines[l];
            glyphs_.clear();
            double baseline = lineTop(l + 1) + ascent_;
            for (std::size_t i = 0; i < line.text.size(); ++i) {
                auto byte = static_cast<unsigned char>(line.text[i]);
                if (byte == ' ' || !hasGlyph_[byte]) continue;
                double x = columnLeft(line.firstColumn + i);
                if (x >= o_.widthIn * pointsPerInch) break;
                glyphs_.push_back({glyphIndex_[byte], x, baseline});
            }
            if (!glyphs_.empty()) {
                cairo_show_glyphs(cr_, glyphs_.data(), static_cast<int>(glyphs_.size()));
            }
        }
        check(cairo_status(cr_), "drawing");
    }

private:
    double columnLeft(std::size_t column) const {
        return (o_.offsetX + static_cast<double>(column - 1) / o_.cpi) * pointsPerInch;
    }
    double lineTop(std::size_t line) const {
        return (o_.offsetY + static_cast<double>(line - 1) / o_.lpi) * pointsPerInch;
    }

    // Every column and line edge, every fifth a shade darker; columns
    // numbered every 10 on lines 1, 11, 21 ..., lines every 5 at column 1.
    void drawGrid() {
        const double width = o_.widthIn * pointsPerInch, height = o_.heightIn * pointsPerInch;
        const long columns = lastColumnOnPaper(o_), lines = lastLineOnPaper(o_);
        const double left = columnLeft(1), top = lineTop(1);
        const double right = std::min(width, columnLeft(static_cast<std::size_t>(columns) + 1));
        const double bottom = std::min(height, lineTop(static_cast<std::size_t>(lines) + 1));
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
        cairo_set_font_size(cr_, std::min(cellHeight_ * 0.4, cellWidth_ * 0.8));
        cairo_font_extents_t label;
        cairo_font_extents(cr_, &label);
        auto write = [&](long column, long line, const std::string& text) {
            cairo_move_to(cr_, columnLeft(static_cast<std::size_t>(column)) + 0.4,
                          lineTop(static_cast<std::size_t>(line)) + label.ascent + 0.3);
            cairo_show_text(cr_, text.c_str());
        };
        for (long l = 1; l <= lines; l += 10) {
            for (long c = 10; c <= columns; c += 10) write(c, l, std::to_string(c));
        }
        for (long l = 5; l <= lines; l += 5) write(1, l, std::to_string(l));
        cairo_restore(cr_);
    }

    cairo_t* cr_;
    const PaperOptions& o_;
    double cellWidth_ = 0, cellHeight_ = 0, fontSize_ = 0, ascent_ = 0;
    std::array<unsigned long, 256> glyphIndex_{};
    std::array<bool, 256> hasGlyph_{};
    std::vector<cairo_glyph_t> glyphs_;
};

}  // namespace

std::string renderPdf(std::string_view printerBytes, const PaperOptions& options) {
    std::vector<PaperPage> pages = layOutPages(printerBytes, options);
    std::string out;
    {
        Surface surface(cairo_pdf_surface_create_for_stream(appendToString, &out, options.widthIn * pointsPerInch,
                                                            options.heightIn * pointsPerInch));
        check(cairo_surface_status(surface.get()), "PDF");
        Context cr(cairo_create(surface.get()));
        PageDrawer drawer(cr.get(), options);
        for (const PaperPage& page : pages) {
            drawer.draw(page, false);
            cairo_show_page(cr.get());
        }
        cr.reset();
        cairo_surface_finish(surface.get());
        check(cairo_surface_status(surface.get()), "PDF");
    }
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

std::string renderPng(std::string_view printerBytes, const PaperOptions& options) {
    std::vector<PaperPage> pages = layOutPages(printerBytes, options);
    const double scale = pngDotsPerInch / pointsPerInch;
    int width = static_cast<int>(std::lround(options.widthIn * pngDotsPerInch));
    int height = static_cast<int>(std::lround(options.heightIn * pngDotsPerInch));
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    check(cairo_surface_status(surface.get()), "PNG");
    {
        Context cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), scale, scale);
        PageDrawer drawer(cr.get(), options);
        drawer.draw(pages.front(), true);
    }
    std::string out;
    check(cairo_surface_write_to_png_stream(surface.get(), appendToString, &out), "PNG");
    tagResolution(out);
    return out;
}

std::string pagesText(const std::vector<PaperPage>& pages) {
    std::string out;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) out += '\f';
        for (const PaperLine& line : pages[p].lines) {
            if (!line.empty()) {
                out.append(line.firstColumn - 1, ' ');
                for (char byte : line.text) {
                    cp437::appendUtf8(out, cp437::toUnicode(static_cast<std::uint8_t>(byte)));
                }
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace draftpen
