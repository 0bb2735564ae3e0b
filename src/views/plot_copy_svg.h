#pragma once

// The graph's vector picture where there is no metafile: an SVG document.

#include <wx/dc.h>

#include <functional>
#include <string>

/// The MIME type under which the vector picture is offered.
extern const char kSvgMimeType[];

/// Draws a picture of `size` into an SVG document and returns its text
/// (empty when no temporary file could be written).
std::string DrawSvgPicture(const wxSize& size, const std::function<void(wxDC&)>& draw);
