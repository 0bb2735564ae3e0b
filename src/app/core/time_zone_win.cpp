#include "app/core/startup.h"

void PinLocalTimeZone()
{
    // The C runtime takes the zone from the system once and keeps it; there
    // is no zone file to pin, and a TZ value would replace the system's own
    // rules with the runtime's simpler ones.
}
