/*
 * Bundles the bitmap and an optional vector picture into one data object for the clipboard.
 */
#include "views/plot_copy.h"

#include <wx/clipbrd.h>
#include <wx/image.h>

bool PutPictureOnClipboard(const wxBitmap& bitmap, std::unique_ptr<wxDataObjectSimple> vector)
{
    // GTK hands bitmaps to other programs as PNG.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    auto composite = std::make_unique<wxDataObjectComposite>();
    const bool vectorFirst = vector != nullptr;
    if (vector)
        composite->Add(vector.release(), true);
    // The flag marks the preferred format: the bitmap leads when there is no vector picture.
    composite->Add(new wxBitmapDataObject(bitmap), !vectorFirst);
    if (!wxTheClipboard->Open())
        return false;
    // The clipboard takes ownership, hence release().
    wxTheClipboard->SetData(composite.release());
    wxTheClipboard->Close();
    return true;
}
