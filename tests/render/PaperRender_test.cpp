#include "render/PaperRender.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "support/Cases.hpp"
#include "support/CheckBytes.hpp"
#include "support/MemoryPlatform.hpp"
#include "support/PdfWords.hpp"

namespace draftpen {
namespace {

using namespace test;

// A word of the paper: its text, line and first column.
struct PaperWord {
    std::size_t line, column;
    std::string text;
};

// Cuts lines at blanks and keeps where each piece starts, with columns counted from 1. firstLine
// is the number given to the first element, so a slice of a page can keep its own line numbers;
// runs of blanks and empty lines yield no words.
std::vector<PaperWord> wordsOf(const std::vector<std::string>& lines, std::size_t firstLine = 1) {
    std::vector<PaperWord> words;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string& s = lines[l];
        for (std::size_t i = 0; i < s.size();) {
            if (s[i] == ' ') {
                ++i;
                continue;
            }
            std::size_t end = s.find(' ', i);
            if (end == std::string::npos) end = s.size();
            words.push_back({firstLine + l, i + 1, s.substr(i, end - i)});
            i = end;
        }
    }
    return words;
}

// Where a character at this column and line has its left edge and its
// line its top, in points from the paper's top-left corner.
double leftOf(std::size_t column, const PaperOptions& o) { return 72 * (o.offsetX + (column - 1) / o.cpi); }
double topOf(std::size_t line, const PaperOptions& o) { return 72 * (o.offsetY + (line - 1) / o.lpi); }

PdfText pdfOf(const std::string& bytes, const PaperOptions& options, const ScratchDir& dir) {
    dir.write("check.pdf", renderPdf(bytes, options));
    return pdfText(dir.file("check.pdf"));
}

// Every word found once on its page, its box's left edge and top where the
// formula puts them, within half a point; and no other word.
void expectWordsAt(const PdfText& pdf, int page, const std::vector<PaperWord>& expected, const PaperOptions& o) {
    // A copy that shrinks as words are matched, so a word expected twice must also be there twice.
    std::vector<PdfWord> found;
    for (const PdfWord& w : pdf.words)
        if (w.page == page) found.push_back(w);
    EXPECT_EQ(found.size(), expected.size()) << "words on page " << page;
    for (const PaperWord& e : expected) {
        SCOPED_TRACE("\"" + e.text + "\" at line " + std::to_string(e.line) + ", column " + std::to_string(e.column));
        // Text and line pick the candidate; the 3 points of slack stay well under the closest
        // pitch used here, 9 points at 8 lpi. The column is left out, so a word in the wrong
        // column is reported as misplaced instead of missing.
        auto it = std::find_if(found.begin(), found.end(), [&](const PdfWord& w) {
            return w.text == e.text && std::abs(w.yMin - topOf(e.line, o)) < 3;
        });
        ASSERT_NE(it, found.end()) << "not found on page " << page;
        EXPECT_NEAR(it->xMin, leftOf(e.column, o), 0.5);
        EXPECT_NEAR(it->yMin, topOf(e.line, o), 0.5);
        found.erase(it);
    }
}

TEST(PaperRender, TheWorkedCheckLandsWhereThePitchesPutIt) {
    ScratchDir dir;
    PaperOptions fits;  // at 15 cpi the whole check fits the letter sheet
    fits.cpi = 15;
    PaperOptions shifted;
    shifted.cpi = 17;
    shifted.lpi = 8;
    shifted.widthIn = 210 / 25.4;
    shifted.heightIn = 297 / 25.4;
    shifted.offsetX = 0.4;
    shifted.offsetY = 0.75;
    const std::string bytes = checkBytes(1);
    const std::vector<PaperWord> words = wordsOf(workedCheckPaperLines());
    ASSERT_EQ(words.size(), 23u);
    for (const PaperOptions& o : {fits, shifted}) {
        SCOPED_TRACE(std::to_string(o.cpi) + " cpi");
        PdfText pdf = pdfOf(bytes, o, dir);
        ASSERT_EQ(pdf.pageSizes.size(), 1u);
        EXPECT_NEAR(pdf.pageSizes[0].first, o.widthIn * 72, 0.01);
        EXPECT_NEAR(pdf.pageSizes[0].second, o.heightIn * 72, 0.01);
        expectWordsAt(pdf, 1, words, o);
    }
}

TEST(PaperRender, OnePdfPagePerPaperPage) {
    ScratchDir dir;
    PaperOptions o;
    o.cpi = 15;
    PdfText pdf = pdfOf(checkBytes(3), o, dir);
    ASSERT_EQ(pdf.pageSizes.size(), 2u);
    // The third check starts on line 59; its lines from 67 on are page 2's.
    std::vector<std::string> third = workedCheckPaperLines();
    third[22] = lineWith({{34, "1296.50"}});
    std::vector<std::string> onPage2(third.begin() + 8, third.end());
    expectWordsAt(pdf, 2, wordsOf(onPage2, 67 - 66), o);
}

// Each form of a sheet of several is drawn from its own line 1, the forms
// form-height apart; a form feed after the last goes on to the next page.
TEST(PaperRender, FormsOfASheetLieFormHeightApart) {
    ScratchDir dir;
    PaperOptions o;
    o.cpi = 15;
    o.lpi = 7;  // 3.667 in is no whole number of lines
    o.offsetY = 0.25;
    o.checksPerSheet = 3;
    o.formHeightIn = 3.667;
    // Without its last feeds the check fits the third form's 25 lines.
    std::string one = checkBytes(1);
    one.erase(one.find_last_not_of('\n') + 1);
    PdfText pdf = pdfOf(one + "\f" + one + "\f" + one + "\f" + one, o, dir);
    ASSERT_EQ(pdf.pageSizes.size(), 2u);
    std::vector<const PdfWord*> dates;
    for (const PdfWord& w : pdf.words)
        if (w.text == "03/15/90" && w.xMin < 72 * 2) dates.push_back(&w);  // the stub dates
    ASSERT_EQ(dates.size(), 4u);
    for (int form = 0; form < 3; ++form) {
        EXPECT_EQ(dates[static_cast<std::size_t>(form)]->page, 1);
        EXPECT_NEAR(dates[static_cast<std::size_t>(form)]->yMin, topOf(1, o) + 72 * form * o.formHeightIn, 0.5);
    }
    EXPECT_EQ(dates[3]->page, 2);
    EXPECT_NEAR(dates[3]->yMin, topOf(1, o), 0.5);
    // Inside each form the check is as on a sheet of its own.
    PaperOptions second = o;
    second.offsetY += o.formHeightIn;
    second.checksPerSheet = 1;
    std::vector<PdfWord> formTwo;
    for (const PdfWord& w : pdf.words)
        if (w.page == 1 && w.yMin >= 72 * second.offsetY - 3 && w.yMin < 72 * (second.offsetY + o.formHeightIn) - 3)
            formTwo.push_back(w);
    PdfText onlyTwo{pdf.pageSizes, formTwo};
    expectWordsAt(onlyTwo, 1, wordsOf(workedCheckPaperLines()), second);
}

TEST(PaperRender, TextPastTheRightEdgeIsNotOnThePage) {
    ScratchDir dir;
    PaperOptions o;  // 85 columns
    PdfText pdf = pdfOf(checkBytes(1), o, dir);
    std::vector<std::string> lines = workedCheckPaperLines();
    // Cutting the expected lines drops words that begin past the edge and shortens a word that
    // crosses it; the word count in expectWordsAt then fails if anything further right was found.
    for (std::string& line : lines)
        if (line.size() > 85) line.resize(85);  // column 85 is the last on the sheet
    expectWordsAt(pdf, 1, wordsOf(lines), o);
    EXPECT_EQ(lines[10].substr(82), "FOU");
}

TEST(PaperRender, TheFontIsDejaVuSansMono) {
    ScratchDir dir;
    dir.write("check.pdf", renderPdf(checkBytes(1), PaperOptions{}));
    std::string fonts = commandOutput("pdffonts '" + dir.file("check.pdf") + "'");
    EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
}

// The type size of a word of DejaVu Sans Mono, whose advance is 0.602 em.
double pointsOf(const PdfWord& w) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so the three-byte
    // arrow counts as one. A three-letter word 14.448 points wide gives 14.448 / (0.602 * 3) = 8
    // points.
    const auto characters = std::count_if(w.text.begin(), w.text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return (w.xMax - w.xMin) / (0.602 * static_cast<double>(characters));
}

bool insidePrintedArea(const PdfWord& w, const PaperOptions& o) {
    const double edge = 18;  // a quarter inch
    return w.xMin >= edge - 0.01 && w.yMin >= edge - 0.01 && w.xMax <= o.widthIn * 72 - edge + 0.01 &&
           w.yMax <= o.heightIn * 72 - edge + 0.01;
}

bool overlaps(const PdfWord& a, const PdfWord& b) {
    // The comparisons are strict, so boxes that merely touch do not overlap.
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// The grid's numbers are at least 7 pt, lie inside the printed area, never
// over the printer's text, and leave the text where it was.
TEST(PaperRender, TheGridNumbersArePrintableAndClearOfTheText) {
    ScratchDir dir;
    PaperOptions letter;
    letter.cpi = 15;
    letter.grid = true;
    PaperOptions shifted = letter;  // a4 at 17 cpi and 8 lpi, from 0.4, 0.75 in
    shifted.cpi = 17;
    shifted.lpi = 8;
    shifted.widthIn = 210 / 25.4;
    shifted.heightIn = 297 / 25.4;
    shifted.offsetX = 0.4;
    shifted.offsetY = 0.75;
    for (const PaperOptions& o : {letter, shifted}) {
        SCOPED_TRACE(std::to_string(o.cpi) + " cpi");
        PdfText pdf = pdfOf(checkBytes(1), o, dir);
        std::vector<PdfWord> text, labels;
        for (const PdfWord& w : pdf.words) {
            // Labels are told from the check's own numbers by value: 2231 is all digits but above
            // 200, so it stays text. The digit test comes first because stoi throws on a word that
            // does not begin with a number.
            const bool number = w.text.find_first_not_of("0123456789") == std::string::npos && std::stoi(w.text) <= 200;
            (number ? labels : text).push_back(w);
        }
        pdf.words = text;
        expectWordsAt(pdf, 1, wordsOf(workedCheckPaperLines()), o);
        // Without enough labels the loop below would prove little.
        EXPECT_GT(labels.size(), 50u);
        for (const PdfWord& label : labels) {
            SCOPED_TRACE(label.text + " at " + std::to_string(label.xMin) + ", " + std::to_string(label.yMin));
            EXPECT_GE(pointsOf(label), 6.99);
            EXPECT_TRUE(insidePrintedArea(label, o));
            for (const PdfWord& t : text) EXPECT_FALSE(overlaps(label, t)) << t.text;
        }
    }
    PdfText pdf = pdfOf(checkBytes(1), letter, dir);
    // Looks for small type whose top-left corner lies in the given cell. The upper bounds are
    // exclusive, so a corner belongs to one cell; the height limit keeps out larger type with the
    // same digits.
    auto labelAt = [&](const std::string& number, std::size_t column, std::size_t line) {
        return std::any_of(pdf.words.begin(), pdf.words.end(), [&](const PdfWord& w) {
            return w.text == number && w.yMax - w.yMin < 9 && w.xMin >= leftOf(column, letter) &&
                   w.xMin < leftOf(column + 1, letter) && w.yMin >= topOf(line, letter) &&
                   w.yMin < topOf(line + 1, letter);
        });
    };
    // Columns on the first line clear of the top edge (line 3) and on lines
    // 11, 21 ...; lines in the first column clear of the left edge (5).
    EXPECT_TRUE(labelAt("10", 10, 3));
    EXPECT_FALSE(labelAt("10", 10, 11));  // ACCT 2231 is there
    EXPECT_TRUE(labelAt("20", 20, 11));
    EXPECT_TRUE(labelAt("120", 120, 61));
    EXPECT_TRUE(labelAt("5", 5, 5));
    EXPECT_TRUE(labelAt("60", 5, 60));
    EXPECT_FALSE(labelAt("65", 5, 65));    // into the bottom edge
    EXPECT_FALSE(labelAt("130", 130, 1));  // 8.5 in at 15 cpi is 127 columns
}

// The words of one line of type, left to right, joined by blanks.
std::string lineOfWords(const std::vector<PdfWord>& words, double yMin) {
    // The page is not looked at, so this suits a PDF of one page. The words are sorted below
    // because their order in the list need not be left to right.
    std::vector<PdfWord> line;
    for (const PdfWord& w : words)
        if (std::abs(w.yMin - yMin) < 0.5) line.push_back(w);
    std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    std::string text;
    for (const PdfWord& w : line) text += (text.empty() ? "" : " ") + w.text;
    return text;
}

// The pointer leads into pdf and lasts only as long as its words do; null means no such word on
// that page.
const PdfWord* findWord(const PdfText& pdf, const std::string& text, int page = 1) {
    for (const PdfWord& w : pdf.words)
        if (w.text == text && w.page == page) return &w;
    return nullptr;
}

TEST(PaperRender, TheLegendSaysThePaperOptionsInsideThePrintedArea) {
    ScratchDir dir;
    TestPrintMarks legend;
    legend.legend = true;
    struct Case {
        std::string name;
        PaperOptions options;
        std::string bytes;
        std::vector<std::string> lines;  // the legend's, top to bottom
        bool atBottom;
    };
    PaperOptions set;
    set.cpi = 17;
    set.offsetX = 0.25;
    set.offsetY = 0.5;
    set.sources.cpi = "--cpi";
    set.sources.offset = "draftpen.toml line 4";
    // The printed width is 252 - 36 = 216 points, or 44 characters of 8-point type at 4.816 points
    // each. The first two items take 34 characters and share a line; adding the paper would make
    // 57, so it starts a new one.
    PaperOptions narrow;  // 3.5 in: one item a line
    narrow.widthIn = 3.5;
    narrow.heightIn = 5;
    narrow.sources.paper = "--paper";
    const std::vector<Case> cases{
        {"the worked check",
         set,
         checkBytes(1),
         {"17 cpi (--cpi) \u00b7 6 lpi (default) \u00b7 letter 8.5 x 11 in (default) \u00b7 offset 0.25, 0.50 in "
          "(draftpen.toml line 4)"},
         true},
        {"text down to line 65",
         PaperOptions{},
         std::string(64, '\n') + "LAST",
         {"10 cpi (default) \u00b7 6 lpi (default) \u00b7 letter 8.5 x 11 in (default) \u00b7 offset 0.00, 0.00 in "
          "(default)"},
         false},
        {"a narrow sheet",
         narrow,
         "HELLO",
         {"10 cpi (default) \u00b7 6 lpi (default)", "3.5 x 5 in (--paper)", "offset 0.00, 0.00 in (default)"},
         true},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [&](const Case& c) {
            dir.write("check.pdf", renderPdf(c.bytes, c.options, legend));
            PdfText pdf = pdfText(dir.file("check.pdf"));
            const PdfWord* first = findWord(pdf, c.lines[0].substr(0, c.lines[0].find(' ')));
            ASSERT_NE(first, nullptr);
            double y = first->yMin;
            // The box height serves as the step from one legend line to the next.
            const double lineHeight = first->yMax - first->yMin;
            for (const std::string& line : c.lines) {
                EXPECT_EQ(lineOfWords(pdf.words, y), line);
                y += lineHeight;
            }
            for (const PdfWord& w : pdf.words) {
                if (w.text == "HELLO" || w.text == "LAST" || std::abs(w.yMin - first->yMin) > 30) continue;
                SCOPED_TRACE(w.text);
                EXPECT_TRUE(insidePrintedArea(w, c.options));
                EXPECT_NEAR(pointsOf(w), 8, 0.05);
            }
            const double bottom = c.options.heightIn * 72 - 18;
            if (c.atBottom)
                EXPECT_NEAR(y, bottom, 0.5);  // the last line ends at the bottom edge
            else
                EXPECT_NEAR(first->yMin, 18, 0.5);
            EXPECT_NEAR(first->xMin, 18, 0.01);
        });
    // The plain drawing (a check for a form) has none.
    dir.write("check.pdf", renderPdf(checkBytes(1), set));
    EXPECT_EQ(findWord(pdfText(dir.file("check.pdf")), "cpi"), nullptr);
}

// The ruler's numbers keep out of the legend's lines on every paper, the
// legend at the foot or, with text down to the last line, at the head: no
// legend word has a number over it, nor one beside it on its line.
TEST(PaperRender, TheLegendKeepsClearOfTheRulersNumbers) {
    ScratchDir dir;
    TestPrintMarks marks;
    marks.legend = true;
    struct Sheet {
        std::string paper;
        double widthIn, heightIn, cpi, lpi;
    };
    const std::vector<Sheet> sheets = {
        {"letter", 8.5, 11, 17, 6},
        {"letter", 8.5, 11, 10, 8},
        {"legal", 8.5, 14, 12, 6},
        {"a4", 210 / 25.4, 297 / 25.4, 17, 6},
        {"a4", 210 / 25.4, 297 / 25.4, 15, 7.5},
        {"check", 8.5, 3.5, 17, 6},
        {"narrow", 3.5, 5, 10, 6},
        {"card", 4, 6, 16.5, 9},
    };
    int checked = 0;
    for (const Sheet& sheet : sheets) {
        for (const bool fromTheFile : {false, true}) {
            for (const bool textAtTheFoot : {false, true}) {
                PaperOptions o;
                o.widthIn = sheet.widthIn;
                o.heightIn = sheet.heightIn;
                o.cpi = sheet.cpi;
                o.lpi = sheet.lpi;
                o.offsetX = 0.25;
                o.offsetY = 0.5;
                o.grid = true;
                if (fromTheFile) {  // the longest legend: every setting from a line of draftpen.toml
                    o.sources.cpi = "draftpen.toml line 3";
                    o.sources.lpi = "draftpen.toml line 4";
                    o.sources.paper = "draftpen.toml line 5";
                    o.sources.offset = "draftpen.toml line 7";
                }
                // Text on the last line above the bottom edge sends the legend to the top.
                const auto lastLine = static_cast<std::size_t>(((o.heightIn * 72 - 20) / 72 - o.offsetY) * o.lpi);
                const std::string bytes = textAtTheFoot ? std::string(lastLine, '\n') + "LAST" : checkBytes(1);
                SCOPED_TRACE(sheet.paper + " at " + std::to_string(sheet.cpi) + " cpi, " + std::to_string(sheet.lpi) +
                             " lpi" + (fromTheFile ? ", from the file" : "") +
                             (textAtTheFoot ? ", text at the foot" : ""));
                dir.write("check.pdf", renderPdf(bytes, o, marks));
                const PdfText pdf = pdfText(dir.file("check.pdf"));
                // The legend's lines are those with a word of its own.
                std::vector<double> legendRows;
                for (const PdfWord& w : pdf.words)
                    if (w.page == 1 && (w.text == "cpi" || w.text == "lpi" || w.text == "offset" || w.text == "in"))
                        legendRows.push_back(w.yMin);
                ASSERT_FALSE(legendRows.empty());
                EXPECT_EQ(*std::min_element(legendRows.begin(), legendRows.end()) < o.heightIn * 36, textAtTheFoot);
                std::vector<PdfWord> legend, numbers;
                for (const PdfWord& w : pdf.words) {
                    if (w.page != 1) continue;
                    const bool inLegend = std::any_of(legendRows.begin(), legendRows.end(),
                                                      [&](double y) { return std::abs(w.yMin - y) < 0.01; });
                    if (inLegend)
                        legend.push_back(w);
                    else if (w.text.find_first_not_of("0123456789") == std::string::npos)
                        numbers.push_back(w);
                }
                ASSERT_GT(numbers.size(), 5u);
                for (const PdfWord& n : numbers) {
                    for (const PdfWord& l : legend) {
                        EXPECT_FALSE(overlaps(n, l)) << "ruler " << n.text << " over legend " << l.text;
                        EXPECT_FALSE(n.yMin < l.yMax && l.yMin < n.yMax)
                            << "ruler " << n.text << " on the legend's line, beside " << l.text;
                    }
                }
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 32);
}

TEST(PaperRender, TextOffTheSheetIsMarkedAtItsEdge) {
    ScratchDir dir;
    TestPrintMarks marks;
    marks.edgeMarks = true;
    PaperOptions o;  // 85 columns, 66 lines
    dir.write("check.pdf", renderPdf(checkBytes(1), o, marks));
    PdfText pdf = pdfText(dir.file("check.pdf"));
    struct Mark {
        std::string columns;
        std::size_t line;
    };
    for (const Mark& m : {Mark{"99-106", 3}, Mark{"112-118", 8}, Mark{"86-115", 11}}) {
        SCOPED_TRACE(m.columns);
        const PdfWord* w = findWord(pdf, m.columns);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(lineOfWords(pdf.words, w->yMin).substr(lineOfWords(pdf.words, w->yMin).rfind(m.columns)),
                  m.columns + " \u2192");
        EXPECT_NEAR(pointsOf(*w), 7, 0.05);
        EXPECT_GE(w->yMin, topOf(m.line, o));
        EXPECT_LE(w->yMax, topOf(m.line + 1, o) + 0.01);
        EXPECT_TRUE(insidePrintedArea(*w, o));
        // The word ends short of the 594-point edge by the blank and the arrow, 2 * 0.602 * 7 =
        // 8.4 points, which the 20 points allow for.
        EXPECT_GT(w->xMax, 8.5 * 72 - 18 - 20);  // at the right edge
    }
    // One mark a line that falls off, none for the lines that fit.
    EXPECT_EQ(std::count_if(pdf.words.begin(), pdf.words.end(), [](const PdfWord& w) { return w.text == "\u2192"; }),
              3);

    // Below the bottom edge: 1 in down, lines 61 to 66 are off the sheet.
    o.offsetY = 1;
    std::string low = std::string(61, '\n') + "LOST" + std::string(3, '\n') + "    GONE";
    dir.write("low.pdf", renderPdf(low, o, marks));
    PdfText below = pdfText(dir.file("low.pdf"));
    const PdfWord* lines = findWord(below, "62-65");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lineOfWords(below.words, lines->yMin), "\u2193 lines 62-65");
    EXPECT_NEAR(lines->yMax, 11 * 72 - 18, 0.5);
    EXPECT_NEAR(findWord(below, "lines")->xMin - 2 * 0.602 * 7, 18, 0.5);  // from column 1
    // A single line is named in the singular. The pointer still leads into the previous PDF's
    // words, so the new mark must stand at the same height as that one.
    dir.write("one.pdf", renderPdf(std::string(63, '\n') + "ONE", o, marks));
    EXPECT_EQ(lineOfWords(pdfText(dir.file("one.pdf")).words, lines->yMin), "\u2193 line 64");
    // Nothing marked where nothing falls off.
    dir.write("fits.pdf", renderPdf("FITS", PaperOptions{}, marks));
    EXPECT_EQ(pdfText(dir.file("fits.pdf")).words.size(), 1u);
}

// A decoded PNG: grey levels of its pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<int> grey;  // row by row, 0 black to 255 white
    // Neither x nor y is checked, so callers keep them inside the picture.
    int at(int x, int y) const { return grey[static_cast<std::size_t>(y * width + x)]; }
};

// Cairo calls this repeatedly for the next bytes. The closure is a view of what remains, shortened
// by each read; a request beyond the end fails instead of giving a short read.
cairo_status_t readFrom(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<std::string_view*>(closure);
    if (source->size() < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->data(), length);
    source->remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
}

// A PNG that cannot be decoded gives a picture of 0 by 0, so callers assert the size before
// reading pixels.
Picture decode(const std::string& png) {
    std::string_view source = png;
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readFrom, &source);
    Picture p;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        // Cairo requires a flush before its pixels are read directly.
        cairo_surface_flush(s);
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        // Rows may be padded, so they are stepped by the stride, which is in bytes.
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                std::uint32_t px;
                std::memcpy(&px, data + y * stride + x * 4, 4);
                // The average rounds down, so 255 means all three channels are full: a single one
                // at 254 already gives 254.
                p.grey.push_back(static_cast<int>(((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF)) / 3);
            }
        }
    }
    cairo_surface_destroy(s);
    return p;
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    // The cast stops a byte of 0x80 or more from being sign-extended: 1275 is stored as 00 00 04
    // FB, and a negative FB would set the upper bits.
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

TEST(PaperRender, ThePngIsThePaperAt150Dpi) {
    struct Case {
        const char* paper;
        double width, height;
        std::uint32_t pixelsWide, pixelsHigh;
    };
    // Pixels are inches times 150, rounded to the nearest: A4 gives 1240.16 and 1753.94, so 1240
    // by 1754.
    const std::vector<Case> cases{{"letter", 8.5, 11, 1275, 1650}, {"a4", 210 / 25.4, 297 / 25.4, 1240, 1754}};
    forEachCase(
        cases, [](const Case& c) { return c.paper; },
        [](const Case& c) {
            PaperOptions o;
            o.widthIn = c.width;
            o.heightIn = c.height;
            std::string png = renderPng(checkBytes(1), o);
            ASSERT_GE(png.size(), 24u);
            EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
            EXPECT_EQ(png.substr(12, 4), "IHDR");
            EXPECT_EQ(bigEndian(png, 16), c.pixelsWide);
            EXPECT_EQ(bigEndian(png, 20), c.pixelsHigh);
            // Tagged with its resolution: 150 dpi is 5906 dots per metre.
            EXPECT_EQ(png.substr(33, 8), std::string("\0\0\0\x09pHYs", 8));
            // 150 / 0.0254 is 5905.5, rounded up. The two values are for x and y, and the byte
            // after them, 1, sets the unit to the metre.
            EXPECT_EQ(bigEndian(png, 41), 5906u);
            EXPECT_EQ(bigEndian(png, 45), 5906u);
            EXPECT_EQ(png[49], '\1');
        });
}

TEST(PaperRender, ThePngHasInkOnlyInTheCellsOfTheText) {
    PaperOptions o;  // 10 cpi, 6 lpi: a cell is 15 by 25 pixels at 150 dpi
    Picture p = decode(renderPng(checkBytes(1), o));
    ASSERT_EQ(p.width, 1275);
    ASSERT_EQ(p.height, 1650);
    const double scale = 150.0 / 72;
    std::vector<PaperWord> words = wordsOf(workedCheckPaperLines());
    std::vector<bool> inText(p.grey.size(), false);
    for (const PaperWord& w : words) {
        int x0 = static_cast<int>(leftOf(w.column, o) * scale), y0 = static_cast<int>(topOf(w.line, o) * scale);
        int x1 = static_cast<int>(leftOf(w.column + w.text.size(), o) * scale),
            y1 = static_cast<int>(topOf(w.line + 1, o) * scale);
        int darkest = 255;
        // One pixel more on each side allows for smoothed glyph edges, and the limits keep the
        // scan inside the picture.
        for (int y = std::max(0, y0 - 1); y <= std::min(p.height - 1, y1 + 1); ++y) {
            for (int x = std::max(0, x0 - 1); x <= std::min(p.width - 1, x1 + 1); ++x) {
                inText[static_cast<std::size_t>(y * p.width + x)] = true;
                darkest = std::min(darkest, p.at(x, y));
            }
        }
        // Text past the right edge has no pixels to judge: column 99 would start at x = 1470 in a
        // picture 1275 wide.
        if (x0 < p.width) {
            EXPECT_LT(darkest, 64) << w.text << " at column " << w.column;
        }
    }
    int stray = 0;
    for (std::size_t i = 0; i < p.grey.size(); ++i)
        if (!inText[i] && p.grey[i] != 255) ++stray;
    EXPECT_EQ(stray, 0) << "pixels off white outside the text's cells";
}

TEST(PaperRender, TheGridIsLightGrey) {
    PaperOptions o;
    o.grid = true;
    Picture p = decode(renderPng(checkBytes(1), o));
    ASSERT_EQ(p.width, 1275);
    // The edge between columns 1 and 2 (x = 15 px) across line 40, which is empty.
    int darkest = 255;
    for (int x = 13; x <= 17; ++x) darkest = std::min(darkest, p.at(x, 39 * 25 + 12));
    EXPECT_LT(darkest, 250);
    EXPECT_GT(darkest, 150);
    // Midway in a cell of an empty line stays white.
    EXPECT_EQ(p.at(22, 39 * 25 + 12), 255);
    // The text stays black over the grid.
    int text = 255;
    for (int y = 0; y < 25; ++y)
        for (int x = 135; x < 255; ++x) text = std::min(text, p.at(x, y));
    EXPECT_LT(text, 64);
}

}  // namespace
}  // namespace draftpen
