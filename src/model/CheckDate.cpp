/*
 * Reads the dates people type on checks and the ISO dates of a journal, and writes dates and local
 * times back as ISO 8601 text. Both readers split the text with digitParts, turn the pieces into
 * numbers with valueOf and hand the result to checked, so a date they return has passed
 * isCalendarDate. The writers make no such test and rely on fields that are already in range.
 */
#include "model/CheckDate.hpp"

#include <vector>

#include "model/Trimmed.hpp"

namespace draftpen {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of `text` between `separator`s, each of digits only.
std::optional<std::vector<std::string_view>> digitParts(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        const std::string_view part = text.substr(0, at);
        // An empty part, as in "3//25" or after a trailing separator, refuses the whole text. The
        // limit of four digits keeps valueOf far from overflow.
        if (part.empty() || part.size() > 4) return std::nullopt;
        for (char c : part)
            if (!isDigit(c)) return std::nullopt;
        parts.push_back(part);
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

int valueOf(std::string_view digits) {
    int v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

std::string twoDigits(int n) {
    // Holds for 0 to 99: 7 gives "07".
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

std::optional<CalendarDate> checked(const CalendarDate& d) {
    if (isCalendarDate(d)) return d;
    return std::nullopt;
}

}  // namespace

bool isCalendarDate(const CalendarDate& d) {
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    // February 2024 has 28 + 1 days, while 1900, divisible by 100 but not by 400, keeps 28.
    return d.day <= days[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
}

std::string isoDate(const CalendarDate& d) {
    std::string year = std::to_string(d.year);
    // Year 987 becomes "0987", because readIsoDate takes nothing but a four-digit year.
    if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
    return year + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
}

std::string isoTimestamp(const LocalTime& t) {
    // The sign is written separately, so the division works on the magnitude: -210 minutes gives
    // "-03:30".
    const int offset = t.utcOffsetMinutes < 0 ? -t.utcOffsetMinutes : t.utcOffsetMinutes;
    return isoDate(t.date) + "T" + twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second) +
           (t.utcOffsetMinutes < 0 ? "-" : "+") + twoDigits(offset / 60) + ":" + twoDigits(offset % 60);
}

std::optional<CalendarDate> readIsoDate(std::string_view text) {
    const auto parts = digitParts(text, '-');
    if (!parts || parts->size() != 3 || (*parts)[0].size() != 4 || (*parts)[1].size() != 2 || (*parts)[2].size() != 2)
        return std::nullopt;
    return checked({valueOf((*parts)[0]), valueOf((*parts)[1]), valueOf((*parts)[2])});
}

std::optional<CalendarDate> readCheckDate(std::string_view text, DateOrder order, const CalendarDate& printedOn) {
    text = trimmed(text, " \t");
    // A slashed text fails here, as "/" is no digit, and goes on to the second form.
    if (const auto parts = digitParts(text, '-'); parts && parts->size() == 3 && (*parts)[0].size() == 4) {
        if ((*parts)[1].size() > 2 || (*parts)[2].size() > 2) return std::nullopt;
        return checked({valueOf((*parts)[0]), valueOf((*parts)[1]), valueOf((*parts)[2])});
    }
    const auto parts = digitParts(text, '/');
    if (!parts || parts->size() != 3) return std::nullopt;
    const std::string_view first = (*parts)[0], second = (*parts)[1], year = (*parts)[2];
    if (first.size() > 2 || second.size() > 2 || (year.size() != 2 && year.size() != 4)) return std::nullopt;
    CalendarDate d;
    d.month = valueOf(order == DateOrder::mdy ? first : second);
    d.day = valueOf(order == DateOrder::mdy ? second : first);
    d.year = valueOf(year);
    if (year.size() == 2) {
        const int last = printedOn.year + 10;  // the window's last year
        // Printed in 2025, the window is 1936 to 2035: "35" leaves remainder 0 and gives 2035,
        // "36" leaves 99 and gives 1936.
        d.year = last - ((last - d.year) % 100 + 100) % 100;
    }
    return checked(d);
}

}  // namespace draftpen
