// How askLine reads a typed line as a text or a number answer.
#include <cmath>
#include <cstdint>
#include <string>

#include "Check.hpp"
#include "model/NumberText.hpp"
#include "screen/AskLine.hpp"

using namespace draftpen;

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void checkText(std::string_view line) {
    const ParsedAnswer r = parseTextAnswer(line);
    FUZZ_CHECK(!r.overflow, line);
    const std::string& a = r.answer.text;
    FUZZ_CHECK(a.size() <= line.size(), line);
    // The answer is a piece of the line.
    FUZZ_CHECK(line.find(a) != std::string_view::npos, line);
    std::size_t lead = 0;
    while (lead < line.size() && blank(line[lead])) ++lead;
    const bool quotedAnswer = lead < line.size() && line[lead] == '"';
    if (quotedAnswer) {
        FUZZ_CHECK(a.find('"') == std::string::npos, line);
    } else {
        FUZZ_CHECK(a.find(',') == std::string::npos, line);
        FUZZ_CHECK(a.empty() || a.back() != ' ', line);
        FUZZ_CHECK(a.empty() || !blank(a.front()), line);
        // An unquoted line with no comma is always taken.
        if (line.find(',') == std::string_view::npos) FUZZ_CHECK(r.accepted, line);
    }
    // Taken again, an accepted plain answer reads as itself.
    if (r.accepted && !quotedAnswer && !a.empty()) {
        const ParsedAnswer again = parseTextAnswer(a);
        FUZZ_CHECK(again.accepted && again.answer.text == a, line);
    }
}

void checkNumber(std::string_view line) {
    const ParsedAnswer r = parseNumberAnswer(line);
    FUZZ_CHECK(std::isfinite(r.answer.number), line);
    FUZZ_CHECK(!(r.accepted && r.overflow), line);
    if (!r.accepted) {
        FUZZ_CHECK(r.answer.number == 0.0f, line);
        return;
    }
    // What is accepted is the number the text holds, and its own text reads
    // back as the same answer.
    FUZZ_CHECK(r.answer.number == textToNumber(line), line);
    const ParsedAnswer again = parseNumberAnswer(numberToText(r.answer.number));
    FUZZ_CHECK(again.accepted, line);
    const double err = std::fabs(static_cast<double>(again.answer.number) - static_cast<double>(r.answer.number));
    FUZZ_CHECK(err <= std::fabs(static_cast<double>(r.answer.number)) * 6e-7 + 1e-45, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    checkText(line);
    checkNumber(line);
    return 0;
}
