#include "app/core/startup.h"

#include <cstdlib>
#include <ctime>

void PinLocalTimeZone()
{
    // Without TZ the C library checks /etc/localtime again on every
    // conversion; naming the file reads it once.
    if (!std::getenv("TZ")) {
        setenv("TZ", ":/etc/localtime", 0);
        tzset();
    }
}
