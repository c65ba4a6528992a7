// The paper of any printer byte stream: the first bytes choose the pitches
// and the paper, the rest is the stream.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Check.hpp"
#include "model/PaperPage.hpp"
#include "render/PaperRender.hpp"

using namespace draftpen;

// Lays the stream out as pages, then holds the pages, their edge warnings and their joined text
// against one another. One walk over the pages checks each form and line and gathers the line and
// character counts that bound the later checks, so it has to come first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    PaperOptions o;
    o.cpi = 1 + data[0] % 30;
    o.lpi = 1 + data[1] % 12;
    o.heightIn = 1 + data[2] % 4;
    o.widthIn = 1 + (data[3] & 7);
    // One byte serves three options: 0x9A gives width 3 from its low three bits, offset 0.75 from
    // the next two, and lfReturns from the top bit.
    o.offsetY = (data[3] >> 3 & 3) * 0.25;
    o.lfReturns = data[3] & 0x80;
    o.checksPerSheet = 1 + (data[2] >> 5) % 3;
    // The offset is at most 0.75 and the height at least 1, so this stays above zero. Height 2,
    // offset 0.5 and three checks give 0.5.
    o.formHeightIn = (o.heightIn - o.offsetY) / o.checksPerSheet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view stream = input.substr(4);

    const std::vector<PaperPage> pages = layOutPages(stream, o);
    FUZZ_CHECK(!pages.empty(), input);
    std::size_t lines = 0, cells = 0;
    const PrintHead::Paper paper = headPaper(o);
    for (const PaperPage& page : pages) {
        FUZZ_CHECK(!page.forms.empty() && page.forms.size() <= static_cast<std::size_t>(o.checksPerSheet), input);
        for (std::size_t f = 0; f < page.forms.size(); ++f) {
            const std::vector<PaperLine>& formLines = page.forms[f].lines;
            FUZZ_CHECK(formLines.size() <= static_cast<std::size_t>(paper.linesFrom(static_cast<int>(f))), input);
            for (const PaperLine& line : formLines) {
                // Counted before empty lines are skipped, since the newline count below includes
                // them.
                ++lines;
                if (line.empty()) continue;
                FUZZ_CHECK(line.firstColumn >= 1, input);
                FUZZ_CHECK(line.text.front() != ' ' && line.text.back() != ' ', input);
                for (char c : line.text) {
                    if (c != ' ') ++cells;
                    FUZZ_CHECK(c == ' ' || static_cast<unsigned char>(c) > 32, input);
                }
            }
        }
    }
    // Every character on the paper came from a printable byte of the stream.
    const auto printable = static_cast<std::size_t>(
        std::count_if(stream.begin(), stream.end(), [](char c) { return static_cast<unsigned char>(c) > 32; }));
    // One way only: a byte may leave no mark, but no mark may lack a byte.
    FUZZ_CHECK(cells <= printable, input);
    // The last page given has text, unless there is only one.
    if (pages.size() > 1) FUZZ_CHECK(!pages.back().forms.back().lines.empty(), input);

    const std::vector<std::string> warnings = edgeWarnings(pages, o);
    FUZZ_CHECK(warnings.size() <= lines, input);
    for (const std::string& w : warnings) FUZZ_CHECK(w.rfind("page ", 0) == 0, input);

    const std::string text = pagesText(pages);
    // Form feeds stand between pages, so three pages hold two. The check that pages is not empty
    // keeps the subtraction from wrapping.
    FUZZ_CHECK(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\f')) == pages.size() - 1, input);
    if (o.checksPerSheet == 1)
        FUZZ_CHECK(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) == lines, input);
    FUZZ_CHECK(layOutPages(stream, o).size() == pages.size(), input);  // no hidden state
    return 0;
}
