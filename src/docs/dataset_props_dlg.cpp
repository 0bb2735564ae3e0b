/*
 * Copies the parts of a channel set into the text controls of a dialog loaded from the resources,
 * then shows it modally. Header, data and parameters may each be absent; their controls then keep
 * the text the resource gave them.
 */
#include "docs/dataset_props_dlg.h"

#include "docs/control_text.h"

#include <wx/dialog.h>
#include <wx/xrc/xmlres.h>

void FillDataSetProperties(wxDialog& dialog, const ChanSet& set)
{
    if (set.header) {
        SetControlText(dialog, "text_identifier", set.header->identifier);
        SetControlText(dialog, "text_tagno", set.header->tagNo);
    }
    // The cast makes the argument's type match %u, whatever type the row count has.
    if (set.data)
        SetControlText(dialog, "text_count",
                       wxString::Format("%u", static_cast<unsigned>(set.data->rows)));
    if (set.param) {
        const ParameterRec& param = *set.param;
        SetControlText(dialog, "text_channel", param.channel.Display(true, true));
        SetControlText(dialog, "text_diameter", param.outsideDiameter.DisplayText());
        SetControlText(dialog, "text_thickness", param.wallThickness.DisplayText());
        SetControlText(dialog, "text_medium", param.fluid.value.Display(true, true));
        SetControlText(dialog, "text_sensor", param.sensorType);
        SetControlText(dialog, "text_sensserial", param.sensorSerial);
        SetControlText(dialog, "text_units", param.units.value.Display(true, true));
    }
}

void ShowDataSetProperties(wxWindow* parent, const ChanSetPtr& set, int /*number*/)
{
    if (!set)
        return;
    // Created in two steps: the empty object gets its window from LoadDialog(). It can live on the
    // stack because ShowModal() returns only after the dialog is closed.
    wxDialog dialog;
    if (!wxXmlResource::Get()->LoadDialog(&dialog, parent, "dlg_dsprops"))
        return; // the resource loader has reported it
    FillDataSetProperties(dialog, *set);
    dialog.ShowModal();
}
