#pragma once

#include <wx/string.h>

// Installation facts the log-file layer needs: the log-file extension (files
// saved under it are compressed) and the vendor named in recovery messages.
// The start-up code fills them from the installation settings.

void SetLogFileExt(const wxString& ext);
const wxString& LogFileExt();

void SetVendorName(const wxString& vendor);
const wxString& VendorName();
