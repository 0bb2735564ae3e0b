/*
 * Makes the SVG by drawing into a temporary file, as wxSVGFileDC writes to a path, then reads the
 * text back and deletes the file. DrawVectorPicture wraps that text in a data object under the SVG
 * MIME type and turns an empty text into null.
 */
#include "views/plot_copy_svg.h"
#include "views/plot_copy.h"

#include <wx/dataobj.h>
#include <wx/dcsvg.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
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
                // A short read drops the whole text, so half a document is never offered.
                if (file.Read(&text[0], text.size()) != text.size())
                    text.clear();
            }
        }
        wxRemoveFile(path);
    }
    return text;
}

std::unique_ptr<wxDataObjectSimple> DrawVectorPicture(const wxSize& size,
                                                      const std::function<void(wxDC&)>& draw)
{
    const std::string svg = DrawSvgPicture(size, draw);
    if (svg.empty())
        return nullptr;
    auto vector = std::make_unique<wxCustomDataObject>(wxDataFormat(kSvgMimeType));
    // The size leaves out the string's terminating zero: the bytes are the document alone.
    vector->SetData(svg.size(), svg.data());
    return vector;
}
