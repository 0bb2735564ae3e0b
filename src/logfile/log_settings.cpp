/*
 * Keeps two process-wide strings, empty until set; getters return references that show later
 * changes.
 */
#include "logfile/log_settings.h"

namespace {
// While this is empty, IsCompressedName() accepts only ".gz" names.
wxString g_logFileExt;
wxString g_vendor;
} // namespace

void SetLogFileExt(const wxString& ext)
{
    g_logFileExt = ext;
}
const wxString& LogFileExt()
{
    return g_logFileExt;
}

void SetVendorName(const wxString& vendor)
{
    g_vendor = vendor;
}
const wxString& VendorName()
{
    return g_vendor;
}
