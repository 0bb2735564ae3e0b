/*
 * Reads a number through strtod_l() with a "C" locale created once and kept.
 */
#include "logfile/classic_number.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

double ClassicStrtod(const char* text, char** end)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text, end, cLocale);
}
