/*
 * One localtime_r call supplies both the fields and the offset.
 */
#include "logfile/local_time.h"

bool ToLocalTime(time_t t, struct tm& local, long& utcOffset)
{
    // On failure `utcOffset` is left unchanged.
    if (!localtime_r(&t, &local))
        return false;
    utcOffset = local.tm_gmtoff;
    return true;
}
