#include "model/PaperPage.hpp"
#include "render/PaperRender.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/Cases.hpp"
#include "support/CheckBytes.hpp"

namespace draftpen {
namespace {

using namespace test;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Ends every line, the last included, with a line feed, because pagesText does so too: the bytes
// "ONE" come back as "ONE\n".
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

// Takes the whole stream in one call. A case that gives no options gets the default sheet of 66
// lines and 85 columns.
std::string text(std::string_view bytes, const PaperOptions& options = {}) {
    return pagesText(layOutPages(bytes, options));
}

TEST(PaperPage, TheWorkedCheckAsText) { EXPECT_EQ(text(checkBytes(1)), joinLines(workedCheckPaperLines())); }

TEST(PaperPage, ChecksFollowOnAndRunOverThePage) {
    // Each check with stubs takes 29 lines (its 6 last feeds and the CR LF
    // before the next stub date); the third starts on line 59 and its
    // reference line, 10 lines on, is line 3 of page 2.
    std::vector<PaperPage> pages = layOutPages(checkBytes(3), PaperOptions{});
    ASSERT_EQ(pages.size(), 2u);
    const char* balances[] = {"3765.50", "2531.00", "1296.50"};  // each check lowers it
    for (std::size_t check = 0; check < 3; ++check) {
        std::vector<std::string> one = workedCheckPaperLines();
        one[22] = lineWith({{34, balances[check]}});
        for (std::size_t i = 0; i < one.size(); ++i) {
            std::size_t line = check * 29 + i + 1;
            auto& page = line <= 66 ? pages[0] : pages[1];
            std::size_t at = line <= 66 ? line : line - 66;
            std::string got;
            if (at <= page.forms[0].lines.size() && !page.forms[0].lines[at - 1].empty()) {
                const PaperLine& l = page.forms[0].lines[at - 1];
                got = blanks(l.firstColumn - 1) + l.text;
            }
            EXPECT_EQ(got, one[i]) << "check " << check + 1 << ", line " << line;
        }
    }
    EXPECT_EQ(pages[1].forms[0].lines.size(), 3u * 29 - 6 - 66);
    std::string all = pagesText(pages);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\f'), 1);
    EXPECT_EQ(all.substr(all.find('\f') + 1, 3), std::string("\n\n "));  // lines 1, 2 empty
}

// What a layout handed on: each page's number, its text, and how many
// bytes it had been given by then.
struct HandedOn {
    // Counts from 0, unlike the page numbers in the warnings.
    std::size_t index;
    std::string text;
    std::size_t given;
};

std::vector<HandedOn> layOutByteByByte(std::string_view bytes, const PaperOptions& options = {}) {
    std::vector<HandedOn> handed;
    std::size_t given = 0;
    // The callback holds given by reference, so it records the count as it stands at the moment a
    // page is handed on.
    PageLayout layout(options, [&](std::size_t index, const PaperPage& page) {
        handed.push_back({index, pagesText({page}), given});
    });
    for (char byte : bytes) {
        // Raised before take, so that a page handed on during the call counts the byte that caused
        // it.
        ++given;
        layout.take(std::string_view(&byte, 1));
    }
    // One more than the stream has bytes, which tells a page handed on by finish from one handed
    // on by the last byte.
    given = bytes.size() + 1;  // the end of the stream
    layout.finish();
    return handed;
}

// A page is handed on with the byte that takes the head off its sheet,
// never later; a sheet left empty only when text follows it; the first
// always, at the end if nothing took the head off it.
TEST(PageLayout, HandsOnEachPageAsTheHeadLeavesItsSheet) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<HandedOn> pages;
    };
    const std::size_t end = std::string::npos;  // replaced by the stream's size + 1
    const std::vector<Case> cases{
        {"nothing", "", {{0, "", end}}},
        {"one page", "ONE", {{0, "ONE\n", end}}},
        {"form feeds", "ONE\fTWO\fTHREE", {{0, "ONE\n", 4}, {1, "TWO\n", 8}, {2, "THREE\n", end}}},
        {"an empty sheet between",
         "ONE\f\fTHREE\f",
         {{0, "ONE\n", 4}, {1, "", 6}, {2, "THREE\n", 11}}},  // the empty one when THREE's T comes
        {"two empty sheets between",
         "ONE\f\f\fFOUR",
         {{0, "ONE\n", 4}, {1, "", 7}, {2, "", 7}, {3, "FOUR\n", end}}},  // both when FOUR's F comes
        {"blank pages after the last text are no pages", "ONE\f\f  \f", {{0, "ONE\n", 4}}},
        {"a first page without text", "\fTWO", {{0, "", 1}, {1, "TWO\n", end}}},
        {"line feeds past the sheet's 66 lines",
         "A" + std::string(66, '\n') + "B",
         {{0, "A\n", 67}, {1, " B\n", end}}},  // a line feed keeps the column
    };
    forEachCase(
        cases, [](const Case& c) { return c.what; },
        [end](const Case& c) {
            const std::vector<HandedOn> got = layOutByteByByte(c.bytes);
            ASSERT_EQ(got.size(), c.pages.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(got[i].index, c.pages[i].index);
                EXPECT_EQ(got[i].text, c.pages[i].text);
                EXPECT_EQ(got[i].given, c.pages[i].given == end ? c.bytes.size() + 1 : c.pages[i].given);
            }
        });
}

// A long run of checks is laid out page by page: each page is handed on
// before the bytes of the next sheet are given, the same pages whatever
// the pieces the bytes come in.
TEST(PageLayout, ALongStreamIsLaidOutAPageAtATime) {
    const std::string bytes = checkBytes(40);
    PaperOptions options;
    options.cpi = 15;
    const std::vector<PaperPage> whole = layOutPages(bytes, options);
    // Makes sure that the run is long enough for the page by page comparison below to mean
    // something.
    ASSERT_GT(whole.size(), 15u);
    const std::vector<HandedOn> handed = layOutByteByByte(bytes, options);
    ASSERT_EQ(handed.size(), whole.size());
    // A separate PrintHead reads the same bytes with the same sheet length and line feed rule, and
    // so gives the expected moment of each page independently of PageLayout.
    PrintHead head({linesPerPage(options), false});
    std::size_t given = 0;
    // The last page is left out, as no later sheet takes the head off it; it is checked after the
    // loop.
    for (std::size_t p = 0; p + 1 < handed.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(handed[p].index, p);
        EXPECT_EQ(handed[p].text, pagesText({whole[p]}));
        // The byte after which the head stands on a later sheet.
        while (static_cast<std::size_t>(head.sheet()) <= p) head.take(static_cast<unsigned char>(bytes[given++]));
        // Neither head nor given is reset between pages, so each round reads on from the byte that
        // left the sheet before.
        EXPECT_EQ(handed[p].given, given);
    }
    // The stream ends partway down a sheet, so the last page waits for finish.
    EXPECT_EQ(handed.back().given, bytes.size() + 1);
    // Pieces of 7 bytes end at arbitrary points, in the middle of a line or between a CR and its
    // LF, so the layout has to carry its state from one take to the next.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        std::string text;
        PageLayout layout(options,
                          [&](std::size_t index, const PaperPage& page) { appendPageText(text, index, page); });
        // The last piece may be shorter: substr stops at the end of the bytes.
        for (std::size_t at = 0; at < bytes.size(); at += piece) layout.take(std::string_view(bytes).substr(at, piece));
        layout.finish();
        EXPECT_EQ(text, pagesText(whole)) << "in pieces of " << piece;
        EXPECT_EQ(layout.pagesGiven(), whole.size());
    }
}

TEST(PaperPage, TheRulesOfTheBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
        // The empty default lets a row leave out its options.
        PaperOptions options{};
    };
    PaperOptions lfReturns;
    lfReturns.lfReturns = true;
    PaperOptions sixLines;  // a 1 in high page at 6 lpi holds 6 lines
    sixLines.heightIn = 1;
    const std::vector<Case> cases{
        {"printable bytes move right", "AB C", "AB C\n"},
        {"CR goes to column 1", "ABC\rx", "xBC\n"},
        {"LF keeps the column", "AB\nC\nD", "AB\n  C\n   D\n"},
        {"LF returns when told", "AB\nC\nD", "AB\nC\nD\n", lfReturns},
        {"CR LF", "AB\r\nC", "AB\nC\n"},
        {"a blank prints nothing", "ABC\r  x", "ABx\n"},
        {"FF starts a page at column 1", "AB\n\fC", "AB\n\fC\n"},
        {"empty pages in between are kept", "A\f\fB", "A\n\f\fB\n"},
        {"no sheet after the last text", "A\n\f\n\n\f  \n", "A\n"},
        {"nothing printed", std::string("\0\n\r\f", 4), ""},
        {"ESC takes the next byte",
         "\x1b"
         "AB\x1b\x1b"
         "C\x1b",
         "BC\n"},
        {"other control bytes print nothing",
         std::string("A\0\a\b\t\v\x0e\x1f"
                     "B",
                     9),
         "AB\n"},
        {"line 7 of six is line 1 of the next page", "A\n\n\n\n\n\nB\n\n\n\n\n\nC", "A\n\f B\n\f  C\n", sixLines},
        {"bytes from 128 as their characters", "\xc4\xc4\xb3\x9c\x7f", "\u2500\u2500\u2502\u00a3\u2302\n"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.what; },
        [](const Case& c) { EXPECT_EQ(text(c.bytes, c.options), c.text); });
}

TEST(PaperPage, ALineFarRightIsKeptWhole) {
    std::string bytes = blanks(5000) + "X\nY";
    std::vector<PaperPage> pages = layOutPages(bytes, PaperOptions{});
    ASSERT_EQ(pages[0].forms[0].lines.size(), 2u);
    EXPECT_EQ(pages[0].forms[0].lines[0].firstColumn, 5001u);
    EXPECT_EQ(pages[0].forms[0].lines[1].firstColumn, 5002u);
    EXPECT_EQ(pages[0].forms[0].lines[1].at(5002), 'Y');
    EXPECT_EQ(pages[0].forms[0].lines[1].at(5001), ' ');
}

TEST(PaperPage, EdgeWarnings) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> warnings;
        PaperOptions options{};
    };
    PaperOptions twelve;
    twelve.cpi = 12;
    PaperOptions fifteen;
    fifteen.cpi = 15;
    // Half an inch on each axis leaves (8.5 - 0.5) * 10 = 80 columns and (11 - 0.5) * 6 = 63 lines
    // on the sheet.
    PaperOptions shifted;
    shifted.offsetX = 0.5;
    shifted.offsetY = 0.5;
    PaperOptions a4;
    a4.widthIn = 210 / 25.4;
    a4.heightIn = 297 / 25.4;
    a4.offsetY = 0.25;
    // At 12 cpi the edge lies after column 102 and at 15 cpi after 127, beyond the check's
    // furthest column, 118. A warning names one range from the first to the last printed column
    // past the edge, blanks between them included: A in 91 and B in 101 give 91-101. Below the
    // bottom the range covers the whole text of the line, and the line gets no second warning for
    // the right edge.
    const std::vector<Case> cases{
        {"the worked check at 10 cpi",
         checkBytes(1),
         {"page 1, line 3: columns 99-106 fall past the right edge, 8.5 in at 10 cpi",
          "page 1, line 8: columns 112-118 fall past the right edge, 8.5 in at 10 cpi",
          "page 1, line 11: columns 86-115 fall past the right edge, 8.5 in at 10 cpi"}},
        {"the worked check at 12 cpi",
         checkBytes(1),
         {"page 1, line 3: columns 103-106 fall past the right edge, 8.5 in at 12 cpi",
          "page 1, line 8: columns 112-118 fall past the right edge, 8.5 in at 12 cpi",
          "page 1, line 11: columns 103-115 fall past the right edge, 8.5 in at 12 cpi"},
         twelve},
        {"the worked checks fit at 15 cpi", checkBytes(3), {}, fifteen},
        {"column 85 is the last at 10 cpi", blanks(84) + "X", {}},
        {"one column", blanks(85) + "X", {"page 1, line 1: column 86 falls past the right edge, 8.5 in at 10 cpi"}},
        {"blanks past the edge are no text", std::string("X") + blanks(200), {}},
        {"text beyond blanks past the edge",
         blanks(90) + "A" + blanks(9) + "B",
         {"page 1, line 1: columns 91-101 fall past the right edge, 8.5 in at 10 cpi"}},
        {"an offset moves the edge",
         blanks(80) + "X",
         {"page 1, line 1: column 81 falls past the right edge, 8.5 in at 10 cpi from a 0.5 in offset"},
         shifted},
        // The paper moves 66 lines a page; an offset of half an inch puts
        // the last three below the sheet.
        {"an offset pushes lines below the bottom",
         std::string(62, '\n') + "A\nB\n\r\nC" + blanks(200) + "D\fE",
         {"page 1, line 64: column 2 falls below the bottom edge, 11 in at 6 lpi from a 0.5 in offset",
          "page 1, line 66: columns 1-202 fall below the bottom edge, 11 in at 6 lpi from a 0.5 in offset"},
         shifted},
        {"below the bottom takes the place of past the right",
         std::string(65, '\n') + blanks(100) + "Z",
         {"page 1, line 66: column 101 falls below the bottom edge, 11 in at 6 lpi from a 0.5 in offset"},
         shifted},
        {"a4 holds 70 lines at 6 lpi, 68 below a quarter inch",
         std::string(67, '\n') + "A\nB\nC",
         {"page 1, line 69: column 2 falls below the bottom edge, 11.69 in at 6 lpi from a 0.25 in offset",
          "page 1, line 70: column 3 falls below the bottom edge, 11.69 in at 6 lpi from a 0.25 in offset"},
         a4},
        {"pages are named",
         std::string("\f\n") + blanks(85) + "X",
         {"page 2, line 2: column 86 falls past the right edge, 8.5 in at 10 cpi"}},
    };
    forEachCase(
        cases, [](const Case& c) { return c.what; },
        [](const Case& c) { EXPECT_EQ(edgeWarnings(layOutPages(c.bytes, c.options), c.options), c.warnings); });
}

TEST(PaperPage, PageAndPaperSizes) {
    PaperOptions o;
    EXPECT_EQ(linesPerPage(o), 66);
    EXPECT_EQ(lastColumnOnPaper(o), 85);
    EXPECT_EQ(lastLineOnPaper(o), 66);
    o.lpi = 8;
    // 8.5 in at 17 cpi is 144.5 columns; half a column does not count.
    o.cpi = 17;
    EXPECT_EQ(linesPerPage(o), 88);
    EXPECT_EQ(lastColumnOnPaper(o), 144);
    o.offsetX = 0.3;
    // (11 - 0.1) * 8 = 87.2, so 87 lines fit below the offset.
    o.offsetY = 0.1;
    EXPECT_EQ(lastColumnOnPaper(o), 139);  // 8.2 in at 17 cpi is 139.4 columns
    EXPECT_EQ(lastLineOnPaper(o), 87);
    EXPECT_EQ(linesPerPage(o), 88);  // the paper still moves a whole sheet
}

// The options set one by one, as the command line gives them, and checked
// together once all are set.
std::string setAll(PaperOptions& o, const std::vector<std::pair<std::string, std::string>>& given) {
    for (const auto& [name, value] : given)
        if (std::string why = setPaperOption(o, name, value); !why.empty()) return why;
    const Result<void> fits = checkPaperOptions(o);
    return fits ? "" : fits.error().reason;
}

TEST(PaperPage, OptionsAreTakenByName) {
    PaperOptions o;
    EXPECT_EQ(setAll(o, {{"cpi", "17"},
                         {"lpi", "8"},
                         {"paper", "legal"},
                         {"offset", "0.25,0.5"},
                         {"lf-returns", ""},
                         {"grid", ""}}),
              "");
    EXPECT_EQ(o.cpi, 17);
    EXPECT_EQ(o.lpi, 8);
    EXPECT_EQ(o.widthIn, 8.5);
    EXPECT_EQ(o.heightIn, 14);
    EXPECT_EQ(o.offsetX, 0.25);
    EXPECT_EQ(o.offsetY, 0.5);
    EXPECT_TRUE(o.lfReturns);
    EXPECT_TRUE(o.grid);

    const PaperOptions none;
    EXPECT_TRUE(checkPaperOptions(none));
    EXPECT_EQ(none.cpi, 10);
    EXPECT_EQ(none.lpi, 6);
    EXPECT_EQ(none.widthIn, 8.5);
    EXPECT_EQ(none.heightIn, 11);
    EXPECT_FALSE(none.lfReturns || none.grid);

    PaperOptions a4;
    EXPECT_EQ(setPaperOption(a4, "paper", "a4"), "");
    EXPECT_NEAR(a4.widthIn, 8.2677, 1e-4);
    EXPECT_NEAR(a4.heightIn, 11.6929, 1e-4);
    PaperOptions custom;
    EXPECT_EQ(setPaperOption(custom, "paper", "9.5x11"), "");
    EXPECT_EQ(custom.widthIn, 9.5);
    EXPECT_EQ(custom.heightIn, 11);

    // The limits the messages state are taken.
    for (const char* pitch : {"1", "100"}) {
        PaperOptions edge;
        EXPECT_EQ(setAll(edge, {{"cpi", pitch}, {"lpi", pitch}}), "") << pitch;
    }
    PaperOptions largest;
    EXPECT_EQ(setAll(largest, {{"paper", "50x50"}}), "");
    EXPECT_EQ(largest.heightIn, 50);

    EXPECT_TRUE(isPaperOption("offset"));
    EXPECT_FALSE(isPaperOption("pdf"));
}

TEST(PaperPage, ValuesThatDoNotFit) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> given;
        std::string error;
    };
    const std::vector<Case> cases{
        {{{"cpi", "ten"}}, "--cpi needs a number from 1 to 100, not 'ten'"},
        {{{"cpi", "0"}}, "--cpi needs a number from 1 to 100, not '0'"},
        {{{"lpi", "6x"}}, "--lpi needs a number from 1 to 100, not '6x'"},
        {{{"lpi", ""}}, "--lpi needs a number from 1 to 100, not ''"},
        {{{"cpi", "nan"}}, "--cpi needs a number from 1 to 100, not 'nan'"},
        {{{"paper", "tabloid"}}, "--paper needs letter, legal, a4 or WxH in inches from 1 to 50, not 'tabloid'"},
        {{{"paper", "8.5x"}}, "--paper needs letter, legal, a4 or WxH in inches from 1 to 50, not '8.5x'"},
        {{{"paper", "0.5x11"}}, "--paper needs letter, legal, a4 or WxH in inches from 1 to 50, not '0.5x11'"},
        {{{"paper", "8.5x110"}}, "--paper needs letter, legal, a4 or WxH in inches from 1 to 50, not '8.5x110'"},
        {{{"paper", "51x11"}}, "--paper needs letter, legal, a4 or WxH in inches from 1 to 50, not '51x11'"},
        {{{"lpi", "100.5"}}, "--lpi needs a number from 1 to 100, not '100.5'"},
        {{{"offset", "1"}}, "--offset needs X,Y in inches, neither below 0, not '1'"},
        {{{"offset", "-0.1,0"}}, "--offset needs X,Y in inches, neither below 0, not '-0.1,0'"},
        {{{"offset", "9,0"}}, "--offset 9,0 lies off the 8.5x11 in paper"},
        {{{"offset", "1,3"}, {"paper", "4x3"}}, "--offset 1,3 lies off the 4x3 in paper"},
        {{{"checks-per-sheet", "4"}}, "--checks-per-sheet needs a whole number from 1 to 3, not '4'"},
        {{{"checks-per-sheet", "0"}}, "--checks-per-sheet needs a whole number from 1 to 3, not '0'"},
        {{{"checks-per-sheet", "2.5"}}, "--checks-per-sheet needs a whole number from 1 to 3, not '2.5'"},
        {{{"checks-per-sheet", "two"}}, "--checks-per-sheet needs a whole number from 1 to 3, not 'two'"},
        {{{"form-height", "0"}}, "--form-height needs a number from 0.5 to 50, not '0'"},
        {{{"form-height", "-3.5"}}, "--form-height needs a number from 0.5 to 50, not '-3.5'"},
        {{{"form-height", "51"}}, "--form-height needs a number from 0.5 to 50, not '51'"},
        {{{"checks-per-sheet", "3"}, {"form-height", "3.7"}},
         "--form-height 3.7 for 3 checks a sheet takes 11.1 in, more than the 11 in of the 8.5x11 in paper"},
        {{{"checks-per-sheet", "3"}, {"form-height", "3.667"}},
         "--form-height 3.667 for 3 checks a sheet takes 11.001 in, more than the 11 in of the 8.5x11 in paper"},
        {{{"checks-per-sheet", "3"}, {"offset", "0,0.6"}},
         "--form-height 3.5 for 3 checks a sheet takes 10.5 in, more than the 10.4 in below the 0.6 in offset on "
         "the 8.5x11 in paper"},
        {{{"checks-per-sheet", "2"}, {"paper", "8.5x7"}, {"offset", "0,0.1"}},
         "--form-height 3.5 for 2 checks a sheet takes 7 in, more than the 6.9 in below the 0.1 in offset on the "
         "8.5x7 in paper"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.given.front().first + " " + c.given.front().second; },
        [](const Case& c) {
            PaperOptions o;
            EXPECT_EQ(setAll(o, c.given), c.error);
        });
}

// The forms fit when they fill the paper below the offset exactly, and the
// pitch between them does not matter at one check to a sheet.
TEST(PaperPage, FormsThatFit) {
    const std::vector<std::vector<std::pair<std::string, std::string>>> fits{
        {{"checks-per-sheet", "3"}},
        {{"checks-per-sheet", "3"}, {"offset", "0.25,0.5"}},  // 10.5 in below the offset: exactly three
        {{"checks-per-sheet", "3"}, {"paper", "a4"}, {"form-height", "3.8"}},
        {{"checks-per-sheet", "2"}, {"form-height", "5.5"}},
        {{"checks-per-sheet", "1"}, {"form-height", "40"}},
    };
    for (const auto& given : fits) {
        PaperOptions o;
        EXPECT_EQ(setAll(o, given), "") << given.front().second;
        EXPECT_FALSE(paperMisfit(o));
    }
    PaperOptions o;
    EXPECT_EQ(setAll(o, {{"checks-per-sheet", "3"}, {"form-height", "3.75"}}).substr(0, 13), "--form-height");
    ASSERT_TRUE(paperMisfit(o));
    EXPECT_EQ(paperMisfit(o)->option, "form-height");
    EXPECT_EQ(o.checksPerSheet, 3);
    EXPECT_EQ(o.formHeightIn, 3.75);
    EXPECT_TRUE(isPaperOption("checks-per-sheet") && isPaperOption("form-height"));
    EXPECT_EQ(paperSource(o, "form-height"), &o.sources.formHeight);
}

// Form feeds go on from form to form, and from the last to a new sheet;
// each form is kept from its own line 1.
TEST(PaperPage, FormsOfASheet) {
    PaperOptions o;
    o.checksPerSheet = 3;
    const std::vector<PaperPage> pages = layOutPages("ONE\f\nTWO\fTHREE\fFOUR", o);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].forms.size(), 3u);
    EXPECT_EQ(pages[0].forms[0].lines.size(), 1u);
    EXPECT_EQ(pages[0].forms[0].lines[0].text, "ONE");
    ASSERT_EQ(pages[0].forms[1].lines.size(), 2u);
    EXPECT_EQ(pages[0].forms[1].lines[1].text, "TWO");
    EXPECT_EQ(pages[0].forms[2].lines[0].text, "THREE");
    ASSERT_EQ(pages[1].forms.size(), 1u);
    EXPECT_EQ(pages[1].forms[0].lines[0].text, "FOUR");
    // 3.5 in at 6 lpi is 21 lines: the text view puts the forms on lines 1, 22 and 43.
    EXPECT_EQ(pages[0].forms[1].sheetLine, 22);
    EXPECT_EQ(pages[0].forms[2].sheetLine, 43);
    std::string sheet =
        std::string("ONE\n") + std::string(21, '\n') + "TWO\n" + std::string(19, '\n') + "THREE\n\fFOUR\n";
    EXPECT_EQ(pagesText(pages), sheet);

    // A sheet begun on its second form keeps the first empty; no form is
    // kept after the last with text.
    const std::vector<PaperPage> second = layOutPages("\fTWO", o);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(second[0].forms.size(), 2u);
    EXPECT_TRUE(second[0].forms[0].lines.empty());

    // At 7 lpi a form is 24.5 lines: the text view rounds its place.
    o.lpi = 7;
    const std::vector<PaperPage> seven = layOutPages("\fB\fC", o);
    EXPECT_EQ(seven[0].forms[1].sheetLine, 26);
    EXPECT_EQ(seven[0].forms[2].sheetLine, 50);
}

// The last form of a sheet holds the lines down to the sheet's bottom;
// what lies below the edge is said with its form.
TEST(PaperPage, TheLastFormsLinesBelowTheEdge) {
    PaperOptions o;
    o.checksPerSheet = 3;
    o.offsetY = 0.5;  // 10.5 in below it: the third form has 21 lines on the paper
    EXPECT_EQ(lastLineOnForm(o, 0), 63);
    EXPECT_EQ(lastLineOnForm(o, 2), 21);
    EXPECT_DOUBLE_EQ(formTopInches(o, 2), 7);
    const std::vector<PaperPage> pages = layOutPages(std::string("\f\f") + std::string(21, '\n') + "LOW", o);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(
        edgeWarnings(pages, o),
        std::vector<std::string>{
            "page 1, form 3, line 22: columns 1-3 fall below the bottom edge, 11 in at 6 lpi from a 0.5 in offset"});
    // 24 lines from the third form's line 1 the paper leaves the sheet.
    EXPECT_EQ(layOutPages(std::string("\f\f") + std::string(24, '\n') + "NEXT", o).size(), 2u);
    o.checksPerSheet = 1;
    EXPECT_EQ(formTopInches(o, 2), 0);
}

}  // namespace
}  // namespace draftpen

namespace draftpen {
namespace {

// The legend names each option's value and where it came from; a paper of
// a known size by its name too.
TEST(PaperPage, TheLegendOfTheOptionsAndTheirSources) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> given;  // in order, the source of each named after it
        std::string legend;
    };
    const std::vector<Case> cases{
        {{}, "10 cpi (default) · 6 lpi (default) · letter 8.5 x 11 in (default) · offset 0.00, 0.00 in (default)"},
        {{{"cpi", "17"}, {"offset", "0.25,0.5"}},
         "17 cpi (--cpi) · 6 lpi (default) · letter 8.5 x 11 in (default) · offset 0.25, 0.50 in (--offset)"},
        {{{"cpi", "16.666"}, {"lpi", "8"}, {"paper", "a4"}},
         "16.67 cpi (--cpi) · 8 lpi (--lpi) · a4 8.27 x 11.69 in (--paper) · offset 0.00, 0.00 in (default)"},
        {{{"paper", "legal"}},
         "10 cpi (default) · 6 lpi (default) · legal 8.5 x 14 in (--paper) · offset 0.00, 0.00 "
         "in (default)"},
        {{{"paper", "8.5x5"}, {"offset", "1.3,0"}},
         "10 cpi (default) · 6 lpi (default) · 8.5 x 5 in (--paper) · offset 1.30, 0.00 in (--offset)"},
    };
    test::forEachCase(
        cases, [](const Case& c) { return c.legend.substr(0, 20); },
        [](const Case& c) {
            PaperOptions o;
            for (const auto& [name, value] : c.given) {
                ASSERT_EQ(setPaperOption(o, name, value), "");
                *paperSource(o, name) = "--" + name;
            }
            EXPECT_EQ(paperLegend(o), c.legend);
            EXPECT_EQ(paperLegendItems(o).size(), 4u);
        });
    PaperOptions fromFile;
    fromFile.sources.offset = "draftpen.toml line 4";
    EXPECT_EQ(paperLegendItems(fromFile)[3], "offset 0.00, 0.00 in (draftpen.toml line 4)");
    // Forms are said only where there are several.
    PaperOptions forms;
    forms.formHeightIn = 3.667;
    EXPECT_EQ(paperLegendItems(forms).size(), 4u);
    forms.checksPerSheet = 3;
    forms.sources.checksPerSheet = "--checks-per-sheet";
    ASSERT_EQ(paperLegendItems(forms).size(), 5u);
    EXPECT_EQ(paperLegendItems(forms)[4], "3 checks a sheet (--checks-per-sheet), 3.67 in apart (default)");
}

// What falls off, line by line: the columns past the right edge, or all of
// a line below the bottom edge.
TEST(PaperPage, TheTextThatFallsOffTheSheet) {
    // (11 - 1) * 6 = 60 lines fit, one row of text per sixth of an inch.
    PaperOptions o;
    o.offsetY = 1;  // lines 61 to 66 lie below the bottom edge
    const std::string bytes = std::string(80, ' ') + "ABCDEFGHIJ\r\n" + std::string(60, '\n') + "  LOW\fPAGE TWO";
    const std::vector<EdgeOverflow> found = edgeOverflows(layOutPages(bytes, o), o);
    ASSERT_EQ(found.size(), 2u);
    // The page counts from 0 here, while lines and columns count from 1.
    EXPECT_EQ(found[0].page, 0u);
    EXPECT_EQ(found[0].line, 1u);
    EXPECT_EQ(found[0].firstColumn, 86u);
    EXPECT_EQ(found[0].lastColumn, 90u);
    EXPECT_FALSE(found[0].belowBottom);
    EXPECT_EQ(found[1].line, 62u);
    // These columns lie well within the width; they are reported because the whole line is below
    // the sheet.
    EXPECT_EQ(found[1].firstColumn, 3u);
    EXPECT_EQ(found[1].lastColumn, 5u);
    EXPECT_TRUE(found[1].belowBottom);
}

}  // namespace
}  // namespace draftpen
