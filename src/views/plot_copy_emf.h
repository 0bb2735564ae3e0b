#pragma once

// The graph's vector picture on Windows: an enhanced metafile.

#include <wx/dc.h>
#include <wx/msw/enhmeta.h>

#include <functional>
#include <memory>

/// Draws a picture of `size` (pixels) into an enhanced metafile in memory;
/// null when the system could not make one.
std::unique_ptr<wxEnhMetaFile> DrawMetafilePicture(const wxSize& size,
                                                   const std::function<void(wxDC&)>& draw);
