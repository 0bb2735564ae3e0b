#pragma once

#include <wx/arrstr.h>

// Each returns the tool's exit status: 0 all well, 1 opened with messages,
// 2 a file could not be opened, read or written.
int RunCheck(const wxArrayString& files);
int RunDump(const wxString& file, bool summary);
int RunSave(const wxString& in, const wxString& out);
