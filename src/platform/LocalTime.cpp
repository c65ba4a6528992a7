#include <time.h>

#include "platform/Platform.hpp"

namespace draftpen {

LocalTime systemLocalTime() {
    const time_t now = ::time(nullptr);
    struct tm t {};
    if (!::localtime_r(&now, &t)) ::gmtime_r(&now, &t);  // no time zone to be had: UTC, said as such
    return {
        {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday}, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(t.tm_gmtoff / 60)};
}

}  // namespace draftpen
