#pragma once

// Local time from the C library, which spells it differently on each
// system. POSIX form in local_time_posix.cpp, Windows form in
// local_time_win.cpp.

#include <ctime>

/// `t` broken down in local time, and the offset from UTC in effect then
/// (seconds east). False when the system cannot convert `t`.
bool ToLocalTime(time_t t, struct tm& local, long& utcOffset);
