#include "environment.h"

#include <cstdlib>
#include <ctime>

#ifdef _WIN32
#include <stdlib.h>

void SetEnvironment(const char* name, const char* value)
{
    _putenv_s(name, value);
}

void UnsetEnvironment(const char* name)
{
    // An empty value removes the variable here.
    _putenv_s(name, "");
}

void PinTimeZoneToUtc()
{
    // The C library here wants the offset spelt out.
    _putenv_s("TZ", "UTC0");
    _tzset();
}
#else
void SetEnvironment(const char* name, const char* value)
{
    setenv(name, value, 1);
}

void UnsetEnvironment(const char* name)
{
    unsetenv(name);
}

void PinTimeZoneToUtc()
{
    setenv("TZ", "UTC", 1);
    tzset();
}
#endif
