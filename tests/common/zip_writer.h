#pragma once

#include <wx/string.h>

#include <string>
#include <utility>
#include <vector>

using ZipMembers = std::vector<std::pair<std::string, std::string>>; // name, content

/// Writes a zip archive with the members in the given order.
void WriteZip(const wxString& path, const ZipMembers& members);
