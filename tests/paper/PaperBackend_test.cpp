#include "render/PaperBackend.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "model/PaperPage.hpp"
#include "render/PaperRender.hpp"
#include "support/CheckBytes.hpp"

namespace draftpen {
namespace {

using test::checkBytes;

// The table hands each call to the renderer it names: two entries of one
// signature (the PDF and the PNG) swapped would print the wrong file.
TEST(PaperBackend, EachEntryIsTheRenderersOwnCall) {
    const PaperHold paper;
    ASSERT_TRUE(paper) << paper.failure().reason;
    const std::string bytes = checkBytes(1);
    const PaperOptions options;
    const Result<std::string> pdf = paper->renderPdf(bytes, options, {});
    ASSERT_TRUE(pdf) << pdf.error().reason;
    EXPECT_EQ(*pdf, renderPdf(bytes, options));
    const Result<std::string> png = paper->renderPng(bytes, options, {});
    ASSERT_TRUE(png) << png.error().reason;
    EXPECT_EQ(*png, renderPng(bytes, options));
    const std::vector<PaperPage> pages = layOutPages(bytes, options);
    EXPECT_EQ(paper->pagesText(pages), pagesText(pages));
    EXPECT_EQ(paper->cupsMediaName(8.5, 11), "na_letter_8.5x11in");
}

// What the renderer or the CUPS client meets comes back as a failure with
// its reason, never as an exception: none may cross the module's edge.
TEST(PaperBackend, FailuresComeBackAsValues) {
    const PaperHold paper;
    ASSERT_TRUE(paper) << paper.failure().reason;
    const PaperOptions options;
    const std::vector<PaperPage> pages = layOutPages(checkBytes(1), options);
    ASSERT_FALSE(pages.empty());
    {
        SCOPED_TRACE("a writer that takes nothing");
        const TestPrintMarks marks;  // kept by the document, as the options are
        Result<PdfDocument*> begun = paper->beginPdf(options, marks, [](std::string_view) { return false; });
        ASSERT_TRUE(begun) << begun.error().reason;
        const HeldPdf pdf(*begun, HeldPdfCloser{&*paper});
        Result<void> drawn = paper->drawPdfPage(pdf.get(), 0, pages[0]);
        if (drawn) drawn = paper->finishPdf(pdf.get());
        ASSERT_FALSE(drawn);
        EXPECT_NE(drawn.error().reason.find("PDF"), std::string::npos) << drawn.error().reason;
    }
    {
        SCOPED_TRACE("no printer named");
        const Result<PagesAccepted> sent =
            paper->cupsPrint("", std::chrono::milliseconds(1000), {"%PDF-", "Check", 8.5, 5});
        ASSERT_FALSE(sent);
        EXPECT_EQ(sent.error().reason, "no printer is chosen");
    }
}

}  // namespace
}  // namespace draftpen
