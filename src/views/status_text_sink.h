#pragma once

#include <wx/string.h>

#include <functional>

/// Where a detail notebook writes its status texts (field 1 of its frame's
/// status bar). Empty until the owner sets it.
using StatusTextSink = std::function<void(const wxString&)>;
