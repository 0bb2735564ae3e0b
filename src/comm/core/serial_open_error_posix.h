#pragma once

#include <wx/string.h>

#include <string>

#include <sys/stat.h>

/// Why `device` could not be opened (`error` is the errno value), in words for
/// the user. `node` is the status of the device node when it could be read:
/// on a permission failure it names the group whose members may open it.
wxString OpenFailureText(const std::string& device, int error, const struct stat* node);
