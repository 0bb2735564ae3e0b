#pragma once

// strtod in the C locale whatever the process's locale, which each C
// library offers under its own name. POSIX form in classic_number_posix.cpp,
// Windows form in classic_number_win.cpp.

/// strtod() of `text` as in the "C" locale; `end` as strtod sets it.
double ClassicStrtod(const char* text, char** end);
