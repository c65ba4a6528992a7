/*
 * Runs trimmed() over a table of texts, each row naming the blanks to strip and the ends to strip
 * them from; blanks inside the text must stay.
 */
#include "model/Trimmed.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

struct TrimCase {
    std::string_view text;
    // A set of characters, not a sequence: " \t" also strips the trailing "\t ", where the order
    // is reversed.
    std::string_view blanks;
    TrimEnds ends;
    std::string_view kept;
};

TEST(Trimmed, LeavesWhatStandsBetweenTheBlanks) {
    // Trimming stops at the first character outside the set, so with only a space given, the tabs
    // around 3/4/25 stay.
    const std::vector<TrimCase> cases = {
        {"  PAY  TO  ", " ", TrimEnds::both, "PAY  TO"},
        {"  PAY  TO  ", " ", TrimEnds::back, "  PAY  TO"},
        {"PAY", " ", TrimEnds::both, "PAY"},
        {"", " ", TrimEnds::both, ""},
        {"    ", " ", TrimEnds::both, ""},
        {"    ", " ", TrimEnds::back, ""},
        {"x ", " ", TrimEnds::back, "x"},
        {" \t3/4/25\t ", " \t", TrimEnds::both, "3/4/25"},
        {" \t3/4/25\t ", " ", TrimEnds::both, "\t3/4/25\t"},
        {"\r\n", " ", TrimEnds::both, "\r\n"},
    };
    test::forEachCase(
        cases, [](const TrimCase& c) { return test::visible(c.text); },
        [](const TrimCase& c) { EXPECT_EQ(trimmed(c.text, c.blanks, c.ends), c.kept); });
}

}  // namespace
}  // namespace draftpen
