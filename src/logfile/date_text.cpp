#include "date_text.h"

#include "ascii_text.h"

#include <ctime>

namespace {

bool ReadNumber(const wxString& text, size_t& pos, unsigned long& value)
{
    const size_t begin = pos;
    unsigned long v = 0;
    while (pos < text.length() && text[pos] >= '0' && text[pos] <= '9') {
        if (v > 100000000UL) // far past any field; stops overflow
            return false;
        v = v * 10 + (text[pos] - '0');
        ++pos;
    }
    value = v;
    return pos > begin;
}

DateTextClock g_clock = nullptr;

// The start of today in local time, broken down; what a field the pattern
// does not name takes when the date-time is still invalid.
wxDateTime::Tm TodayAtMidnight()
{
    const time_t now = g_clock ? g_clock() : time(nullptr);
    struct tm local;
    wxDateTime::Tm tm;
    if (!localtime_r(&now, &local))
        return wxDateTime::Today().GetTm();
    tm.year = local.tm_year + 1900;
    tm.mon = wxDateTime::Month(local.tm_mon);
    tm.mday = wxDateTime::wxDateTime_t(local.tm_mday);
    tm.hour = tm.min = tm.sec = tm.msec = 0;
    return tm;
}

} // namespace

void SetDateTextClock(DateTextClock clock)
{
    g_clock = clock;
}

bool ParseDateTimeText(const wxString& text, const wxString& pattern, wxDateTime& dt)
{
    bool haveYear = false, haveMon = false, haveDay = false;
    bool haveHour = false, haveMin = false, haveSec = false, haveMsec = false;
    unsigned long year = 0, mon = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;

    size_t in = 0;
    for (size_t f = 0; f < pattern.length(); ++f) {
        const wxUniChar pc = pattern[f];
        if (pc != '%') {
            if (IsLineBlank(pc)) {
                while (in < text.length() && IsLineBlank(text[in]))
                    ++in;
                continue;
            }
            if (in >= text.length() || text[in] != pc)
                return false;
            ++in;
            continue;
        }
        if (++f >= pattern.length())
            return false;
        unsigned long num = 0;
        const size_t digitsAt = in;
        if (!ReadNumber(text, in, num))
            return false;
        const size_t digits = in - digitsAt;
        switch (char(pattern[f])) {
        case 'd':
            if (num < 1 || num > 31)
                return false;
            day = num;
            haveDay = true;
            break;
        case 'm':
            if (num < 1 || num > 12)
                return false;
            mon = num;
            haveMon = true;
            break;
        case 'y':
            // Some instruments write the year in full whatever the date format
            // says; four digits are that year, not the century's first two.
            if (digits == 4)
                year = num;
            else if (num > 99)
                return false;
            else
                year = (num > 30 ? 1900 : 2000) + num;
            haveYear = true;
            break;
        case 'Y':
            if (num > 9999)
                return false;
            year = num;
            haveYear = true;
            break;
        case 'H':
            if (num > 23)
                return false;
            hour = num;
            haveHour = true;
            break;
        case 'M':
            if (num > 59)
                return false;
            min = num;
            haveMin = true;
            break;
        case 'S':
            if (num > 61)
                return false;
            sec = num;
            haveSec = true;
            break;
        case 'l':
            if (num > 999)
                return false;
            msec = num;
            haveMsec = true;
            break;
        default:
            return false;
        }
    }

    wxDateTime::Tm tm = dt.IsValid() ? dt.GetTm() : TodayAtMidnight();
    if (haveMon)
        tm.mon = wxDateTime::Month(mon - 1);
    if (haveYear)
        tm.year = int(year);
    if (haveDay) {
        if (day > wxDateTime::GetNumberOfDays(tm.mon, tm.year))
            return false;
        tm.mday = wxDateTime::wxDateTime_t(day);
    } else if (tm.mday > wxDateTime::GetNumberOfDays(tm.mon, tm.year)) {
        return false;
    }
    if (haveHour)
        tm.hour = wxDateTime::wxDateTime_t(hour);
    if (haveMin)
        tm.min = wxDateTime::wxDateTime_t(min);
    // Leap seconds (60, 61) roll over into the next minute.
    unsigned long extraSec = 0;
    if (haveSec) {
        tm.sec = wxDateTime::wxDateTime_t(sec > 59 ? 59 : sec);
        extraSec = sec > 59 ? sec - 59 : 0;
    }
    if (haveMsec)
        tm.msec = wxDateTime::wxDateTime_t(msec);

    wxDateTime result(tm.mday, tm.mon, tm.year, tm.hour, tm.min, tm.sec, tm.msec);
    if (!result.IsValid())
        return false;
    if (extraSec)
        result += wxTimeSpan::Seconds(long(extraSec));
    dt = result;
    return true;
}

wxString FormatDateTime(const wxDateTime& dt, const wxString& pattern)
{
    if (!dt.IsValid())
        return wxString();
    return dt.Format(pattern);
}

wxString FormatLogDateTime(const wxDateTime& dt, const wxString& pattern)
{
    if (!dt.IsValid() || pattern.Find("%y") == wxNOT_FOUND)
        return FormatDateTime(dt, pattern);
    const int year = dt.GetYear();
    if (year >= 1931 && year <= 2030)
        return FormatDateTime(dt, pattern);
    wxString full = pattern;
    full.Replace("%y", wxString::Format("%04d", year));
    return FormatDateTime(dt, full);
}
