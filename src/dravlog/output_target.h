#pragma once

#include <wx/string.h>

/// The file a command writes for the name OUT on its command line: "-" is
/// the standard output, as for most tools, written where it stands.
inline wxString StandardOutputFor(const wxString& out)
{
    return out == "-" ? wxString("/dev/stdout") : out;
}
