#include "logfile/local_time.h"

#include <cstdint>

namespace {

// Days from 1970-01-01 to the given civil date of the proleptic Gregorian
// calendar.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = unsigned(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + int64_t(dayOfEra) - 719468;
}

} // namespace

// The C library here keeps no offset in the broken-down time: it is the
// local fields read as if they were UTC, less the moment itself.
bool ToLocalTime(time_t t, struct tm& local, long& utcOffset)
{
    if (localtime_s(&local, &t) != 0)
        return false;
    const int64_t asUtc = DaysFromCivil(int64_t(local.tm_year) + 1900, unsigned(local.tm_mon + 1),
                                        unsigned(local.tm_mday)) *
                              86400 +
                          local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    utcOffset = long(asUtc - int64_t(t));
    return true;
}
