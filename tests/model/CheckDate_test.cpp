// A check date typed as free text, read as the calendar date it stands for.
#include "model/CheckDate.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using test::forEachCase;

// A typed text, the order in which its day and month are read, and the date expected, or nullopt
// where the text must be refused.
struct DateCase {
    std::string typed;
    DateOrder order;
    std::optional<CalendarDate> read;
};

TEST(CheckDate, TheUsualFormsReadAsTheirDate) {
    // A fixed printing date keeps the two-digit years independent of the day the test runs. With
    // 2025 the window is 1936 to 2035, so 35 reads as 2035 and 36 as 1936.
    const CalendarDate printed{2025, 3, 15};
    const std::vector<DateCase> cases = {
        {"03/15/90", DateOrder::mdy, CalendarDate{1990, 3, 15}},
        {"3/5/25", DateOrder::mdy, CalendarDate{2025, 3, 5}},
        {"03/15/2025", DateOrder::mdy, CalendarDate{2025, 3, 15}},
        {"  12/31/99 ", DateOrder::mdy, CalendarDate{1999, 12, 31}},
        {"2025-03-15", DateOrder::mdy, CalendarDate{2025, 3, 15}},
        {"2025-3-5", DateOrder::dmy, CalendarDate{2025, 3, 5}},  // the year first is never in doubt
        {"15/03/25", DateOrder::dmy, CalendarDate{2025, 3, 15}},
        {"03/04/25", DateOrder::mdy, CalendarDate{2025, 3, 4}},
        {"03/04/25", DateOrder::dmy, CalendarDate{2025, 4, 3}},
        {"29/02/2024", DateOrder::dmy, CalendarDate{2024, 2, 29}},
        // Two-digit years: the hundred years that end ten years after printing.
        {"01/01/35", DateOrder::mdy, CalendarDate{2035, 1, 1}},
        {"01/01/36", DateOrder::mdy, CalendarDate{1936, 1, 1}},
        {"01/01/00", DateOrder::mdy, CalendarDate{2000, 1, 1}},
        // Texts that are no date.
        {"15/03/25", DateOrder::mdy, std::nullopt},
        {"02/29/2025", DateOrder::mdy, std::nullopt},
        {"02/29/1900", DateOrder::mdy, std::nullopt},
        {"04/31/25", DateOrder::mdy, std::nullopt},
        {"00/10/25", DateOrder::mdy, std::nullopt},
        {"03/15/125", DateOrder::mdy, std::nullopt},
        {"03-15-25", DateOrder::mdy, std::nullopt},
        {"03/15", DateOrder::mdy, std::nullopt},
        {"March 15, 1990", DateOrder::mdy, std::nullopt},
        {"", DateOrder::mdy, std::nullopt},
        {"3//25", DateOrder::mdy, std::nullopt},
        {"+3/15/25", DateOrder::mdy, std::nullopt},
    };
    // The order is part of the label because the same text appears under both: "03/04/25" is March
    // 4 as mdy and April 3 as dmy.
    forEachCase(
        cases, [](const DateCase& c) { return c.typed + (c.order == DateOrder::dmy ? " dmy" : " mdy"); },
        [&](const DateCase& c) { EXPECT_EQ(readCheckDate(c.typed, c.order, printed), c.read); });
}

// Printing in 1979 gives the window 1890 to 1989, so 89 is the last year of its own century and 90
// falls back to 1890. Printing in 2089 gives 2000 to 2099, which puts 99 in 2099.
TEST(CheckDate, TheWindowOfTwoDigitYearsMovesWithThePrintingDate) {
    EXPECT_EQ(readCheckDate("12/31/89", DateOrder::mdy, {1979, 6, 1}), (CalendarDate{1989, 12, 31}));
    EXPECT_EQ(readCheckDate("12/31/90", DateOrder::mdy, {1979, 6, 1}), (CalendarDate{1890, 12, 31}));
    EXPECT_EQ(readCheckDate("01/01/99", DateOrder::mdy, {2089, 6, 1}), (CalendarDate{2099, 1, 1}));
}

// The last number is the offset in minutes: -240 is written -04:00 and 330 is written +05:30,
// while zero takes a plus sign. Years are padded to four digits, as 987 shows.
TEST(CheckDate, TimesAreWrittenWithTheirOffsetFromUtc) {
    EXPECT_EQ(isoTimestamp({{2025, 3, 15}, 9, 30, 5, -240}), "2025-03-15T09:30:05-04:00");
    EXPECT_EQ(isoTimestamp({{2025, 1, 2}, 23, 0, 0, 330}), "2025-01-02T23:00:00+05:30");
    EXPECT_EQ(isoTimestamp({{2025, 1, 2}, 0, 0, 0, 0}), "2025-01-02T00:00:00+00:00");
    EXPECT_EQ(isoDate({987, 1, 2}), "0987-01-02");
}

// Stricter than readCheckDate, which takes "2025-3-5": here month and day need both digits,
// nothing may follow, and the day must exist in its month.
TEST(CheckDate, AnIsoDateIsExactlyYyyyMmDd) {
    EXPECT_EQ(readIsoDate("2025-03-15"), (CalendarDate{2025, 3, 15}));
    EXPECT_EQ(readIsoDate("2025-3-15"), std::nullopt);
    EXPECT_EQ(readIsoDate("2025-02-30"), std::nullopt);
    EXPECT_EQ(readIsoDate("2025-03-15T09"), std::nullopt);
}

}  // namespace
}  // namespace draftpen
