#pragma once

// The clipboard side of copying the graph. Linux has no metafile format, so
// the vector picture is an SVG document offered as "image/svg+xml" beside
// the bitmap; both are drawn by the same layer code as the window.

#include <wx/bitmap.h>
#include <wx/dc.h>

#include <functional>
#include <string>

/// The MIME type under which the vector picture is offered.
extern const char kSvgMimeType[];

/// Draws a picture of `size` into an SVG document and returns its text
/// (empty when no temporary file could be written).
std::string DrawSvgPicture(const wxSize& size, const std::function<void(wxDC&)>& draw);

/// Offers the bitmap and, when not empty, the SVG document on the
/// clipboard. A clipboard that cannot be opened is ignored.
bool PutPictureOnClipboard(const wxBitmap& bitmap, const std::string& svg);
