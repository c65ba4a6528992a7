#include "model/PrintHead.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using test::forEachCase;

struct Case {
    std::string name;
    std::string bytes;
    PrintHead::Paper paper;
    int printerColumn;  // the channel's count
    int sheet;
    long line, column;  // where the next character lands
    int form = 0;
};

// Letter paper at 6 lpi with three forms 3.5 in apart: 45 lines from the
// second form's line 1 to the sheet's end, 24 from the third's.
PrintHead::Paper threeForms() {
    PrintHead::Paper paper{66, false, 3, {45, 24}};
    return paper;
}

// The channel counts as the program places fields; the paper follows the
// printer. They part where a printer does what the count does not see.
TEST(PrintHead, TheChannelsCountAndThePaperEachByTheirOwnRules) {
    const std::vector<Case> cases = {
        {"printing bytes", "abc", {}, 3, 0, 1, 4},
        {"CR", "abc\r", {}, 0, 0, 1, 1},
        {"LF keeps the column", "ab\n\n", {}, 2, 0, 3, 3},
        {"LF returns on such a printer", "ab\n", {0, true}, 2, 0, 2, 1},
        {"ESC takes the next byte, which the channel still counts", "\x1bMab", {}, 3, 0, 1, 3},
        {"a CR after ESC is the ESC's, but the channel resets", "ab\x1b\rc", {}, 1, 0, 1, 4},
        {"FF starts a new sheet; the channel does not see it", "ab\fc", {}, 3, 1, 1, 2},
        {"lines run on over continuous forms", std::string(70, '\n'), {}, 0, 0, 71, 1},
        {"sheets of 66 lines", std::string(70, '\n'), {66, false}, 0, 1, 5, 1},
        {"other control bytes print nothing", std::string("\0\x06\x1e", 3), {}, 0, 0, 1, 1},
        {"FF goes on to the next form of the sheet", "ab\fc", threeForms(), 3, 0, 1, 2, 1},
        {"FF from the last form starts a sheet", "\f\f\fc", threeForms(), 1, 1, 1, 2, 0},
        {"the last form runs to the sheet's end", std::string("\f\f") + std::string(23, '\n'), threeForms(), 0, 0, 24,
         1, 2},
        {"and past it the next sheet's first form", std::string("\f\f") + std::string(24, '\n'), threeForms(), 0, 1, 1,
         1, 0},
        {"a form's lines run on over the next form", std::string("\f") + std::string(30, '\n'), threeForms(), 0, 0, 31,
         1, 1},
        // The last check's feeds ran past the sheet: the next check takes the
        // new sheet's first form, not its second.
        {"FF after feeds past the sheet", std::string("\f\f") + std::string(30, '\n') + "\fx", threeForms(), 1, 1, 1, 2,
         0},
        {"FF after text past the sheet", std::string("\f\f") + std::string(30, '\n') + "x\f", threeForms(), 1, 1, 1, 1,
         1},
        {"one form to a sheet: FF after feeds past it still starts a sheet",
         std::string(70, '\n') + "\f",
         {66, false},
         0,
         2,
         1,
         1,
         0},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [](const Case& c) {
            PrintHead head(c.paper);
            head.take(c.bytes);
            EXPECT_EQ(head.printerColumn(), c.printerColumn);
            EXPECT_EQ(head.sheet(), c.sheet);
            EXPECT_EQ(head.line(), c.line);
            EXPECT_EQ(head.column(), c.column);
            EXPECT_EQ(head.form(), c.form);
        });
}

TEST(PrintHead, TheColumnRule) {
    PrintHead head;
    head.take("0123456789");              // the channel at 10
    EXPECT_FALSE(head.needsNewLine(11));  // exactly where the head stands
    EXPECT_FALSE(head.needsNewLine(12));
    EXPECT_TRUE(head.needsNewLine(10));
    EXPECT_EQ(PrintHead::targetOf(1), 0);
    EXPECT_EQ(PrintHead::targetOf(-5), 0);
    EXPECT_EQ(PrintHead::targetOf(255), 254);
    EXPECT_EQ(PrintHead::targetOf(256), 0);  // past 255 the count wraps
    EXPECT_EQ(PrintHead::targetOf(300), 44);
    EXPECT_EQ(PrintHead::targetOf(10.5), 10);  // rounded, halves away from zero
}

}  // namespace
}  // namespace draftpen

namespace draftpen {
namespace {

// A check on a printer that takes pages starts a fresh sheet with the head
// at line 1, column 1 and the channel at 0, whatever the check before left;
// on continuous forms it goes on from there. The paper's rules stay.
TEST(PrintHead, TheHeadANextCheckStartsFrom) {
    PrintHead last({66, true});
    last.take("\n\n\nACCT 2231\f\n\nTWO");  // sheet 1, line 3, column 4; the channel at 12
    ASSERT_EQ(last.printerColumn(), 12);

    const PrintHead fresh = headForNextCheck(last, PaperFeed::pages);
    EXPECT_EQ(fresh.printerColumn(), 0);
    EXPECT_EQ(fresh.sheet(), 0);
    EXPECT_EQ(fresh.line(), 1);
    EXPECT_EQ(fresh.column(), 1);
    EXPECT_EQ(fresh.paper().linesPerSheet, 66);
    EXPECT_TRUE(fresh.paper().lfReturns);
    EXPECT_FALSE(fresh.needsNewLine(10));  // so no extra CR LF carries over

    const PrintHead on = headForNextCheck(last, PaperFeed::continuous);
    EXPECT_EQ(on.printerColumn(), 12);
    EXPECT_EQ(on.sheet(), 1);
    EXPECT_EQ(on.line(), 3);
    EXPECT_EQ(on.column(), 4);
    EXPECT_TRUE(on.needsNewLine(10));
}

}  // namespace
}  // namespace draftpen
