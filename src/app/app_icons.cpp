/*
 * Renders one installed SVG into icons at the system's small and normal sizes plus 48 pixels.
 */
#include "app/app_icons.h"

#include "app/core/install_layout.h"

#include <wx/bmpbndl.h>
#include <wx/settings.h>

namespace {

int Metric(wxSystemMetric metric, int fallback)
{
    const int value = wxSystemSettings::GetMetric(metric);
    // GetMetric returns -1 where the platform lacks the metric, which would be no usable bitmap
    // size.
    return value > 0 ? value : fallback;
}

} // namespace

const wxIconBundle& AppIcons()
{
    // Built on the first call only; an empty bundle after a failed load is kept too.
    static const wxIconBundle icons = [] {
        wxIconBundle bundle;
        const wxString path = FindInstalledFile("icons/dravdata.svg");
        if (path.empty())
            return bundle;
        const wxBitmapBundle picture = wxBitmapBundle::FromSVGFile(path, wxSize(32, 32));
        if (!picture.IsOk())
            return bundle;
        for (const int size : {Metric(wxSYS_SMALLICON_X, 16), Metric(wxSYS_ICON_X, 32), 48}) {
            const wxIcon icon = picture.GetIcon(wxSize(size, size));
            if (icon.IsOk())
                bundle.AddIcon(icon);
        }
        return bundle;
    }();
    return icons;
}
