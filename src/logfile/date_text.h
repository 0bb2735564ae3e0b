#pragma once

// Date and time fields of log files. The parser understands the patterns the
// format uses ("%d/%m/%y", "%m/%d/%y", "%y/%m/%d", "%H:%M:%S"): the beginning of
// the text must match, fields the pattern does not name keep the values of the
// date-time being filled (today when it is still invalid), and two-digit years
// 00-30 are 2000-2030, 31-99 are 1931-1999; a year of four digits where the
// pattern asks for two is read as written.

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <ctime>

/// Fills `dt` from the beginning of `text`; false (and `dt` unchanged) when it does not match.
bool ParseDateTimeText(const wxString& text, const wxString& pattern, wxDateTime& dt);

/// Whether `ms` (milliseconds since 1970 UTC) lies in the span of days whose
/// calendar the toolkit computes alike on every system: from about 4300 BC
/// to about year 950,000. Past it a 32-bit `long` overflows on Windows, and
/// the 64-bit computation gives wrong dates too; a time computed from an
/// absurd interval is better unknown than shown as a made-up date.
bool InCalendarRange(int64_t ms);

/// `start` moved by `ms` milliseconds; invalid when `start` is, or when the
/// result leaves the calendar range.
wxDateTime ShiftedTime(const wxDateTime& start, int64_t ms);

/// Local-time formatting with a strftime-style pattern (the toolkit's rules, "%l" for
/// milliseconds); empty for an invalid date-time or one outside the calendar range.
wxString FormatDateTime(const wxDateTime& dt, const wxString& pattern);

/// FormatDateTime() for a log file, which must read back as the same date: a
/// year that two digits do not give back (outside 1931-2030) is written with
/// four where the pattern says "%y".
wxString FormatLogDateTime(const wxDateTime& dt, const wxString& pattern);

/// The clock that gives "today" to a time read before its date. Null (the
/// default) is the system clock; tests and fuzz runs set a fixed one so that
/// what a file gives does not depend on the day it is read.
using DateTextClock = time_t (*)();
void SetDateTextClock(DateTextClock clock);
