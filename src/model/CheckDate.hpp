#pragma once

// The date a check's free-text date stands for, and the times a journal
// writes: ISO 8601 throughout.

#include <optional>
#include <string>
#include <string_view>

#include "base/LocalTime.hpp"

namespace draftpen {

// How slashed numbers are read: 03/04/25 is March 4 (mdy) or 3 April (dmy).
enum class DateOrder { mdy, dmy };

bool isCalendarDate(const CalendarDate& d);

// "2025-03-15".
std::string isoDate(const CalendarDate& d);
// "2025-03-15T09:30:00-04:00"; UTC itself as "+00:00".
std::string isoTimestamp(const LocalTime& t);
// A text of exactly YYYY-MM-DD that is a date of the calendar.
std::optional<CalendarDate> readIsoDate(std::string_view text);

// The date a check's date text stands for: YYYY-MM-DD, or month, day and
// year parted by "/" in the order given (M/D/YY, MM/DD/YYYY, DD/MM/YY ...),
// blanks around it passed over. A two-digit year is the one in the hundred
// years that end ten years after `printedOn`. nullopt for a text that reads
// as no date of the calendar.
std::optional<CalendarDate> readCheckDate(std::string_view text, DateOrder order, const CalendarDate& printedOn);

}  // namespace draftpen
