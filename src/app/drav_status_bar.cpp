/*
 * Widens a fixed-width field to its new text before the base class updates it.
 */
#include "app/drav_status_bar.h"

#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(DravStatusBar, wxStatusBar);

void DravStatusBar::DoUpdateStatusText(int field)
{
    const wxString text = GetStatusText(field);
    const int count = GetFieldsCount();
    if (field >= 0 && field < count) {
        std::vector<int> widths(count);
        for (int i = 0; i < count; ++i)
            widths[i] = GetStatusWidth(i);
        // Variable-width fields have negative widths and are skipped. SetStatusWidths takes the
        // whole set, so the other widths go back unchanged.
        if (widths[field] > 0) {
            const int needed = GetTextExtent(text + "M").GetWidth();
            if (widths[field] < needed) {
                widths[field] = needed;
                SetStatusWidths(count, widths.data());
            }
        }
    }
    wxStatusBar::DoUpdateStatusText(field);
}
