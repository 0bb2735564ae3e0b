/*
 * Reads a number through _strtod_l() with a "C" locale created once and kept.
 */
#include "logfile/classic_number.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

double ClassicStrtod(const char* text, char** end)
{
    static _locale_t cLocale = _create_locale(LC_ALL, "C");
    return _strtod_l(text, end, cLocale);
}
