#include "views/plot_copy.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcsvg.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <memory>

const char kSvgMimeType[] = "image/svg+xml";

std::string DrawSvgPicture(const wxSize& size, const std::function<void(wxDC&)>& draw)
{
    wxString path;
    {
        wxLogNull quiet;
        path = wxFileName::CreateTempFileName("dravgraph");
    }
    if (path.empty())
        return std::string();
    {
        wxSVGFileDC dc(path, size.x, size.y);
        if (dc.IsOk())
            draw(dc);
    } // the document is written when the context closes
    std::string text;
    {
        wxLogNull quiet;
        wxFFile file(path, "rb");
        if (file.IsOpened()) {
            const wxFileOffset length = file.Length();
            if (length > 0) {
                text.resize(size_t(length));
                if (file.Read(&text[0], text.size()) != text.size())
                    text.clear();
            }
        }
        wxRemoveFile(path);
    }
    return text;
}

bool PutPictureOnClipboard(const wxBitmap& bitmap, const std::string& svg)
{
    // GTK hands bitmaps to other programs as PNG.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    auto composite = std::make_unique<wxDataObjectComposite>();
    if (!svg.empty()) {
        auto* vector = new wxCustomDataObject(wxDataFormat(kSvgMimeType));
        vector->SetData(svg.size(), svg.data());
        composite->Add(vector, true);
    }
    composite->Add(new wxBitmapDataObject(bitmap), svg.empty());
    if (!wxTheClipboard->Open())
        return false;
    wxTheClipboard->SetData(composite.release());
    wxTheClipboard->Close();
    return true;
}
