#include "views/text_extent_cache.h"

#include <wx/dc.h>

bool TextExtentCache::SameContext(wxDC& dc) const
{
    double sx = 0, sy = 0;
    dc.GetUserScale(&sx, &sy);
    // The font compares its attributes only when it is not the very same
    // font object, which the layers hand to the context on every paint.
    return m_dc == &dc && m_kind == dc.GetClassInfo() && sx == m_scaleX && sy == m_scaleY &&
           dc.GetContentScaleFactor() == m_contentScale && dc.GetPPI() == m_ppi &&
           dc.GetFont() == m_font;
}

wxSize TextExtentCache::Extent(wxDC& dc, const wxString& text)
{
    if (!SameContext(dc) || m_extents.size() >= kMaxTexts) {
        m_extents.clear();
        m_dc = &dc;
        m_kind = dc.GetClassInfo();
        dc.GetUserScale(&m_scaleX, &m_scaleY);
        m_contentScale = dc.GetContentScaleFactor();
        m_ppi = dc.GetPPI();
        m_font = dc.GetFont();
    }
    auto it = m_extents.find(text);
    if (it != m_extents.end())
        return it->second;
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    return m_extents.emplace(text, wxSize(w, h)).first->second;
}
