#pragma once

// The clipboard side of copying the graph: a bitmap and the system's vector
// picture, both drawn by the same layer code as the window. Linux has no
// metafile format, so its vector picture is an SVG document offered as
// "image/svg+xml"; Windows takes an enhanced metafile.

#include <wx/bitmap.h>
#include <wx/dataobj.h>
#include <wx/dc.h>

#include <functional>
#include <memory>

/// The vector picture of `size`, drawn by `draw` without a background, as
/// the clipboard takes it; null when it could not be drawn. One source file
/// per system defines it.
std::unique_ptr<wxDataObjectSimple> DrawVectorPicture(const wxSize& size,
                                                      const std::function<void(wxDC&)>& draw);

/// Offers the bitmap and, when there is one, the vector picture on the
/// clipboard as one composite. A clipboard that cannot be opened is ignored
/// (false).
bool PutPictureOnClipboard(const wxBitmap& bitmap, std::unique_ptr<wxDataObjectSimple> vector);
