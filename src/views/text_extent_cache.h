#pragma once

// Text extents measured once per drawing context. The axes and the legend
// measure the same few dozen labels on every repaint, and each measurement
// lays the text out anew; a zoom or pan step repaints the whole graph.

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <unordered_map>

class wxDC;
class wxClassInfo;

class TextExtentCache
{
public:
    /// The extent of `text` in the font `dc` holds, as dc.GetTextExtent()
    /// gives it. What was measured on another context (another device, its
    /// resolution or scale, another font) is forgotten first.
    wxSize Extent(wxDC& dc, const wxString& text);

    size_t Size() const { return m_extents.size(); }

    /// The cache starts over beyond this many texts: panning through a
    /// long recording brings new time labels on every step.
    static constexpr size_t kMaxTexts = 512;

private:
    bool SameContext(wxDC& dc) const;

    const wxDC* m_dc = nullptr;
    const wxClassInfo* m_kind = nullptr;
    wxSize m_ppi;
    double m_scaleX = 0, m_scaleY = 0, m_contentScale = 0;
    wxFont m_font;
    std::unordered_map<wxString, wxSize> m_extents;
};
