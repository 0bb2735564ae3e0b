#pragma once

#include <wx/iconbndl.h>

/// The program's icon at the platform's normal and small sizes, drawn from
/// the installed picture; empty when it is not installed.
const wxIconBundle& AppIcons();
