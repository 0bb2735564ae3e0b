#pragma once

#include <wx/string.h>

/// Why a serial port could not be opened, as far as the user can act on it.
enum class OpenFailure
{
    InUse,
    NotPresent,       ///< unplugged, or no such port
    NotASerialPort,   ///< it opened, but is something else
    PermissionDenied, ///< `detail`: the group whose members may open it, or empty
    Other,            ///< `detail`: the system's words for the error
};

/// The sentence the user is shown for `why` about `device`.
wxString OpenFailureText(const wxString& device, OpenFailure why, const wxString& detail);
