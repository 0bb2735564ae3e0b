#include "logfile/date_text.h"

#include "logfile/ascii_text.h"
#include "logfile/local_time.h"

#include <cstdint>
#include <ctime>
#include <optional>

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
    long offset = 0;
    wxDateTime::Tm tm;
    if (!ToLocalTime(now, local, offset))
        return wxDateTime::Today().GetTm();
    tm.year = local.tm_year + 1900;
    tm.mon = wxDateTime::Month(local.tm_mon);
    tm.mday = wxDateTime::wxDateTime_t(local.tm_mday);
    tm.hour = tm.min = tm.sec = tm.msec = 0;
    return tm;
}

// The fields a text gave, each present only when the pattern named it.
struct DateFields
{
    std::optional<unsigned long> year, mon, day, hour, min, sec, msec;
};

// A field code of the pattern with the values it allows.
struct FieldCode
{
    char code;
    unsigned long low, high;
    std::optional<unsigned long> DateFields::*slot;
};

constexpr FieldCode kFieldCodes[] = {
    {'d', 1, 31, &DateFields::day},    {'m', 1, 12, &DateFields::mon},
    {'Y', 0, 9999, &DateFields::year}, {'H', 0, 23, &DateFields::hour},
    {'M', 0, 59, &DateFields::min},    {'S', 0, 61, &DateFields::sec},
    {'l', 0, 999, &DateFields::msec},
};

// A two-digit year: 00-30 are 2000-2030, 31-99 are 1931-1999.
bool StoreShortYear(unsigned long num, size_t digits, DateFields& fields)
{
    // Some instruments write the year in full whatever the date format
    // says; four digits are that year, not the century's first two.
    if (digits == 4)
        fields.year = num;
    else if (num > 99)
        return false;
    else
        fields.year = (num > 30 ? 1900 : 2000) + num;
    return true;
}

bool StoreField(char code, unsigned long num, size_t digits, DateFields& fields)
{
    if (code == 'y')
        return StoreShortYear(num, digits, fields);
    for (const FieldCode& field : kFieldCodes) {
        if (field.code != code)
            continue;
        if (num < field.low || num > field.high)
            return false;
        fields.*field.slot = num;
        return true;
    }
    return false;
}

// Walks the pattern along the beginning of the text: a blank in the pattern
// takes any run of blanks, another character itself, a field code a number.
bool MatchPattern(const wxString& text, const wxString& pattern, DateFields& fields)
{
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
        if (!StoreField(char(pattern[f]), num, in - digitsAt, fields))
            return false;
    }
    return true;
}

// Puts the fields into `dt`; false, and `dt` unchanged, when they make no
// valid date-time.
bool ApplyFields(const DateFields& fields, wxDateTime& dt)
{
    wxDateTime::Tm tm = dt.IsValid() ? dt.GetTm() : TodayAtMidnight();
    if (fields.mon)
        tm.mon = wxDateTime::Month(*fields.mon - 1);
    if (fields.year)
        tm.year = int(*fields.year);
    if (fields.day) {
        if (*fields.day > wxDateTime::GetNumberOfDays(tm.mon, tm.year))
            return false;
        tm.mday = wxDateTime::wxDateTime_t(*fields.day);
    } else if (tm.mday > wxDateTime::GetNumberOfDays(tm.mon, tm.year)) {
        return false;
    }
    if (fields.hour)
        tm.hour = wxDateTime::wxDateTime_t(*fields.hour);
    if (fields.min)
        tm.min = wxDateTime::wxDateTime_t(*fields.min);
    // Leap seconds (60, 61) roll over into the next minute.
    unsigned long extraSec = 0;
    if (fields.sec) {
        const unsigned long sec = *fields.sec;
        tm.sec = wxDateTime::wxDateTime_t(sec > 59 ? 59 : sec);
        extraSec = sec > 59 ? sec - 59 : 0;
    }
    if (fields.msec)
        tm.msec = wxDateTime::wxDateTime_t(*fields.msec);

    wxDateTime result(tm.mday, tm.mon, tm.year, tm.hour, tm.min, tm.sec, tm.msec);
    if (!result.IsValid())
        return false;
    if (extraSec)
        result += wxTimeSpan::Seconds(long(extraSec));
    dt = result;
    return true;
}

} // namespace

void SetDateTextClock(DateTextClock clock)
{
    g_clock = clock;
}

bool InCalendarRange(int64_t ms)
{
    // The day number before the Julian epoch (4714 BC) trips an assertion
    // on every system; the upper end keeps four times the Julian day number
    // inside 32 bits, as the date conversion needs on Windows.
    constexpr int64_t kEarliest = -200'000'000'000'000; // about 4300 BC
    constexpr int64_t kLatest = 30'000'000'000'000'000; // about year 952,600
    return ms >= kEarliest && ms <= kLatest;
}

wxDateTime ShiftedTime(const wxDateTime& start, int64_t ms)
{
    if (!start.IsValid())
        return wxDateTime();
    const int64_t from = start.GetValue().GetValue();
    if (!InCalendarRange(from) || (ms > 0 && from > INT64_MAX - ms) ||
        (ms < 0 && from < INT64_MIN - ms) || !InCalendarRange(from + ms))
        return wxDateTime();
    return wxDateTime(wxLongLong(from + ms));
}

bool ParseDateTimeText(const wxString& text, const wxString& pattern, wxDateTime& dt)
{
    DateFields fields;
    return MatchPattern(text, pattern, fields) && ApplyFields(fields, dt);
}

wxString FormatDateTime(const wxDateTime& dt, const wxString& pattern)
{
    if (!dt.IsValid() || !InCalendarRange(dt.GetValue().GetValue()))
        return wxString();
    return dt.Format(pattern);
}

wxString FormatLogDateTime(const wxDateTime& dt, const wxString& pattern)
{
    if (!dt.IsValid() || !InCalendarRange(dt.GetValue().GetValue()) ||
        pattern.Find("%y") == wxNOT_FOUND)
        return FormatDateTime(dt, pattern);
    const int year = dt.GetYear();
    if (year >= 1931 && year <= 2030)
        return FormatDateTime(dt, pattern);
    wxString full = pattern;
    full.Replace("%y", wxString::Format("%04d", year));
    return FormatDateTime(dt, full);
}
