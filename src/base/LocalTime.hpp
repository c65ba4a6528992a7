#pragma once

// The date and the time of day where the program runs: what the platform's
// clock reads, what a journal writes, and what a check's date is read by.

#include <compare>

namespace draftpen {

// A day of the calendar, month and day from 1.
struct CalendarDate {
    int year = 1970, month = 1, day = 1;
    auto operator<=>(const CalendarDate&) const = default;
};

// The time on the wall clock, with its offset from UTC, as a record of when
// something happened is written.
struct LocalTime {
    CalendarDate date;
    int hour = 0, minute = 0, second = 0;
    int utcOffsetMinutes = 0;  // east of Greenwich positive: -300 for New York in winter
};

}  // namespace draftpen
