#include "views/plot_copy_emf.h"
#include "views/plot_copy.h"

std::unique_ptr<wxEnhMetaFile> DrawMetafilePicture(const wxSize& size,
                                                   const std::function<void(wxDC&)>& draw)
{
    // No file name: the metafile lives in memory until the clipboard takes it.
    wxEnhMetaFileDC dc(wxString(), size.x, size.y);
    if (!dc.IsOk())
        return nullptr;
    draw(dc);
    std::unique_ptr<wxEnhMetaFile> picture(dc.Close());
    if (!picture || !picture->IsOk())
        return nullptr;
    return picture;
}

std::unique_ptr<wxDataObjectSimple> DrawVectorPicture(const wxSize& size,
                                                      const std::function<void(wxDC&)>& draw)
{
    const std::unique_ptr<wxEnhMetaFile> picture = DrawMetafilePicture(size, draw);
    if (!picture)
        return nullptr;
    // The simple kind, the one a composite can hold; it keeps its own copy.
    return std::make_unique<wxEnhMetaFileSimpleDataObject>(*picture);
}
